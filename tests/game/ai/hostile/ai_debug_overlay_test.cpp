// The AI overlay: each hostile AI's sight sphere, activity and hearing ranges, path and situation on
// the debug overlay, installed in every game run and silent while the overlay is off.

#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/navigation/navigation.h"
#include "engine/render/debug_draw.h"
#include "game/ai/hostile/advanced_ai_enemy.h"
#include "game/ai/hostile/ai_debug_overlay.h"
#include "tests/game/game_test_support.h"

namespace game_test {
namespace {

using gloam::DebugDraw;
using gloam::DebugSphere;
using gloam::Vec3;

std::string Monster(const std::string& name, const std::string& position, const std::string& fields) {
    return R"({"name": ")" + name + R"(", "position": )" + position +
           R"(, "components": [{"type": "CapsuleCollider"}, {"type": "AdvancedAiEnemy", "fields": )" + fields +
           R"(}], "children": [{"name": "Model", "components": [{"type": "ClipPlayer"}]}, {"name": "_ProjectileOrigin"}]})";
}

class AiOverlayTest : public GameTest {
protected:
    AiOverlayTest() {
        content.Write("build.json", R"({"scenes": ["Yard"]})");
        // A floor with a wall across its middle, so that a path around it has corners.
        Scene("Yard", R"({"layers": {"8": "Player"}, "objects": [
            {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
            {"name": "Wall", "position": [0, 1, 0], "components": [{"type": "BoxCollider", "fields": {"size": [1, 2, 16]}}]},
            {"name": "Player", "tag": "Player", "layer": 8, "position": [12, 0, 12], "components": [{"type": "CapsuleCollider"}]},
            )" + Monster("Listener", "[-6, 0, 0]", R"({"generalParameters": {"canHear": true},
                "navigationRanges": {"hearingDistance": 14, "goIdleRadius": 30, "viewSphereRadius": 7}})") + ",\n" +
                  Monster("Deaf", "[6, 0, -12]", "{}") + "]}");
    }
    void Play() {
        Start();
        ASSERT_TRUE(runtime->LoadScene("Yard"));
        Step();
        draw = World().GetSystem<DebugDraw>();
        ASSERT_NE(draw, nullptr);
    }
    AdvancedAiEnemy& Ai(const std::string& name) { return *World().Find(name)->GetComponent<AdvancedAiEnemy>(); }

    // The spheres drawn around `at`, by radius.
    std::vector<float> SpheresAt(Vec3 at) const {
        std::vector<float> out;
        for (const DebugSphere& s : draw->Spheres())
            if (glm::length(s.center - at) < 1e-3f) out.push_back(s.radius);
        return out;
    }

    DebugDraw* draw = nullptr;
};

TEST_F(AiOverlayTest, EachAiShowsItsRangesPathAndSituationWhileTheOverlayIsOn) {
    Play();
    EXPECT_NE(World().GetSystem<AiDebugOverlay>(), nullptr) << "the game installs the overlay at start-up";
    Step();
    EXPECT_TRUE(draw->Spheres().empty() && draw->Lines().empty() && draw->Texts().empty()) << "off: nothing drawn";

    draw->SetOn(true);
    AdvancedAiEnemy& listener = Ai("Listener");
    gloam::NavAgent& agent = *listener.Agent();
    // Behind the wall: the way there bends round its end.
    ASSERT_TRUE(agent.SetDestination({6, 0, 0}));
    Step();
    const gloam::Transform& t = listener.GetTransform();
    const Vec3 at = t.Position();

    // Activity range 30 and hearing range 14 round the AI; the sight sphere of 7 ahead of it.
    std::vector<float> around = SpheresAt(at);
    std::sort(around.begin(), around.end());
    EXPECT_EQ(around, (std::vector<float>{14.0f, 30.0f}));
    EXPECT_EQ(SpheresAt(t.TransformPoint(listener.navigationRanges.viewSphereCenter)), (std::vector<float>{7.0f}));
    // The deaf AI: defaults, and no hearing sphere.
    AdvancedAiEnemy& deaf = Ai("Deaf");
    EXPECT_EQ(SpheresAt(deaf.GetTransform().Position()), (std::vector<float>{35.0f}));
    EXPECT_EQ(SpheresAt(deaf.GetTransform().TransformPoint({0, 0, 8.5f})), (std::vector<float>{10.0f}));

    // The path runs from the AI round the wall's end to the destination: at least one bend.
    ASSERT_GE(draw->Lines().size(), 2u);
    EXPECT_LT(glm::length(draw->Lines().front().from - at), 0.6f);
    EXPECT_LT(glm::length(draw->Lines().back().to - Vec3(6, 0, 0)), 0.6f);
    for (const gloam::DebugLine& line : draw->Lines()) EXPECT_EQ(line.color, AiDebugOverlay::kPathColor);
    bool roundTheEnd = false;
    for (const gloam::DebugLine& line : draw->Lines()) roundTheEnd |= std::abs(line.to.z) > 7.5f;
    EXPECT_TRUE(roundTheEnd) << "the path goes round the wall, not through it";

    // Each AI's situation above it, as the AI names it.
    for (AdvancedAiEnemy* ai : {&listener, &deaf}) {
        int labels = 0;
        for (const gloam::DebugText& text : draw->Texts())
            if (glm::length(text.at - (ai->GetTransform().Position() + Vec3(0, AiDebugOverlay::kLabelHeight, 0))) < 1e-3f) {
                ++labels;
                EXPECT_EQ(text.text, ai->Situation());
            }
        EXPECT_FALSE(ai->Situation().empty()) << ai->Owner().Name();
        EXPECT_EQ(labels, 1) << ai->Owner().Name();
    }

    draw->SetOn(false);
    Step();
    EXPECT_TRUE(draw->Spheres().empty() && draw->Lines().empty() && draw->Texts().empty());
}

}  // namespace
}  // namespace game_test
