/*
 * Moves the objective on when the player walks into a volume. The shared entry handler checks the
 * tag, calls the derived Fire and then removes the component; each Fire rewrites both objective
 * labels through WriteObjective and afterwards switches scene objects on or off for the next part.
 */
#include "game/story/objective_triggers.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/colliders.h"
#include "engine/ui/widgets.h"
#include "game/framework/scene_switches.h"
#include "game/story/objective_text.h"

using CorvaneFramework::SetActiveIfAny;

// Removed at the end of the frame; until then the engine gives a component being destroyed no
// further reports, so a later physics step of the same frame cannot fire it again.
void ObjectiveTextTrigger::OnTriggerEnter(gloam::Collider& other) {
    // Any other collider leaves the trigger armed for the player.
    if (!CorvaneFramework::IsTagged(other, kPlayerTag)) return;
    Fire();
    gloam::Destroy(*this);
}

void FennaDeadTrigger::Describe(gloam::Schema& s) {
    s.Field("QuestOneText", QuestOneText);
    s.Field("QuestOnePartTwoText", QuestOnePartTwoText);
    s.Field("ST3Theme", ST3Theme);
    s.Field("LandAmbient", LandAmbient);
    s.Field("InviZStone", InviZStone);
    s.Field("CutOne", CutOne);
    s.ReachesTag(kPlayerTag);
}

void FennaDeadTrigger::Fire() {
    // The list runs across both labels: the first ends with item 1, the second goes on with items
    // 2 and 3 at font size 28. No position is given, so neither label moves.
    WriteObjective(QuestOneText.Get(), {"Objective (s):\n\n1. Find Zub."}, QuestOnePartTwoText.Get(),
                   {"2. Find Brolli.\n3. Find Mubo Zell.", 28});
    SetActiveIfAny(ST3Theme.Get(), false);
    // Enables the audio component itself, while the theme is stopped by deactivating its whole
    // object.
    CorvaneFramework::SetEnabledIfAny(LandAmbient.Get(), true);
    SetActiveIfAny(InviZStone.Get(), false);
    SetActiveIfAny(CutOne.Get(), true);
}

void ZubDeadTrigger::Describe(gloam::Schema& s) {
    s.Field("QuestTwoText", QuestTwoText);
    s.Field("QuestTwoPartTwoText", QuestTwoPartTwoText);
    s.Field("DialogSpeakerTrigger", DialogSpeakerTrigger);
    s.Field("CutThreeTrigger", CutThreeTrigger);
    s.Field("CutTwo", CutTwo);
    s.ReachesTag(kPlayerTag);
}

void ZubDeadTrigger::Fire() {
    // One sentence is split over the labels, "1. Escape the" and "valley.", so a change of wording
    // must keep both halves in step. No size is passed, so each label keeps the one it has.
    WriteObjective(QuestTwoText.Get(), {"Objective (s):\n\n1. Escape the"}, QuestTwoPartTwoText.Get(), {"valley."});
    SetActiveIfAny(DialogSpeakerTrigger.Get(), false);
    SetActiveIfAny(CutThreeTrigger.Get(), true);
    SetActiveIfAny(CutTwo.Get(), true);
}

void SpawnMuboTrigger::Describe(gloam::Schema& s) {
    s.Field("QuestThreeText", QuestThreeText);
    s.Field("QuestThreePartTwoText", QuestThreePartTwoText);
    s.Field("EndChapterOne", EndChapterOne);
    s.Field("CutThree", CutThree);
    s.ReachesTag(kPlayerTag);
}

void SpawnMuboTrigger::Fire() {
    // Split in the same way: the two labels together read "1. Get to the Wuddlings' house."
    WriteObjective(QuestThreeText.Get(), {"Objective (s):\n\n1. Get to the"}, QuestThreePartTwoText.Get(),
                   {"Wuddlings' house."});
    SetActiveIfAny(EndChapterOne.Get(), true);
    SetActiveIfAny(CutThree.Get(), true);
}
