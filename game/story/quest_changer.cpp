#include "game/story/quest_changer.h"

#include <array>

#include "engine/animation/animation_controller.h"
#include "game/framework/scene_switches.h"

namespace {

// The flags in the order the changer tests them, each with the display state it plays.
struct Flag {
    const char* field;
    const char* state;
    bool QuestChanger::*value;
};
constexpr std::array<Flag, 8> kFlags{{
    {"ForQuestOneChange", "QuestOneChange", &QuestChanger::ForQuestOneChange},
    {"ForQuestTwoChange", "QuestTwoChange", &QuestChanger::ForQuestTwoChange},
    {"ForQuestThreeChange", "QuestThreeChange", &QuestChanger::ForQuestThreeChange},
    {"ForQuestFourChange", "QuestFourChange", &QuestChanger::ForQuestFourChange},
    {"ForQuestFiveChange", "QuestFiveChange", &QuestChanger::ForQuestFiveChange},
    {"ForQuestSixChange", "QuestSixChange", &QuestChanger::ForQuestSixChange},
    {"ForQuestSevenChange", "QuestSevenChange", &QuestChanger::ForQuestSevenChange},
    {"ForQuestEightChange", "QuestEightChange", &QuestChanger::ForQuestEightChange},
}};

}  // namespace

void QuestChanger::Describe(gloam::Schema& s) {
    s.Field("LastQuestChanger", LastQuestChanger);
    s.Field("QuestChange", QuestChange);
    s.Field("QuestChangeFlashLight", QuestChangeFlashLight);
    for (const Flag& flag : kFlags) s.Field(flag.field, this->*flag.value);
    if (const char* state = FlaggedState()) {
        s.ReachesState(state, QuestChange);
        s.ReachesState(state, QuestChangeFlashLight);
    }
}

const char* QuestChanger::FlaggedState() const {
    const char* last = nullptr;
    for (const Flag& flag : kFlags)
        if (this->*flag.value) last = flag.state;
    return last;
}

// Playing the flagged states one after the other would restart the winner every frame (each Play
// of another state leaves it), so only the last flagged one is played: the same state every frame,
// which the display continues.
void QuestChanger::OnFrame() {
    CorvaneFramework::DestroyIfAny(LastQuestChanger.Get());
    gloam::AnimationController* display = QuestChange ? QuestChange.Get() : QuestChangeFlashLight.Get();
    if (const char* state = FlaggedState()) CorvaneFramework::PlayIfAny(display, state);
}
