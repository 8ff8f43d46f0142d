// The aggressive NPC: its own description over the hostile AI's storage, its set-up, the neutral
// mode in which it never looks for the player, the alerts that turn it hostile, and where its
// hostile behaviour differs from the hostile AI's.

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/animation/clip_player.h"
#include "engine/assets/dump.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/navigation/navigation.h"
#include "game/ai/hostile/advanced_ai_npc_aggressive.h"
#include "tests/game/ai/hostile/hostile_arena.h"

namespace game_test {
namespace {

using gloam::Vec3;

constexpr const char* kNpcType = "AdvancedAiNpcAggressive";

// The arena's monster as an aggressive NPC (the same body, clips and layer masks).
std::string ArenaNpc(const std::string& fields, const std::string& at = "[0, 0, 0]", const std::string& name = "Monster") {
    std::string monster = ArenaMonster(fields, at, name);
    const std::string hostile = R"("type": "AdvancedAiEnemy")";
    monster.replace(monster.find(hostile), hostile.size(), std::string(R"("type": ")") + kNpcType + "\"");
    return monster;
}

// The arena with either kind of creature, built from the same fields.
std::string Creature(bool npc, const std::string& fields, const std::string& at = "[0, 0, 0]",
                     const std::string& name = "Monster") {
    return npc ? ArenaNpc(fields, at, name) : ArenaMonster(fields, at, name);
}

class AggressiveNpcTest : public HostileArena {
protected:
    // The degrees between the creature's forward and the direction to the player, on the floor.
    float DegreesOffPlayer(const std::string& name = "Monster") {
        const gloam::Transform& t = Object(name).GetTransform();
        const Vec3 to = Object("Player").GetTransform().Position() - t.Position();
        const gloam::Vec2 a = glm::normalize(gloam::Vec2(t.Forward().x, t.Forward().z));
        const gloam::Vec2 b = glm::normalize(gloam::Vec2(to.x, to.z));
        return std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)) * 180.0f / 3.14159265f;
    }
    gloam::Json FieldsOf(const std::string& name = "Monster") {
        const gloam::Json dump = gloam::DumpObject(Object(name));
        for (const gloam::Json& c : dump["components"])
            if (c["type"] == kNpcType) return c["fields"];
        throw std::runtime_error("no aggressive NPC on " + name);
    }
    static std::vector<std::string> Keys(const gloam::Json& object) {
        std::vector<std::string> out;
        for (const auto& item : object.items()) out.push_back(item.key());
        return out;
    }
    // Plays a sound of five seconds on the object's source at `volume`.
    void Sound(const std::string& object, float volume) {
        auto& source = *Object(object).GetComponent<gloam::AudioSource>();
        source.clip = HostileArena::Sound("Noise of " + object, 5.0f);
        source.volume = volume;
        source.Play();
    }
};

