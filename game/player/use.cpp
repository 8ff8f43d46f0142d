#include "game/player/use.h"

#include "engine/animation/clip_player.h"
#include "engine/input/input.h"
#include "game/player/fps_animation_controller.h"

void Use::Describe(gloam::Schema& s) {
    s.Field("UseSoundSource", UseSoundSource);
    s.Field("UseSound", UseSound);
    s.Field("Hand", Hand);
    s.Field("InvokeControllerTime", InvokeControllerTime);
    s.Method("FPSControllerStart", &Use::FPSControllerStart);
    s.ReachesMethod("FPSControllerStart");
    s.ReachesClip(kTakingClip, Hand);
}

// The press counts anywhere on the screen, not only over an interactable. Without a sound source
// the sound is skipped, never the hand-back: the body animation must always come back.
void Use::OnFrame() {
    if (!gloam::Input::GetPointerDown()) return;
    if (auto* body = Hand->GetComponent<FPSAnimationController>()) body->SetEnabled(false);
    if (auto* clips = Hand->GetComponent<gloam::ClipPlayer>()) clips->CrossFade(kTakingClip);
    if (gloam::AudioSource* source = UseSoundSource.Get()) source->PlayOneShot(UseSound, 1.0f);
    CallLater("FPSControllerStart", InvokeControllerTime);
}

void Use::FPSControllerStart() {
    if (auto* body = Hand->GetComponent<FPSAnimationController>()) body->SetEnabled(true);
}
