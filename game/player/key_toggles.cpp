/*
 * Four of these components poll one key or the pointer button in OnFrame and invert whatever state
 * the target has at that moment, keeping no copy of their own, so a change made elsewhere decides
 * which way the next press goes.
 */
#include "game/player/key_toggles.h"

#include "engine/input/input.h"

namespace {

using gloam::Input;
using gloam::Key;

void FlipEnabled(gloam::Component& target) { target.SetEnabled(!target.Enabled()); }

}  // namespace

void JumpingSound::Describe(gloam::Schema& s) { s.Field("jumpingsound", jumpingsound); }
void JumpingSound::OnFrame() {
    if (Input::GetKeyDown(Key::Space)) FlipEnabled(*jumpingsound);
}

void Fonarik::Describe(gloam::Schema& s) { s.Field("fonarik", fonarik); }
void Fonarik::OnFrame() {
    if (Input::GetKeyDown(Key::Q)) FlipEnabled(*fonarik);
}

void FonarikSound::Describe(gloam::Schema& s) { s.Field("fonariksound", fonariksound); }
void FonarikSound::OnFrame() {
    if (Input::GetKeyDown(Key::Q)) FlipEnabled(*fonariksound);
}

void FlyCameraLight::Describe(gloam::Schema& s) { s.Field("Light", Light); }
void FlyCameraLight::OnFrame() {
    if (Input::GetPointerDown()) Light->SetActive(!Light->ActiveSelf());
}

void CameraChange::Describe(gloam::Schema& s) { s.Field("Camera", Camera); }
// Reads no key, so an object deactivated elsewhere comes back on this component's next frame.
void CameraChange::OnFrame() { Camera->SetActive(true); }
