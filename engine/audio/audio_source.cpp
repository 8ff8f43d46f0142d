/*
 * Keeps the list of voices sounding on a source and works out how loud its clip is heard. Play and
 * PlayOneShot only append voices; Advance then moves their time on and drops those that have
 * ended. Held and Advance share one pause test, HeldBy, so what is reported as held is also what
 * stands still. A world without an audio system is accepted throughout.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace gloam {

// The argument only selects the overload by its type. The array is static so that the returned
// span stays valid.
std::span<const EnumMember> EnumMembers(RolloffMode) {
    static constexpr EnumMember members[] = {
        {"Logarithmic", RolloffMode::Logarithmic},
        {"Linear", RolloffMode::Linear},
    };
    return members;
}

namespace {

// Null when the world has no audio system, so callers test it.
AudioSystem* SystemOf(const World& world) { return world.GetSystem<AudioSystem>(); }

}  // namespace

void AudioSource::Describe(Schema& s) {
    s.Field("clip", clip);
    s.Field("playOnAwake", playOnAwake);
    s.Field("loop", loop);
    s.Field("volume", volume);
    s.Field("spatialBlend", spatialBlend);
    s.Field("rolloffMode", rolloffMode);
    s.Field("minDistance", minDistance);
    s.Field("maxDistance", maxDistance);
    s.Field("ignoreListenerPause", ignoreListenerPause);
}

void AudioSource::OnEnable() {
    if (AudioSystem* system = SystemOf(GetWorld())) system->Add(*this);
    if (playOnAwake && clip) Play();
}

// Stop also clears the source's pause, so enabling it again does not resume old sounds.
void AudioSource::OnDisable() { Stop(); }

// The voice keeps its own reference, so giving the source another clip does not change what is
// already playing.
void AudioSource::AddVoice(const Ref<AudioClip>& sound, float volumeScale, bool main) {
    AudioSystem* system = SystemOf(GetWorld());
    Voice v;
    v.id = system ? system->NextVoiceId() : 0;
    v.clip = sound;
    v.volumeScale = volumeScale;
    v.main = main;
    voices_.push_back(v);
}

void AudioSource::Play() {
    if (!IsLive()) {
        Log::Debug("AudioSource on \"" + Owner().Name() + "\": a disabled source plays nothing");
        return;
    }
    // Only the main voice goes; one-shots play on. This happens even when `clip` is empty.
    std::erase_if(voices_, [](const Voice& v) { return v.main; });
    paused_ = false;
    if (clip) AddVoice(clip, 1.0f, true);
}

// Unlike Play, this leaves the pause alone, so a one-shot added to a paused source waits for
// UnPause.
void AudioSource::PlayOneShot(const Ref<AudioClip>& oneShot, float volumeScale) {
    if (!IsLive() || !oneShot) return;
    AddVoice(oneShot, std::max(volumeScale, 0.0f), false);
}

void AudioSource::Pause() { paused_ = true; }

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::Stop() {
    voices_.clear();
    paused_ = false;
}

bool AudioSource::Held() const {
    const AudioSystem* system = paused_ || ignoreListenerPause ? nullptr : SystemOf(GetWorld());
    return HeldBy(system && system->Paused());
}

bool AudioSource::IsPlaying() const { return !voices_.empty() && !Held(); }

float AudioSource::PlaybackTime() const {
    for (const Voice& v : voices_)
        if (v.main) return v.time;
    return 0.0f;
}

// With the logarithmic mode, minDistance 1 and distance 4, attenuation is 1 / 4 = 0.25. At blend
// 0.5 and volume 0.8 the gain is 0.8 * (1 - 0.75 * 0.5) = 0.5. A voice's volumeScale is not
// included.
float AudioSource::GainAt(const Vec3& listener) const {
    const float d = glm::length(GetTransform().Position() - listener);
    const float lo = std::max(minDistance, 0.0f);
    const float hi = std::max(maxDistance, lo);
    float attenuation = 1.0f;
    if (rolloffMode == RolloffMode::Linear) {
        // When both distances are equal there is no slope to divide by, so the sound cuts off at
        // that distance.
        attenuation = hi > lo ? std::clamp(1.0f - (d - lo) / (hi - lo), 0.0f, 1.0f) : (d <= lo ? 1.0f : 0.0f);
    } else if (d > lo) {
        attenuation = lo > 0.0f ? lo / std::min(d, hi) : 0.0f;
    }
    const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    return std::clamp(volume, 0.0f, 1.0f) * (1.0f + (attenuation - 1.0f) * blend);
}

void AudioSource::Advance(float dt, bool globalPause) {
    if (HeldBy(globalPause)) return;
    std::erase_if(voices_, [&](Voice& v) {
        const AudioClip* c = v.clip.Get();
        if (!c) return true;
        v.time += dt;
        const float length = c->Length();
        // Only the main voice loops. The remainder keeps the overshoot: 2.25 s into a 2 s clip
        // becomes 0.25. A clip of no length skips this, as fmod by zero is NaN, and is dropped
        // below.
        if (v.main && loop && length > 0.0f) {
            v.time = std::fmod(v.time, length);
            return false;
        }
        return v.time >= length - static_cast<float>(kTimeEpsilon);
    });
}

void AudioSource::PlayClipAtPoint(const Ref<AudioClip>& sound, Vec3 position, float volume) {
    World* world = World::CurrentOrNull();
    if (!world || !sound) return;
    SceneObject& o = world->CreateObject("One shot audio");
    o.GetTransform().SetPosition(position);
    AudioSource& source = o.AddComponent<AudioSource>();
    source.clip = sound;
    source.spatialBlend = 1.0f;
    source.volume = volume;
    source.destroyWhenDone_ = true;
    // The clip was set after the component was added, so it is started here; Play keeps a single
    // main voice even if playOnAwake also starts it.
    source.Play();
}

void AudioListener::OnEnable() {
    if (AudioSystem* system = SystemOf(GetWorld())) system->Add(*this);
}

void AudioListener::SetPaused(bool paused) {
    if (World* world = World::CurrentOrNull())
        if (AudioSystem* system = SystemOf(*world)) system->SetPaused(paused);
}

// Without a current world or an audio system, nothing counts as paused.
bool AudioListener::Paused() {
    const World* world = World::CurrentOrNull();
    const AudioSystem* system = world ? SystemOf(*world) : nullptr;
    return system && system->Paused();
}

}  // namespace gloam
