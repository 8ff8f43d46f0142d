#include "game/player/fps_animation_controller.h"

#include <array>
#include <utility>

#include "engine/core/scene_object.h"
#include "game/player/movement_keys.h"

namespace {

using gloam::Key;
using MovementKeys::Held;
using MovementKeys::Pressed;
using MovementKeys::RunningWith;

constexpr const char* kStanding = "FriendWuddleSkeleton|Standing";
constexpr const char* kJumping = "FriendWuddleSkeleton|Jumping";

// Later rows override earlier ones in the same frame: a cross-fade asked for last wins.
constexpr std::array<std::pair<Key, const char*>, 4> kWalks{{
    {Key::W, "FriendWuddleSkeleton|GoingForward"},
    {Key::A, "FriendWuddleSkeleton|GoingLeft"},
    {Key::S, "FriendWuddleSkeleton|GoingBack"},
    {Key::D, "FriendWuddleSkeleton|GoingRight"},
}};
constexpr std::array<std::pair<Key, const char*>, 4> kRuns{{
    {Key::W, "FriendWuddleSkeleton|RunForward"},
    {Key::A, "FriendWuddleSkeleton|RunLeft"},
    {Key::S, "FriendWuddleSkeleton|RunBack"},
    {Key::D, "FriendWuddleSkeleton|RunRight"},
}};

}  // namespace

void FPSAnimationController::Describe(gloam::Schema& s) {
    s.Field("anim", anim);
    s.ReachesClip(kStanding);
    s.ReachesClip(kJumping);
    for (const auto& [key, clip] : kWalks) s.ReachesClip(clip);
    for (const auto& [key, clip] : kRuns) s.ReachesClip(clip);
}

void FPSAnimationController::OnStart() { anim = Owner().GetComponent<gloam::ClipPlayer>(); }

void FPSAnimationController::OnFrame() {
    anim->CrossFade(Held(Key::W) ? kWalks[0].second : kStanding);
    for (const auto& [key, clip] : kWalks)
        if (key != Key::W && Held(key)) anim->CrossFade(clip);
    if (Pressed(Key::Space)) anim->Play(kJumping);
    for (const auto& [key, clip] : kRuns)
        if (RunningWith(key)) anim->CrossFade(clip);
}
