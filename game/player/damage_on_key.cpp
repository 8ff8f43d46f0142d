/*
 * Turns a key press into one message carrying a float, sent to a chosen or tagged object.
 */
#include "game/player/damage_on_key.h"

#include "engine/core/messages.h"
#include "engine/core/world.h"

namespace {
const gloam::MessageName kSubtractHealth("SubtractHealth");
}

void DamageOnKey::Describe(gloam::Schema& s) {
    s.Field("key", key);
    s.Field("amount", amount);
    s.Field("target", target);
    s.ReachesMessage("SubtractHealth", gloam::ArgKind::Float);
    s.ReachesTag(kPlayerTag);
}

void DamageOnKey::OnFrame() {
    if (!gloam::Input::GetKeyDown(key)) return;
    // With neither a target nor a tagged object, the press does nothing.
    gloam::SceneObject* victim = target ? target.Get() : GetWorld().FindWithTag(kPlayerTag);
    if (victim) gloam::SendMessage(*victim, kSubtractHealth, amount);
}
