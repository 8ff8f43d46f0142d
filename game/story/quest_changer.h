#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace gloam {
class AnimationController;
}

// The objective changer: while its object is active it holds the objective display on one of its
// prepared states, and it ends the changer before it. It never removes itself; the next changer
// ends it through its own LastQuestChanger.
class QuestChanger : public gloam::Component {
public:
    gloam::Ref<gloam::SceneObject> LastQuestChanger;              ///< the previous changer, destroyed
    gloam::Ref<gloam::AnimationController> QuestChange;           ///< the objective display
    gloam::Ref<gloam::AnimationController> QuestChangeFlashLight; ///< the same in flashlight scenes; used when QuestChange is empty
    bool ForQuestOneChange = false;
    bool ForQuestTwoChange = false;
    bool ForQuestThreeChange = false;
    bool ForQuestFourChange = false;
    bool ForQuestFiveChange = false;
    bool ForQuestSixChange = false;
    bool ForQuestSevenChange = false;
    bool ForQuestEightChange = false;

    void Describe(gloam::Schema& s) override;
    void OnFrame() override;

    // The state the flags ask for: the last flagged one of "QuestOneChange" ... "QuestEightChange",
    // or nullptr when no flag is set.
    const char* FlaggedState() const;
};
