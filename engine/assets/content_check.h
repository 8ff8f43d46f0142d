#pragma once

#include <string>
#include <vector>

namespace gloam {

class World;

// The content check. Loads every data asset of the world's content (assets/*.json and the file
// assets: pictures, sounds, clips, controllers, models), every template on its own, and `scenes`
// (every scene of build.json when empty), and resolves every name that their components and assets
// declare they reach (Schema::ReachesClip and the others): the clip in that clip player, the state
// in that controller, the tag on some object, the method or routine in the component's own
// Describe, the message answered by some registered component type, the scene in build.json.
//
// Returns one line per problem in the load-error format, the line being that of the field when the
// file sets it, else that of the component:
//     scenes/x.json:14: objects[3] "Door": DoorUse.state: no state "Opn" in the animation controller of "Door"
// A file that fails to load is one line (its load error). Lines are sorted by file and line; none
// means the content is sound. The world's systems are those of a run (the check loads scenes as a
// run does); booting the game first is the caller's business.
std::vector<std::string> CheckContent(World& world, const std::vector<std::string>& scenes);

}  // namespace gloam
