#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/core/component.h"
#include "engine/core/data_asset.h"
#include "engine/core/math.h"

namespace gloam {

class VideoPlayer;

// A clip for the video player (assets/NAME.json): a sequence of pictures shown at `frameRate`, or,
// without pictures, a title card that shows `title` for `duration` seconds.
class VideoClip : public DataAsset {
public:
    std::vector<Ref<Texture>> frames;
    float frameRate = 24.0f;   ///< pictures per second, > 0
    float duration = 0.0f;     ///< seconds; 0 for a sequence means frames / frameRate
    std::string title;         ///< the title card's text, lines split by "\n"
    Color titleColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    int titleSize = 32;        ///< pixels at a 720-pixel-high screen

    void Describe(Schema& s) override;
    // Seconds of the whole clip.
    float Length() const;
    // The picture shown at `time`, or nullptr (a title card, or an empty slot).
    Texture* FrameAt(float time) const;
};

enum class VideoRenderMode { CameraNearPlane, MaterialOverride };
std::span<const EnumMember> EnumMembers(VideoRenderMode);

// Listeners of a video player's end of playback. A listener is a component; adding one twice keeps
// one entry, and a destroyed listener is dropped, so "make sure my handler listens" is one call each
// frame.
class VideoEndEvent {
public:
    using Handler = std::function<void(VideoPlayer&)>;
    void Add(Component& listener, Handler handler);
    void Remove(Component& listener);
    bool Contains(const Component& listener) const;
    void Invoke(VideoPlayer& player);

private:
    struct Entry {
        Ref<Component> listener;
        Handler handler;
    };
    std::vector<Entry> entries_;
};

// Plays a clip on scaled time, drawn over the whole screen or as the main texture of the
// MeshRenderer on the same object. At the end of the clip it tells `loopPointReached`; a looping
// player starts over (and tells it each time), another stops on the last picture.
class VideoPlayer : public Component {
public:
    Ref<VideoClip> clip;
    bool playOnAwake = true;
    bool isLooping = false;
    float playbackSpeed = 1.0f;
    VideoRenderMode renderMode = VideoRenderMode::CameraNearPlane;

    VideoEndEvent loopPointReached;

    void Describe(Schema& s) override;
    void OnEnable() override;
    // A player switched off stops and goes back to the start, so switching it on plays it again.
    void OnDisable() override;

    // Plays from where it is; a clip at its end starts over.
    void Play();
    void Pause();
    // Stops and goes back to the start.
    void Stop();
    bool IsPlaying() const { return playing_; }
    float Time() const { return time_; }
    // The picture to show now (nullptr for a title card or no clip).
    Texture* CurrentFrame() const;

    // Advances by `dt` seconds of scaled time (the render environment calls it).
    void Advance(float dt);

private:
    bool playing_ = false;
    float time_ = 0.0f;
};

}  // namespace gloam