TEST_F(AggressiveNpcTest, ItsDumpHasItsOwnFieldsGroupsOrderAndDefaults) {
    Play(ArenaNpc("{}") + ", " + ArenaPlayer("[0, 0, -30]"));
    const gloam::Json fields = FieldsOf();
    EXPECT_EQ(Keys(fields),
              (std::vector<std::string>{
                  "aggressives", "alerted", "animationParameters", "animations", "attackMode", "audioC", "audioS",
                  "bot", "canMesure", "cancheck", "chosenChase", "chosenDie", "chosenHit", "chosenMelee",
                  "chosenWander", "dist", "enemies", "fx", "generalParameters", "gosearch", "hitfx",
                  "intelligenceMode", "isDead", "isDetected", "isExited", "isHit", "isIdle", "isNpc", "isretreat",
                  "lastTargetPos", "latestPos", "latestWp", "layers", "linesColor", "meleeAttack",
                  "meleeAttacksSwitch", "nav", "navigationMovement", "oneTimeAlerted", "oneTimeArrival",
                  "onetimecheck", "onetimeretreat", "other", "patrolMode", "played", "playedJump", "previous", "pro",
                  "projectileOrigin", "rPosition", "rangedAttack", "reloadCount", "rotateUpdate", "showHide",
                  "sounds", "soundsVolume", "startSwitch", "triggerChil", "wanderingSwitch", "wayPoints",
                  "waypointCount", "waypointSwitch", "waypointsGroup", "wptransforms", "finishedscanning",
                  "inplacelocation", "oldpatmode", "isaware", "randomizePath", "shootrange", "heard",
                  "isreloading"}));

    const std::vector<std::string> speeds = Keys(fields["animationParameters"]);
    ASSERT_EQ(speeds.size(), 23u);
    EXPECT_EQ(speeds[19], "wanderBlendingTime");
    EXPECT_EQ(speeds[20], "wanderingAnimSpeed");
    const std::vector<std::string> volumes = Keys(fields["soundsVolume"]);
    ASSERT_EQ(volumes.size(), 16u);
    EXPECT_EQ(volumes[0], "AlertVolume");
    EXPECT_EQ(volumes[1], "_maxDistance");
    EXPECT_EQ(volumes[2], "chaseVolume");
    EXPECT_EQ(Keys(fields["layers"]), (std::vector<std::string>{"mainTarget", "viewObstruction"}));
    const std::vector<std::string> general = Keys(fields["generalParameters"]);
    ASSERT_EQ(general.size(), 24u);
    EXPECT_EQ(general.front(), "aiMass");
    EXPECT_EQ(general.back(), "mainTargetTag");
    const std::vector<std::string> ranged = Keys(fields["rangedAttack"]);
    ASSERT_EQ(ranged.size(), 19u);
    EXPECT_EQ(ranged[17], "shootRangeMin");
    EXPECT_EQ(ranged[18], "shootRangeMax");

    EXPECT_EQ(fields["isNpc"], true);
    EXPECT_EQ(fields["navigationMovement"]["arrivalDistance"], 1.0);
    EXPECT_EQ(fields["navigationMovement"]["alertDistance"], 12.0);
    EXPECT_EQ(fields["rangedAttack"]["projectileDestroyDelay"], 2.0);
    EXPECT_EQ(fields["soundsVolume"]["AlertVolume"], 0.5);
    EXPECT_EQ(fields["waypointsGroup"], "WP_Group1");
    EXPECT_EQ(fields["linesColor"], gloam::Json::array({0.0, 1.0, 0.0, 1.0}));
}

// What a scene sets under the creature's names lands in the hostile AI's values its code reads;
// the hostile AI's own names are no fields of this creature.
TEST_F(AggressiveNpcTest, SceneFieldsUnderItsNamesReachTheSharedValuesAndTheHostileNamesAreRefused) {
    Play(ArenaNpc(R"({"navigationMovement": {"arrivalDistance": 3}, "soundsVolume": {"AlertVolume": 0.9},
        "animationParameters": {"wanderingAnimSpeed": 2}, "rangedAttack": {"shootRangeMin": 4, "shootRangeMax": 4},
        "generalParameters": {"healthPoints": 40}})") + ", " + ArenaPlayer("[0, 0, -30]"));
    AdvancedAiEnemy& npc = Ai();
    EXPECT_EQ(npc.navigationRanges.arrivalDistance, 3.0f);
    EXPECT_EQ(npc.Agent()->stoppingDistance, 3.0f);
    EXPECT_EQ(npc.soundsVolume.alertVolume, 0.9f);
    EXPECT_EQ(npc.Clips()->State("walk")->speed, 2.0f);
    EXPECT_EQ(npc.shootrange, 4.0f);
    EXPECT_EQ(npc.generalParameters.healthPoints, 40.0f);

    for (const char* hostileOnly : {R"({"layers": {"mainTarget": 256, "secondTargets": 1024}})",
                                    R"({"navigationRanges": {"arrivalDistance": 3}})",
                                    R"({"generalParameters": {"MessageAiOnDeath": "Die"}})"}) {
        SCOPED_TRACE(hostileOnly);
        runtime.reset();
        log.Clear();
        Scene("Arena", R"({"objects": [)" + ArenaNpc(hostileOnly) + "]}");
        Start();
        EXPECT_FALSE(runtime->LoadScene("Arena"));
        EXPECT_EQ(log.Count(gloam::LogLevel::Error, kNpcType), 1);
    }
}

