/*
 * Keeps a set of named clips, moves the playing ones on in time and weight, and writes their
 * blended tracks onto the owner. The declared slots are turned into states on first use, and the
 * calls that start, fade or stop clips only change those states; objects are written from Advance
 * alone. Advance moves fades and times, writes the tracks, halts the clips that reached their end,
 * and then lets the next queued cross-fade begin, so a finished clip no longer holds the queue
 * back.
 */
#include "engine/animation/clip_player.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animation_system.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace gloam {

void ClipSlot::Describe(Schema& s) {
    s.Field("name", name);
    s.Field("clip", clip);
    s.Field("length", length);
    s.Field("wrapMode", wrapMode);
    s.Field("speed", speed);
}

void ClipPlayer::Describe(Schema& s) {
    s.Field("clip", clip);
    s.Field("clips", clips);
    s.Field("wrapMode", wrapMode);
    s.Field("playAutomatically", playAutomatically);
    s.Field("animatePhysics", animatePhysics);
    s.ReachesClip({"clip", clip}, Ref<ClipPlayer>(this));
    s.Offers(ReachKind::Clip, [this](std::vector<std::string>& names) {
        EnsureStates();
        for (const auto& state : states_) names.push_back(state->name);
    });
}

void ClipPlayer::OnEnable() {
    if (auto* system = GetWorld().GetSystem<AnimationSystem>()) system->Add(*this);
    // Nothing in this class halts clips on disable, so a clip that was playing goes on from its
    // old time and the default clip does not cut in.
    if (playAutomatically && !clip.empty() && !IsPlaying()) Play();
}

void ClipPlayer::EnsureStates() {
    if (statesBuilt_) return;
    statesBuilt_ = true;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const ClipSlot& slot = clips[i];
        const AnimationClip* asset = slot.clip.Get();
        std::string name = slot.name.empty() && asset ? asset->Name() : slot.name;
        if (name.empty()) {
            Log::Warning("ClipPlayer on \"" + Owner().Name() + "\": clips[" + std::to_string(i) +
                         "] has neither a name nor a clip");
            continue;
        }
        auto state = std::make_unique<ClipState>();
        state->name = std::move(name);
        state->clip = slot.clip;
        // A positive slot length wins, then the asset's; the result is never negative. A slot of 0
        // with a 2.5 s asset gives 2.5, a slot of -1 without an asset gives 0.
        state->length = std::max(slot.length > 0.0f || !asset ? slot.length : asset->length, 0.0f);
        state->wrapMode = slot.wrapMode != WrapMode::Default || !asset ? slot.wrapMode : asset->wrapMode;
        state->speed = slot.speed;
        // A later slot of the same name replaces the earlier one, as AddClip does.
        std::erase_if(states_, [&](const auto& s) { return s->name == state->name; });
        states_.push_back(std::move(state));
    }
}

ClipState* ClipPlayer::Lookup(std::string_view name) {
    EnsureStates();
    for (auto& s : states_)
        if (s->name == name) return s.get();
    return nullptr;
}

ClipState* ClipPlayer::State(std::string_view name) { return Lookup(name); }

const ClipState* ClipPlayer::State(std::string_view name) const {
    // The cast is needed because even a read-only query may have to build the states first.
    return const_cast<ClipPlayer*>(this)->Lookup(name);
}

int ClipPlayer::ClipCount() const {
    const_cast<ClipPlayer*>(this)->EnsureStates();
    return static_cast<int>(states_.size());
}

// The new state is filled before the old one is erased, so `source` may be the very state being
// replaced. Speed is not taken over, and a replaced clip that was playing is gone, not restarted.
void ClipPlayer::AddClip(const ClipState& source, std::string name) {
    EnsureStates();
    auto state = std::make_unique<ClipState>();
    state->name = std::move(name);
    state->clip = source.clip;
    state->length = source.length;
    state->wrapMode = source.wrapMode;
    std::erase_if(queue_, [&](const Queued& q) { return q.name == state->name; });
    std::erase_if(states_, [&](const auto& s) { return s->name == state->name; });
    states_.push_back(std::move(state));
}

