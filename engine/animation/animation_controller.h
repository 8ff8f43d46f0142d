#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/tracks.h"
#include "engine/core/component.h"
#include "engine/core/data_asset.h"

namespace gloam {

// Named states with keyframed tracks, loaded by name from controllers/NAME.json of the content:
//     {"defaultState": "Closed",
//      "states": {"Closed": {"tracks": [...]},
//                 "Open": {"length": 1.5, "next": "Closed", "tracks": [...]},
//                 "Blinking": {"wrapMode": "Loop", "speed": 2, "tracks": [...]},
//                 "Intro": {"length": 4, "events": [{"time": 3.5, "path": "Panel", "method": "Show"}]}}}
// A state lasts its "length" (default: its last key), then holds its last values, or goes on to its
// "next" state, or starts over when it loops. "defaultState" defaults to the first state.
class AnimationControllerAsset : public DataAsset {
public:
    // A call by name made when the state's time reaches `time`: the Method `method` of every
    // component of the animated object (or of its child at `path`) that registered one.
    struct Event {
        float time = 0.0f;  ///< seconds into the state, at speed 1
        std::string path;   ///< child path from the animated object; empty: the object itself
        std::string method;
    };
    struct State {
        std::string name;
        float length = 0.0f;     ///< seconds at speed 1
        bool loop = false;
        float speed = 1.0f;      ///< playback-rate factor, >= 0
        int next = -1;           ///< the state that follows the end, -1 for none
        std::vector<AnimationTrack> tracks;
        std::vector<Event> events;  ///< in time order
    };

    std::vector<State> states;
    int defaultState = 0;

    void Describe(Schema& s) override;
    void LoadFile(const std::filesystem::path& file, const std::string& label);
    int Find(std::string_view name) const;  ///< -1 when there is no such state

private:
    std::vector<std::string> stateNames_;  ///< for dumps
};

// Plays the states of a controller asset on its object and children. When enabled it starts over in
// the default state (or in the state asked for while it was disabled); time runs on scaled time.
class AnimationController : public Component {
public:
    Ref<AnimationControllerAsset> controller;
    float speed = 1.0f;  ///< playback-rate factor for every state, >= 0

    void Describe(Schema& s) override;
    void OnEnable() override;

    // Goes to the state of that name from its start; the state already playing goes on as it is.
    // False (with one warning per name) when the controller has no such state.
    bool Play(std::string_view stateName);
    // The current state's name; empty before the first one.
    const std::string& CurrentState() const;
    float StateTime() const { return time_; }  ///< seconds into the current state

    // Moves the current state on by `dt` scaled seconds and writes its tracks (the animation system).
    void Advance(float dt);

private:
    friend class AnimationSystem;
    void Enter(int state);
    // Makes the events of the current state whose time lies in (firedTo_, upTo], in time order.
    void FireEvents(float upTo);


    int state_ = -1;
    int requested_ = -1;  ///< asked for while disabled
    float time_ = 0.0f;
    float firedTo_ = -1.0f;  ///< the current state's events up to this time have been made
    std::set<std::string, std::less<>> warned_;
    TrackWriter writer_;
    bool registered_ = false;
};

}  // namespace gloam