TEST_F(AggressiveNpcTest, SetUpAddsTheAudioSourceLastWarnsInItsOwnWordsAndIdles) {
    const std::string obstruction = "You did not assign view's obstruction layer to AI: )Monster";
    const std::string target = "You did not assign the target's unique layer for AI: Monster";
    const struct {
        const char* layers;
        std::vector<std::string> warnings;
    } cases[] = {
        {R"({"mainTarget": 256, "viewObstruction": 512})", {}},
        {R"({"mainTarget": 256})", {obstruction}},
        {R"({"viewObstruction": 512})", {target}},
        {"{}", {obstruction, target}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layers);
        runtime.reset();
        log.Clear();
        Play(ArenaNpc(std::string(R"({"layers": )") + c.layers + "}") + ", " + ArenaPlayer("[0, 0, -30]"));
        std::vector<std::string> warnings;
        for (const auto& line : log.Lines())
            if (line.level == gloam::LogLevel::Warning && line.text.rfind("You ", 0) == 0) warnings.push_back(line.text);
        EXPECT_EQ(warnings, c.warnings);
    }

    std::vector<std::string> order;
    for (const auto& component : Object("Monster").Components()) order.push_back(component->TypeName());
    EXPECT_EQ(order, (std::vector<std::string>{"CapsuleCollider", kNpcType, "NavAgent", "AudioSource"}));
    AdvancedAiEnemy& npc = Ai();
    EXPECT_TRUE(npc.isIdle);
    EXPECT_TRUE(npc.Clips()->IsPlaying("idle"));
    EXPECT_EQ(npc.Situation(), "Neutral");
}

// The last set-up step idles unconditionally: over a got-hit clip already playing (the model plays
// it by default) the aggressive NPC cross-fades to idle, where the hostile AI lets the hit play on.
TEST_F(AggressiveNpcTest, SetUpIdlesEvenOverAPlayingGotHitClip) {
    for (const bool npc : {false, true}) {
        SCOPED_TRACE(npc ? "aggressive NPC" : "hostile AI");
        runtime.reset();
        std::string creature = Creature(npc, R"({"animations": {"idleAnim": ["idle"], "gotHitAnim": ["hit"]}})");
        const std::string still = R"("playAutomatically": false,)";
        creature.replace(creature.find(still), still.size(), R"("playAutomatically": true, "clip": "hit",)");
        Play(creature + ", " + ArenaPlayer("[0, 0, -30]"));
        AdvancedAiEnemy& ai = Ai();
        EXPECT_TRUE(ai.isIdle);
        Step(18);  // past the 0.3 s cross-fade, within the 0.5 s hit
        EXPECT_EQ(ai.Clips()->IsPlaying("idle"), npc);
        EXPECT_EQ(ai.Clips()->IsPlaying("hit"), !npc);
    }
}

// Neutral, the creature never looks for the player, even in plain view: its flags of the
// activity range stay as at set-up. Made hostile, the same view is a sighting.
TEST_F(AggressiveNpcTest, ANeutralCreatureIgnoresThePlayerInPlainView) {
    Play(ArenaNpc("{}") + ", " + ArenaPlayer("[0, 0, 6]"));
    AdvancedAiEnemy& npc = Ai();
    Step(30);
    EXPECT_FALSE(npc.isaware);
    EXPECT_TRUE(npc.isExited);
    EXPECT_TRUE(npc.startSwitch);
    EXPECT_TRUE(npc.isIdle);
    EXPECT_GT(FlatDistance(npc.Agent()->Destination(), Vec3(0, 0, 6)), 1.0f);
    EXPECT_EQ(SituationsSeen(), "Neutral");

    npc.isNpc = false;
    Step(3);
    EXPECT_TRUE(npc.isaware);
    EXPECT_FALSE(npc.isExited);
    EXPECT_EQ(SituationsSeen(), "Neutral Pursuing");
}