void ClipPlayer::Warn(std::string_view name) {
    if (warned_.contains(name)) return;
    warned_.emplace(name);
    Log::Warning("ClipPlayer on \"" + Owner().Name() + "\": no clip named \"" + std::string(name) + "\"");
}

WrapMode ClipPlayer::EffectiveWrap(const ClipState& s) const {
    if (s.wrapMode != WrapMode::Default) return s.wrapMode;
    return wrapMode == WrapMode::Loop ? WrapMode::Loop : WrapMode::Once;
}

void ClipPlayer::Start(ClipState& s) {
    // Leaving a playing clip alone is what lets repeated Play and CrossFade calls continue it
    // instead of rewinding it.
    if (s.playing_) return;
    s.playing_ = true;
    s.cycleDone_ = false;
    // Backward play begins at the end: speed -1 with length 2 starts at time 2.
    s.time = s.speed < 0.0f ? s.length : 0.0f;
}

// Only the bookkeeping is reset; no track is written, so the object keeps the pose it last had.
void ClipPlayer::Halt(ClipState& s) {
    s.playing_ = false;
    s.weight_ = 0.0f;
    s.targetWeight_ = 0.0f;
    s.fadeRate_ = 0.0f;
    s.time = 0.0f;
}

bool ClipPlayer::Play(std::string_view name) {
    ClipState* target = Lookup(name);
    if (!target) {
        Warn(name);
        return false;
    }
    for (auto& s : states_)
        if (s.get() != target) Halt(*s);
    Start(*target);
    target->weight_ = target->targetWeight_ = 1.0f;
    target->fadeRate_ = 0.0f;
    return true;
}

bool ClipPlayer::Play() { return Play(clip); }

void ClipPlayer::CrossFade(std::string_view name, float fadeLength) {
    ClipState* target = Lookup(name);
    if (!target) {
        Warn(name);
        return;
    }
    // The pace comes from the distance left, not from a full 0 to 1 fade: going from weight 0.25
    // to 1 in 0.3 s gives 2.5 per second.
    const auto fadeTo = [&](ClipState& s, float weight) {
        const float wasTarget = s.targetWeight_;
        s.targetWeight_ = weight;
        if (fadeLength <= 0.0f) {
            s.weight_ = weight;
            s.fadeRate_ = 0.0f;
        } else if (!(s.fadeRate_ > 0.0f && wasTarget == weight)) {
            // A fade already under way to the same weight keeps its pace: components that ask for
            // the same cross-fade every frame (a held key) would otherwise restart it from the
            // weight reached, approach the end without ever getting there, and never stop the
            // clips fading out.
            s.fadeRate_ = std::abs(weight - s.weight_) / fadeLength;
        }
    };
    for (auto& s : states_) {
        if (s.get() == target || !s->playing_) continue;
        fadeTo(*s, 0.0f);
        // A clip already at weight 0 gets a fade rate of 0, which Advance does not treat as a
        // fade, so it would go on playing unseen and hold IsPlaying true.
        if (s->weight_ <= 0.0f) Halt(*s);
    }
    Start(*target);
    fadeTo(*target, 1.0f);
}

void ClipPlayer::CrossFadeQueued(std::string_view name, float fadeLength) {
    if (!Lookup(name)) {
        Warn(name);
        return;
    }
    // A looping clip must come round after this request; a round finished earlier does not count.
    for (auto& s : states_) s->cycleDone_ = false;
    queue_.push_back({std::string(name), fadeLength});
    StartQueued();
}

bool ClipPlayer::QueueMayStart() const {
    // Clips on their way out (target weight 0) do not hold the queue back. A clip that plays once
    // blocks it until it is halted, a looping one until its cycleDone_ is set.
    for (const auto& s : states_)
        if (s->playing_ && s->targetWeight_ > 0.0f && !s->cycleDone_) return false;
    return true;
}

