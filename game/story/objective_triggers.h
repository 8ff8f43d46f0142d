#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace gloam {
class AudioSource;
class Collider;
class Text;
}  // namespace gloam

// Trigger volumes that move the objective on by writing the objective display's two labels
// directly, and rearrange the level for the next search. Each fires when the player enters, then
// removes itself (the component only). Every field may be empty; an empty one skips its step.

// What the three share: the player's entry fires Fire() once, then the component is removed.
class ObjectiveTextTrigger : public gloam::Component {
public:
    static constexpr const char* kPlayerTag = "Player";

    void OnTriggerEnter(gloam::Collider& other) final;

protected:
    virtual void Fire() = 0;
};

// The first body is found: search for the other three.
class FennaDeadTrigger : public ObjectiveTextTrigger {
public:
    gloam::Ref<gloam::Text> QuestOneText;
    gloam::Ref<gloam::Text> QuestOnePartTwoText;
    gloam::Ref<gloam::SceneObject> ST3Theme;       ///< music that stops
    gloam::Ref<gloam::AudioSource> LandAmbient;    ///< ambience that starts
    gloam::Ref<gloam::SceneObject> InviZStone;     ///< an invisible blocker removed
    gloam::Ref<gloam::SceneObject> CutOne;

    void Describe(gloam::Schema& s) override;

protected:
    void Fire() override;
};

// The second body is found: escape the valley.
class ZubDeadTrigger : public ObjectiveTextTrigger {
public:
    gloam::Ref<gloam::Text> QuestTwoText;
    gloam::Ref<gloam::Text> QuestTwoPartTwoText;
    gloam::Ref<gloam::SceneObject> DialogSpeakerTrigger;
    gloam::Ref<gloam::SceneObject> CutThreeTrigger;
    gloam::Ref<gloam::SceneObject> CutTwo;

    void Describe(gloam::Schema& s) override;

protected:
    void Fire() override;
};

// The last character appears: get to the house.
class SpawnMuboTrigger : public ObjectiveTextTrigger {
public:
    gloam::Ref<gloam::Text> QuestThreeText;
    gloam::Ref<gloam::Text> QuestThreePartTwoText;
    gloam::Ref<gloam::SceneObject> EndChapterOne;
    gloam::Ref<gloam::SceneObject> CutThree;

    void Describe(gloam::Schema& s) override;

protected:
    void Fire() override;
};
