/*
 * Picks the skeleton's clip from the movement keys, anew each frame. OnFrame goes through standing
 * or forward, the other walks, the jump and the runs in that order, and several requests can be
 * made in one frame, so the order of the steps is the priority.
 */
#include "game/player/fps_animation_controller.h"

#include <array>
#include <initializer_list>
#include <utility>

#include "engine/core/scene_object.h"
#include "game/player/movement_keys.h"

namespace {

using gloam::Key;
using MovementKeys::Held;
using MovementKeys::Pressed;
using MovementKeys::RunningWith;

constexpr const char* kGoingForward = "FriendWuddleSkeleton|GoingForward";
constexpr const char* kStanding = "FriendWuddleSkeleton|Standing";
constexpr const char* kJumping = "FriendWuddleSkeleton|Jumping";

// Later rows override earlier ones in the same frame: the cross-fade asked for last wins. Walking
// forward comes first, with standing when W is not held.
constexpr std::array<std::pair<Key, const char*>, 3> kOtherWalks{{
    {Key::A, "FriendWuddleSkeleton|GoingLeft"},
    {Key::S, "FriendWuddleSkeleton|GoingBack"},
    {Key::D, "FriendWuddleSkeleton|GoingRight"},
}};
// W is in this table, unlike the walks, because running has no standing fallback to pair it with.
constexpr std::array<std::pair<Key, const char*>, 4> kRuns{{
    {Key::W, "FriendWuddleSkeleton|RunForward"},
    {Key::A, "FriendWuddleSkeleton|RunLeft"},
    {Key::S, "FriendWuddleSkeleton|RunBack"},
    {Key::D, "FriendWuddleSkeleton|RunRight"},
}};

}  // namespace

void FPSAnimationController::Describe(gloam::Schema& s) {
    s.Field("anim", anim);
    for (const char* clip : {kGoingForward, kStanding, kJumping}) s.ReachesClip(clip);
    for (const auto& [key, clip] : kOtherWalks) s.ReachesClip(clip);
    for (const auto& [key, clip] : kRuns) s.ReachesClip(clip);
}

// Replaces whatever the field held; OnFrame uses it unchecked, so the owner must carry a
// ClipPlayer.
void FPSAnimationController::OnStart() { anim = Owner().GetComponent<gloam::ClipPlayer>(); }

void FPSAnimationController::OnFrame() {
    // With W and D held, this asks for GoingForward and the loop below then for GoingRight, which
    // wins.
    anim->CrossFade(Held(Key::W) ? kGoingForward : kStanding);
    for (const auto& [key, clip] : kOtherWalks)
        if (Held(key)) anim->CrossFade(clip);
    if (Pressed(Key::Space)) anim->Play(kJumping);
    for (const auto& [key, clip] : kRuns)
        if (RunningWith(key)) anim->CrossFade(clip);
}