void ClipPlayer::StartQueued() {
    if (queue_.empty() || !QueueMayStart()) return;
    const Queued next = queue_.front();
    queue_.pop_front();
    CrossFade(next.name, next.fade);
    // Start leaves an already playing target untouched, so its old cycleDone_ would let the next
    // queue entry begin at once. Clearing it makes that entry wait for a new round.
    for (auto& s : states_) s->cycleDone_ = false;
}

void ClipPlayer::Stop(std::string_view name) {
    std::erase_if(queue_, [&](const Queued& q) { return q.name == name; });
    if (ClipState* s = Lookup(name)) Halt(*s);
}

void ClipPlayer::Stop() {
    queue_.clear();
    EnsureStates();
    for (auto& s : states_) Halt(*s);
}

bool ClipPlayer::IsPlaying(std::string_view name) const {
    const ClipState* s = State(name);
    return s && s->playing_;
}

bool ClipPlayer::IsPlaying() const {
    for (const auto& s : states_)
        if (s->playing_) return true;
    return false;
}

void ClipPlayer::Advance(float dt) {
    if (states_.empty()) return;
    // The tracks are written before a clip that completes this frame is stopped, so that it leaves
    // its last pose behind.
    std::vector<ClipState*>& completed = completed_;
    completed.clear();
    for (auto& owned : states_) {
        ClipState& s = *owned;
        if (!s.playing_) continue;
        if (s.fadeRate_ > 0.0f) {
            const float step = s.fadeRate_ * dt;
            // The last step lands exactly on the target: at rate 2.5 and dt 0.1 the step is 0.25,
            // so weight 0.9 becomes 1 rather than 1.15.
            if (std::abs(s.targetWeight_ - s.weight_) <= step) {
                s.weight_ = s.targetWeight_;
                s.fadeRate_ = 0.0f;
            } else {
                s.weight_ += s.targetWeight_ > s.weight_ ? step : -step;
            }
            if (s.weight_ <= 0.0f && s.targetWeight_ <= 0.0f) {
                Halt(s);
                continue;
            }
        }
        s.time += dt * s.speed;
        if (EffectiveWrap(s) == WrapMode::Loop) {
            // Without a length fmod would divide by zero. Time stays at 0, and any movement counts
            // as a whole round; a paused frame (dt 0) does not.
            if (s.length <= 0.0f) {
                s.time = 0.0f;
                s.cycleDone_ = s.cycleDone_ || dt * s.speed != 0.0f;
            } else if (s.time >= s.length || s.time < 0.0f) {
                // fmod keeps the sign, so backward play needs the second step: with length 2, time
                // -0.5 stays -0.5 and then becomes 1.5.
                s.time = std::fmod(s.time, s.length);
                if (s.time < 0.0f) s.time += s.length;
                s.cycleDone_ = true;
            }
        } else if ((s.speed >= 0.0f && s.time >= s.length - static_cast<float>(kTimeEpsilon) &&
                    (s.speed > 0.0f || s.length <= 0.0f)) ||
                   (s.speed < 0.0f && s.time <= 0.0f)) {
            // An overshoot is pulled back to the end before the pose is written. The small
            // tolerance on the forward end keeps rounding in the summed steps from costing one
            // more frame; a clip at speed 0 ends only if it has no length.
            s.time = std::clamp(s.time, 0.0f, s.length);
            completed.push_back(&s);
        }
    }
    WriteTracks();
    for (ClipState* s : completed) Halt(*s);
    StartQueued();
}

void ClipPlayer::WriteTracks() {
    std::vector<TrackLayer>& layers = layers_;
    layers.clear();
    // A clip that only lasts, without tracks, still takes its time in Advance but adds no layer,
    // so it does not weaken the others in the blend.
    for (const auto& s : states_)
        if (s->playing_ && s->weight_ > 0.0f && s->clip && !s->clip->tracks.empty())
            layers.push_back({&s->clip->tracks, std::clamp(s->time, 0.0f, s->length), s->weight_});
    if (!layers.empty()) writer_.Blend(layers, Owner());
}

}  // namespace gloam
