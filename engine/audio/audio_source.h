#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace gloam {

enum class RolloffMode { Logarithmic, Linear };

std::span<const EnumMember> EnumMembers(RolloffMode);

// Plays sounds on its object: one clip that plays, pauses and stops, and any number of one-shot
// sounds over it. Sounds run on real (unscaled) time, so a game paused by its time scale still
// plays them; only the global audio pause (AudioListener::SetPaused) and the source's own pause hold
// them. A sound is playing from Play until it ends and not while held; disabling the source stops it.
class AudioSource : public Component {
public:
    Ref<AudioClip> clip;
    bool playOnAwake = true;           ///< play `clip` each time the source is enabled
    bool loop = false;                 ///< read while playing: turning it off lets the clip end
    float volume = 1.0f;               ///< [0, 1]
    float spatialBlend = 0.0f;         ///< [0, 1]: 0 heard alike everywhere, 1 fully positional
    RolloffMode rolloffMode = RolloffMode::Logarithmic;
    float minDistance = 1.0f;          ///< metres: full volume within
    float maxDistance = 500.0f;        ///< metres: silent beyond (linear), no further fall (logarithmic)
    bool ignoreListenerPause = false;  ///< menu sounds that must play while all game audio is paused

    void Describe(Schema& s) override;
    void OnEnable() override;
    void OnDisable() override;

    void Play();    ///< `clip` from its start, replacing the clip already playing
    void PlayOneShot(const Ref<AudioClip>& oneShot, float volumeScale = 1.0f);
    void Pause();   ///< holds the clip and the one-shots where they are
    void UnPause();
    void Stop();    ///< the clip and every one-shot
    bool IsPlaying() const;
    bool IsPaused() const { return paused_; }
    float PlaybackTime() const;  ///< seconds into the playing clip, 0 when none

    // The volume the listener at `listener` hears the clip at: `volume` scaled by the roll-off over
    // the distance, as far as spatialBlend asks for it.
    float GainAt(const Vec3& listener) const;

    // A sound at a world point: a temporary object with a fully positional source, removed when the
    // sound has ended. Nothing happens for an empty clip.
    static void PlayClipAtPoint(const Ref<AudioClip>& sound, Vec3 position, float volume = 1.0f);

    struct Voice {
        std::uint64_t id = 0;       ///< unique within the run, for the sound device
        Ref<AudioClip> clip;
        float time = 0.0f;          ///< seconds into the clip
        float volumeScale = 1.0f;
        bool main = false;          ///< the source's clip rather than a one-shot
    };
    const std::vector<Voice>& Voices() const { return voices_; }
    // Held by the source's pause or, unless it ignores it, by the global one.
    bool Held() const;

private:
    friend class AudioSystem;
    void AddVoice(const Ref<AudioClip>& sound, float volumeScale, bool main);
    // Moves the voices on by `dt` real seconds unless held; those that ended are dropped (the audio system).
    void Advance(float dt, bool globalPause);
    bool HeldBy(bool globalPause) const { return paused_ || (globalPause && !ignoreListenerPause); }

    std::vector<Voice> voices_;
    bool paused_ = false;
    bool destroyWhenDone_ = false;  ///< a one-off sound's own object
    bool registered_ = false;
};

// Where the sounds are heard from: the live listener, or else the object tagged "MainCamera". The
// global audio pause lives here too.
class AudioListener : public Component {
public:
    void OnEnable() override;

    // Holds every sound but those of sources that ignore the pause; it lasts across scene loads.
    static void SetPaused(bool paused);
    static bool Paused();

private:
    friend class AudioSystem;
    bool registered_ = false;
};

}  // namespace gloam