// The player's sounds behind the creature (out of its sight sphere): neutral, it turns toward them
// while it idles and goes nowhere; hostile, it heads there, with the heard-something sound only for
// the player's own source.
TEST_F(AggressiveNpcTest, ThePlayersSoundsTurnAnIdleNeutralCreatureAndSendAHostileOneThere) {
    const struct {
        const char* name;
        bool hostile;
        bool walking;       ///< on a waypoint patrol, so not idle
        const char* where;  ///< "Player" (its own source) or "Player/Feet"
        bool turns;         ///< neutral only
        bool goes;
        bool huh;           ///< the heard-something one-shot
    } cases[] = {
        {"neutral, idle, its own source", false, false, "Player", true, false, false},
        {"neutral, idle, a child's source", false, false, "Player/Feet", true, false, false},
        {"neutral, walking", false, true, "Player", false, false, false},
        {"hostile, its own source", true, false, "Player", false, true, true},
        {"hostile, a child's source", true, false, "Player/Feet", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.reset();
        const std::string player = ArenaPlayer("[4, 0, -12]", false);
        const std::string feet = R"({"name": "Feet", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}}]})";
        const std::string patrol = c.walking ? R"(, "patrolMode": "Waypoints")" : "";
        Play(ArenaNpc(std::string(R"({"generalParameters": {"canHear": true})") + patrol + "}") + ", " +
             player.substr(0, player.size() - 1) + R"(, "children": [)" + feet + "]}" +
             (c.walking ? ", " + ArenaWaypoints({"[0, 0, 20]", "[10, 0, 20]"}) : ""));
        AdvancedAiEnemy& npc = Ai();
        npc.sounds.heardSomethingSfx = HostileArena::Sound("Huh", 0.5f);
        npc.isNpc = !c.hostile;
        Step(3);
        const float before = DegreesOffPlayer();
        const Vec3 heading = npc.Agent()->Destination();
        Sound(c.where, 1.0f);
        Step(3);
        EXPECT_EQ(npc.gosearch, c.goes);
        const Vec3 expected = c.goes ? Vec3(4, 0, -12) : heading;
        EXPECT_LT(FlatDistance(npc.Agent()->Destination(), expected), 0.01f);
        EXPECT_EQ(World().Find("One shot audio") != nullptr, c.huh);
        // A hostile creature walks there and so faces the player anyway.
        Step(40);
        if (!c.hostile) {
            EXPECT_EQ(DegreesOffPlayer() < 10.0f, c.turns) << before << " then " << DegreesOffPlayer();
        }
        EXPECT_EQ(npc.isNpc, !c.hostile);
    }
}

// A noise maker draws even a neutral creature: a Smart one walks there and searches, and stays
// neutral (a noise is no provocation). While it idles, the player's own sound ends its hearing
// with the turn toward the player, so a noise maker sounding at the same time goes unheard.
TEST_F(AggressiveNpcTest, ANeutralCreatureWalksToANoiseMakerUnlessThePlayersOwnSoundTurnsIt) {
    for (const bool playerSounds : {false, true}) {
        SCOPED_TRACE(playerSounds ? "the player's own source plays too" : "only the noise maker");
        runtime.reset();
        Play(ArenaNpc(R"({"intelligenceMode": "Smart", "generalParameters": {"canHear": true}})") + ", " +
             ArenaPlayer("[0, 0, -15]", false) + R"(, {"name": "Radio", "position": [-6, 0, -6],
                "components": [{"type": "HearAspect"}, {"type": "AudioSource", "fields": {"playOnAwake": false}}]})");
        AdvancedAiEnemy& npc = Ai();
        Step(3);
        if (playerSounds) Sound("Player", 0.5f);
        Sound("Radio", 0.5f);
        Step(2);
        EXPECT_EQ(npc.gosearch, !playerSounds);
        if (playerSounds) continue;
        EXPECT_EQ(npc.lastTargetPos, Vec3(-6, 0, -6));
        ASSERT_TRUE(StepUntil([&] { return !npc.gosearch; }, 600));
        EXPECT_LT(FlatDistance(Object("Monster").GetTransform().Position(), Vec3(-6, 0, -6)), 1.5f);
        EXPECT_TRUE(npc.isNpc);
        EXPECT_EQ(npc.Situation(), "Neutral");
    }
}

// AlertOnSight turns it hostile unless a got-hit clip plays, and never moves its home; AlertOnHit
// always does.
TEST_F(AggressiveNpcTest, AlertsTurnItHostileForGood) {
    Play(ArenaNpc(R"({"animations": {"idleAnim": ["idle"], "gotHitAnim": ["hit"]}})") + ", " +
         ArenaPlayer("[3, 0, -10]"));
    AdvancedAiEnemy& npc = Ai();
    const Vec3 home = npc.inplacelocation;
    npc.Clips()->Play("hit");
    npc.AlertOnSight();
    EXPECT_TRUE(npc.isNpc);
    EXPECT_FALSE(npc.gosearch);

    npc.Clips()->Stop("hit");
    npc.AlertOnSight();
    EXPECT_FALSE(npc.isNpc);
    EXPECT_TRUE(npc.gosearch);
    EXPECT_EQ(npc.lastTargetPos, Vec3(3, 0, -10));
    EXPECT_EQ(npc.inplacelocation, home);
    Step();
    EXPECT_LT(FlatDistance(npc.Agent()->Destination(), Vec3(3, 0, -10)), 0.3f);

    runtime.reset();
    Play(ArenaNpc("{}") + ", " + ArenaPlayer("[3, 0, -10]"));
    gloam::SceneObject& struck = World().CreateObject("Struck");
    struck.GetTransform().SetPosition({-4, 0, 2});
    Ai().AlertOnHit(struck.GetTransform());
    EXPECT_FALSE(Ai().isNpc);
    EXPECT_TRUE(Ai().alerted);
    EXPECT_EQ(Ai().lastTargetPos, Vec3(-4, 0, 2));
}

