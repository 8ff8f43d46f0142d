/*
 * Keeps a video's clock, picks the picture for it and tells listeners when the clip ends.
 * `Advance` moves the clock, settles it at the end of the clip and then invokes the event, while
 * `CurrentFrame` only reads the same clock through the clip. Nothing here draws.
 */
#include "engine/render/video_player.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/world.h"

namespace gloam {

void VideoClip::Describe(Schema& s) {
    s.Field("frames", frames);
    s.Field("frameRate", frameRate);
    s.Field("duration", duration);
    s.Field("title", title);
    s.Field("titleColor", titleColor);
    s.Field("backgroundColor", backgroundColor);
    s.Field("titleSize", titleSize);
}

// An explicit duration wins even when there are pictures. Otherwise 48 pictures at 24 per second
// give 2 seconds, and a rate of zero gives 0 instead of a division by zero.
float VideoClip::Length() const {
    if (duration > 0.0f) return duration;
    if (frames.empty() || frameRate <= 0.0f) return 0.0f;
    return static_cast<float>(frames.size()) / frameRate;
}

Texture* VideoClip::FrameAt(float time) const {
    if (frames.empty() || frameRate <= 0.0f) return nullptr;
    // Negative times are raised to 0 before the cast, since converting a negative float to an
    // unsigned type is undefined. The next line caps the index: at 2.0 s, 48 pictures at 24 per
    // second give 48, so picture 47 stays up.
    const auto index = static_cast<std::size_t>(std::max(0.0f, std::floor(time * frameRate)));
    return frames[std::min(index, frames.size() - 1)].Get();
}

std::span<const EnumMember> EnumMembers(VideoRenderMode) {
    static constexpr std::array<EnumMember, 2> members{{
        {"CameraNearPlane", VideoRenderMode::CameraNearPlane},
        {"MaterialOverride", VideoRenderMode::MaterialOverride},
    }};
    return members;
}

void VideoEndEvent::Add(Component& listener, Handler handler) {
    for (Entry& e : entries_)
        if (e.listener.Get() == &listener) {
            // Replacing the handler in place keeps the listener's position in the calling order.
            e.handler = std::move(handler);
            return;
        }
    entries_.push_back({Ref<Component>(listener), std::move(handler)});
}

void VideoEndEvent::Remove(Component& listener) {
    std::erase_if(entries_, [&](const Entry& e) { return e.listener.Get() == &listener; });
}

bool VideoEndEvent::Contains(const Component& listener) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.listener.Get() == &listener; });
}

void VideoEndEvent::Invoke(VideoPlayer& player) {
    std::erase_if(entries_, [](const Entry& e) { return !e.listener; });
    // A handler may add or remove listeners; call the ones present now.
    const std::vector<Entry> now = entries_;
    for (const Entry& e : now) {
        // An earlier handler in this round may have destroyed this listener.
        Component* listener = e.listener.Get();
        if (!listener) continue;
        try {
            e.handler(player);
        } catch (...) {
            World::ReportCallbackError(*listener, "loopPointReached");
        }
    }
}

void VideoPlayer::Describe(Schema& s) {
    s.Field("clip", clip);
    s.Field("playOnAwake", playOnAwake);
    s.Field("isLooping", isLooping);
    s.Field("playbackSpeed", playbackSpeed);
    s.Field("renderMode", renderMode);
    s.Method("Play", &VideoPlayer::Play);
    s.Method("Pause", &VideoPlayer::Pause);
    s.Method("Stop", &VideoPlayer::Stop);
}

void VideoPlayer::OnEnable() {
    if (playOnAwake && !playing_) Play();
}

void VideoPlayer::OnDisable() { Stop(); }

void VideoPlayer::Play() {
    // Playing a clip that has ended starts it again.
    if (const VideoClip* c = clip.Get(); c && !playing_ && time_ >= c->Length()) time_ = 0.0f;
    playing_ = true;
}
void VideoPlayer::Pause() { playing_ = false; }

void VideoPlayer::Stop() {
    playing_ = false;
    time_ = 0.0f;
}

Texture* VideoPlayer::CurrentFrame() const {
    const VideoClip* c = clip.Get();
    return c ? c->FrameAt(time_) : nullptr;
}

void VideoPlayer::Advance(float dt) {
    const VideoClip* c = clip.Get();
    if (!playing_ || !c || dt <= 0.0f) return;
    const float length = c->Length();
    // A negative speed counts as 0, so the clock does not run backwards.
    time_ += dt * std::max(playbackSpeed, 0.0f);
    if (time_ + 1e-6f < length) return;
    if (isLooping && length > 0.0f) {
        // The overshoot carries over: 2.1 s in a 2 s clip goes on at 0.1 s. A step that spans
        // several rounds still reports once.
        time_ = std::fmod(time_, length);
    } else {
        time_ = length;
        playing_ = false;
    }
    // Invoked last, so that a handler's own `Play` or `Stop` is not overwritten by the lines
    // above.
    loopPointReached.Invoke(*this);
}

}  // namespace gloam
