#pragma once

#include "engine/animation/clip_player.h"
#include "engine/core/component.h"

// The body animation of the first-person player: each frame it cross-fades the clip player on its
// own object to the clip of the movement keys held (walk, run, jump, stand). `Use` disables it for
// the length of the use gesture.
class FPSAnimationController : public gloam::Component {
public:
    gloam::Ref<gloam::ClipPlayer> anim;  ///< the clip player on this object, fetched before the first frame

    void Describe(gloam::Schema& s) override;
    void OnStart() override;
    void OnFrame() override;
};