// A hostile monster sees the player and alerts the creature behind it (too far to see the player
// itself), which turns hostile, walks toward the player and, once it has the player in view, pursues.
TEST_F(AggressiveNpcTest, AHostileMonstersSightAlertMakesItHostile) {
    Play(ArenaMonster("{}", "[0, 0, 0]", "Watcher") + ", " +
         ArenaNpc(R"({"intelligenceMode": "Smart"})", "[0, 0, -11]", "Creature") + ", " + ArenaPlayer("[2, 0, 8]"));
    ASSERT_TRUE(StepUntil([&] { return Ai("Watcher").isaware; }, 20));
    Step();
    AdvancedAiEnemy& npc = Ai("Creature");
    EXPECT_FALSE(npc.isNpc);
    EXPECT_TRUE(StepUntil([&] { return npc.isaware; }, 300));
    const std::vector<std::string> changes = Changes("Creature");
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes[0], ">Neutral:set-up");
    EXPECT_EQ(changes[1], "Neutral>GoingToPoint:alerted");
    EXPECT_EQ(changes.back().substr(changes.back().find('>')), ">Pursuing:saw");
}

// The creature's per-frame step has no second-target or defender steps: a creature on the
// second-target layers in clear view takes the hostile AI off the player, and the hostile AI turns
// toward a defender that struck it; the aggressive NPC does neither.
TEST_F(AggressiveNpcTest, ItsFrameHasNoSecondTargetOrDefenderSteps) {
    for (const bool npc : {false, true}) {
        SCOPED_TRACE(npc ? "aggressive NPC" : "hostile AI");
        runtime.reset();
        Play(Creature(npc, "{}") + R"(, {"name": "Stranger", "layer": 10, "position": [0, 0, 6],
            "components": [{"type": "BoxCollider", "fields": {"center": [0, 1, 0], "size": [0.6, 2, 0.6]}}]}, )" +
             ArenaPlayer("[0, 0, -30]"));
        AdvancedAiEnemy& ai = Ai();
        ai.layers.secondTargets = 1 << 10;
        Step(3);
        EXPECT_EQ(ai.goCompanion, !npc);
        EXPECT_EQ(ai.companionGo.Get() != nullptr, !npc);


        runtime.reset();
        Play(Creature(npc, "{}") + ", " + ArenaPlayer("[0, 0, -30]"));
        AdvancedAiEnemy& struck = Ai();
        struck.dPositionn = Vec3(-8, 0, 0);
        struck.rotateUpdateFromDefender = true;
        Step(60);
        EXPECT_EQ(struck.rotateUpdateFromDefender, npc);
        EXPECT_EQ(Object("Monster").GetTransform().Forward().x < -0.8f, !npc);
    }
}

// Hostile, its patrol differs from the hostile AI's: a sighting keeps the waypoint it was walking
// to, a waypoint does not resume a stopped agent, and wandering leaves idle before the draw.
TEST_F(AggressiveNpcTest, HostileItsPatrolDiffersFromTheHostileAis) {
    for (const bool npc : {false, true}) {
        SCOPED_TRACE(npc ? "aggressive NPC" : "hostile AI");
        runtime.reset();
        Play(Creature(npc, R"({"patrolMode": "Waypoints"})") + ", " + ArenaPlayer("[0, 0, -30]") + ", " +
             ArenaWaypoints({"[0, 0, 10]", "[10, 0, 10]", "[10, 0, 0]"}));
        AdvancedAiEnemy& ai = Ai();
        ai.isNpc = false;
        ai.waypointCount = 2;
        PlayerAt({0, 0, 6});
        ASSERT_TRUE(StepUntil([&] { return ai.isaware; }, 10));
        EXPECT_EQ(ai.waypointCount, npc ? 2 : 0);

        gloam::NavAgent& agent = *ai.Agent();
        agent.Stop();
        ai.waypointSwitch = true;
        ai.PatrolWayPoint();
        EXPECT_EQ(agent.isStopped, npc);

        // A wander point off the 60 m floor is never reachable.
        ai.navigationRanges.wanderingRadius = 5000.0f;
        ai.isIdle = true;
        ai.Wandering();
        EXPECT_TRUE(ai.wanderingSwitch);
        EXPECT_EQ(ai.isIdle, !npc);
    }
}

}  // namespace
}  // namespace game_test
