#pragma once

#include <filesystem>
#include <vector>

#include "engine/input/input.h"
#include "engine/runtime/pilot.h"

namespace gloam {

// A scripted-input file: timed events and a sequence of steps, either or both.
struct InputScript {
    std::vector<ScriptedEvent> events;
    std::vector<PilotStep> steps;
};

// Reads a scripted-input file: {"events": [...], "steps": [...]} (either may be left out).
// Each event has "frame" (from 1) or "time" (seconds) and one of
//   "key": "W", "action": "down" | "up"
//   "pointer": [x, y], "action": "move" | "press" | "release"   (screen pixels, origin bottom left)
//   "touch": "NVD"                                              (an on-screen button pressed that frame)
//   "mouse": [dx, dy]                   (mouse motion in pixels, right and up positive: "Mouse X", "Mouse Y")
//   "scroll": steps                     (wheel steps, away from the user positive: "MouseScrollWheel")
//   "application": "pause" | "resume"
// Each step is one of the following, and any of them may carry "say": "text":
//   "goTo": [x, z], "run": false, "within": 0.35, "timeout": 30
//   "lookAt": [x, y, z], "timeout": 5
//   "click": true | [x, y]
//   "key": "F", "action": "tap" | "down" | "up"   (tap unless said)
//   "touch": "NVD"
//   "mouse": [dx, dy]
//   "wait": seconds
//   "waitUntil": {"object": "Name", "active": true | false} | {"scene": "Name"}, "timeout": 20
// Throws ContentError naming the file, the line and the event or step.
InputScript LoadInputScript(const std::filesystem::path& path);

}  // namespace gloam
