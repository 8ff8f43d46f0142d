#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace gloam {

class AudioClip;
class AudioListener;
class AudioSource;
class Transform;
class TypeRegistry;

// One sound as the device should play it this frame.
struct VoiceMix {
    std::uint64_t id = 0;
    const AudioClip* clip = nullptr;
    float time = 0.0f;      ///< seconds into the clip, where a newly started voice begins
    float gain = 1.0f;      ///< [0, 1], distance roll-off included
    bool loop = false;
    bool held = false;      ///< paused by the source or the global pause
    bool positional = false;
    Vec3 direction{0.0f};   ///< from the listener, in the listener's frame (+X right, +Y up, +Z ahead)
};

// What turns the engine's sounds into noise. The engine keeps every sound's state itself, so the
// silent backend and a sound device behave the same; a device only follows.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    virtual bool WantsMix() const { return false; }
    // Called once per frame with every voice that is still playing or held.
    virtual void Update(const std::vector<VoiceMix>&) {}
};

std::unique_ptr<AudioBackend> MakeSilentAudio();
// OpenAL on the default sound device; the silent backend (and one warning) when none opens. The
// libraries' own probe messages go to the log as debug lines, off the terminal.
std::unique_ptr<AudioBackend> MakeDeviceAudio();
std::unique_ptr<AudioBackend> MakeAudioBackend(bool useDevice);

// Moves every live audio source on by real time at the audio step of the frame and hands the
// result to the backend. Owns the global audio pause, which lasts across scene loads.
class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);

    void Advance(float dt, float unscaledDt) override;

    void SetPaused(bool paused) { paused_ = paused; }
    bool Paused() const { return paused_; }
    const AudioBackend& Backend() const { return *backend_; }

    // The live audio listener's transform, or else that of the object tagged "MainCamera"; nullptr
    // when there is neither (sounds are then heard as if at their source).
    Transform* Listener();

    // Called by the components when they go live; they leave by themselves once no longer live.
    void Add(AudioSource& source);
    void Add(AudioListener& listener);
    std::uint64_t NextVoiceId() { return ++lastVoiceId_; }

private:
    void Mix();

    std::unique_ptr<AudioBackend> backend_;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<Ref<AudioListener>> listeners_;
    bool paused_ = false;
    std::uint64_t lastVoiceId_ = 0;
    std::vector<VoiceMix> mix_;
};

void RegisterAudioTypes(TypeRegistry& registry);

}  // namespace gloam
