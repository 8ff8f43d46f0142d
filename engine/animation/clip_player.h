#pragma once

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"
#include "engine/core/component.h"

namespace gloam {

// One clip as a scene declares it on a clip player: a name and either a clip asset or a plain length.
struct ClipSlot {
    std::string name;            ///< empty: the clip asset's name
    Ref<AnimationClip> clip;     ///< the tracks to play; may be empty for a clip that only lasts
    float length = 0.0f;         ///< seconds at speed 1; 0 with a clip asset: the asset's length
    WrapMode wrapMode = WrapMode::Default;  ///< Default: the asset's, then the player's, then Once
    float speed = 1.0f;          ///< playback-rate factor

    void Describe(Schema& s);
};

// A clip on one clip player, under its own name. Game code changes speed, wrap mode and time
// directly ("speed is set on the player's state for the clip's name").
struct ClipState {
    std::string name;
    Ref<AnimationClip> clip;     ///< tracks; may be empty
    float length = 0.0f;         ///< seconds at speed 1
    WrapMode wrapMode = WrapMode::Default;
    float speed = 1.0f;          ///< playback-rate factor; negative plays backwards
    float time = 0.0f;           ///< seconds into the clip, [0, length]

    bool Playing() const { return playing_; }
    float Weight() const { return weight_; }  ///< [0, 1], moving during a cross-fade

private:
    friend class ClipPlayer;
    bool playing_ = false;
    float weight_ = 0.0f;
    float targetWeight_ = 0.0f;
    float fadeRate_ = 0.0f;      ///< weight per second, 0 when not fading
    bool cycleDone_ = false;     ///< a looping clip came round since the last queued cross-fade
};

// Plays clips by name: play, cross-fade, queued cross-fade, stop. Time runs on scaled time (or in
// physics steps), so a paused game freezes every clip. A clip that plays once stops at its end and
// is no longer playing; a looping clip plays until stopped. The tracks of the playing clips are
// written onto the object and its children, blended by the clips' weights during a cross-fade.
class ClipPlayer : public Component {
public:
    static constexpr float kDefaultFade = 0.3f;  ///< seconds

    std::string clip;                     ///< the default clip, played when enabled (see playAutomatically)
    std::vector<ClipSlot> clips;          ///< read once, when the player is first used
    WrapMode wrapMode = WrapMode::Default;  ///< for clips that leave it to the player; Default is Once
    bool playAutomatically = true;        ///< play the default clip when enabled and nothing plays
    bool animatePhysics = false;          ///< advance in physics steps instead of frames

    void Describe(Schema& s) override;
    void OnEnable() override;

    // nullptr when no clip has that name.
    ClipState* State(std::string_view name);
    const ClipState* State(std::string_view name) const;
    int ClipCount() const;
    // Adds a copy of `source` (its clip, length and wrap mode) under `name`, replacing a clip of that name.
    void AddClip(const ClipState& source, std::string name);

    // Plays at full weight at once, stopping every other clip. A clip already playing goes on from
    // where it is. False (with one warning per name) when there is no such clip.
    bool Play(std::string_view name);
    bool Play();  ///< the default clip
    // Fades `name` in over `fadeLength` seconds and every other clip out, stopping each when it has
    // faded out. A clip already playing goes on from where it is.
    void CrossFade(std::string_view name, float fadeLength = kDefaultFade);
    // Cross-fades to `name` once every clip now playing has completed (a clip that plays once at its
    // end, a looping one when it next comes round); at once when nothing plays.
    void CrossFadeQueued(std::string_view name, float fadeLength = kDefaultFade);
    void Stop(std::string_view name);  ///< also drops queued cross-fades to it
    void Stop();                       ///< every clip and every queued cross-fade
    bool IsPlaying(std::string_view name) const;
    bool IsPlaying() const;            ///< any clip

    // Moves every playing clip on by `dt` scaled seconds and writes the tracks (the animation system).
    void Advance(float dt);

private:
    struct Queued {
        std::string name;
        float fade;
    };

    void EnsureStates();
    ClipState* Lookup(std::string_view name);
    void Warn(std::string_view name);
    WrapMode EffectiveWrap(const ClipState& s) const;
    void Start(ClipState& s);
    void Halt(ClipState& s);
    bool QueueMayStart() const;
    void StartQueued();
    void WriteTracks();

    std::vector<std::unique_ptr<ClipState>> states_;
    bool statesBuilt_ = false;
    std::deque<Queued> queue_;
    std::set<std::string, std::less<>> warned_;
    TrackWriter writer_;
    // Scratch lists of Advance and WriteTracks, kept so that a frame reuses their storage.
    std::vector<ClipState*> completed_;
    std::vector<TrackLayer> layers_;
    bool registered_ = false;
    friend class AnimationSystem;
};

}  // namespace gloam
