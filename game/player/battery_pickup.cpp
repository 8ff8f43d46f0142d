/*
 * Lets the player pick up a battery that is pointed at from close by. Pointer events set `cursor`,
 * BatteryHand's frame step turns that and the distance into `cursorenter`, and both the label and
 * BatteryUse on the same object act on that one flag.
 */
#include "game/player/battery_pickup.h"

#include <glm/geometric.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/gui.h"

void BatteryHand::Describe(gloam::Schema& s) {
    s.Field("MaxDistance", MaxDistance);
    s.Field("cursorenter", cursorenter);
    s.Field("cursor", cursor);
    s.Field("pc", pc);
    s.ReachesTag(kPlayerTag);
}

void BatteryHand::OnPointerEnter() { cursor = true; }

// Both flags are cleared here because OnFrame returns early once `cursor` is false; a
// `cursorenter` left true would keep the label and the F key working.
void BatteryHand::OnPointerLeave() {
    cursor = false;
    cursorenter = false;
}

void BatteryHand::OnFrame() {
    if (!cursor) return;
    const gloam::SceneObject* player = GetWorld().FindWithTag(kPlayerTag);
    // The comparison is strict: at exactly 1.5 with the default MaxDistance the battery is out of
    // reach. Without a tagged player the flag becomes false.
    cursorenter = player &&
                  glm::distance(GetTransform().Position(), player->GetTransform().Position()) < MaxDistance;
}

void BatteryHand::OnGui(gloam::Gui& gui) {
    const PlayerCamera* device = pc.Get();
    if (!cursorenter || !device) return;
    const gloam::GuiRect at{static_cast<float>(gui.ScreenWidth() / 2), static_cast<float>(gui.ScreenHeight() / 2 + 200),
                            80.0f, 60.0f};
    if (device->Battery < PlayerCamera::kFullBattery) gui.Label(at, kTakeLabel);
    else if (device->Battery == PlayerCamera::kFullBattery) gui.Label(at, kFullLabel);
}

void BatteryUse::Describe(gloam::Schema& s) {
    s.Field("pc", pc);
    s.Field("Battery", Battery);
    s.Field("pickupSound", pickupSound);
}

void BatteryUse::OnFrame() {
    PlayerCamera* device = pc.Get();
    if (!device || device->Battery >= PlayerCamera::kFullBattery) return;
    const BatteryHand* hand = Owner().GetComponent<BatteryHand>();
    if (!hand || !hand->cursorenter || !gloam::Input::GetKeyDown(gloam::Key::F)) return;
    device->Battery += static_cast<float>(Battery);
    // Played at a position rather than through a source on this object, which the next line
    // destroys.
    gloam::AudioSource::PlayClipAtPoint(pickupSound, GetTransform().Position());
    gloam::Destroy(Owner());
}
