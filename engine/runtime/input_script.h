#pragma once

#include <filesystem>
#include <vector>

#include "engine/input/input.h"

namespace gloam {

// Reads a scripted-input file: {"events": [...]} where each event has "frame" (from 1) or "time"
// (seconds) and one of
//   "key": "W", "action": "down" | "up"
//   "pointer": [x, y], "action": "move" | "press" | "release"   (screen pixels, origin bottom left)
//   "touch": "NVD"                                              (an on-screen button pressed that frame)
//   "mouse": [dx, dy]                   (mouse motion in pixels, right and up positive: "Mouse X", "Mouse Y")
//   "scroll": steps                     (wheel steps, away from the user positive: "MouseScrollWheel")
//   "application": "pause" | "resume"
// Throws ContentError naming the file, the line and the event.
std::vector<ScriptedEvent> LoadInputScript(const std::filesystem::path& path);

}  // namespace gloam
