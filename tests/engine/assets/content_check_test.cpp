// The content check: a small content folder seeded with one mistake of each kind, each reported as
// one load-error line naming the file, the line, the object, the component and the field; names that
// resolve, empty names and tags that only another file carries are not reported.

#include "engine/assets/content_check.h"

#include "app/cli.h"
#include "engine/animation/animation_controller.h"
#include "engine/core/scene_event.h"
#include "tests/engine/assets/content_test_support.h"

namespace content_test {
namespace {

// Clips to idle with, kept in a record as the AI parameter groups are: they play on the clip player
// of the creature's object or of a child (its model).
struct IdleGroup {
    // Reported with its index, so the misspelt second entry of Monster comes out as
    // animgroup.idleClips[1]; the empty third entry must stay silent.
    std::vector<std::string> idleClips;

    void Describe(gloam::Schema& s) {
        s.Field("idleClips", idleClips);
        // No clip player is passed here, unlike for attackClip, so the lookup starts from the
        // component that holds the record. For Monster, which has no player of its own, it ends at
        // the child "Model".
        s.ReachesClip({"idleClips", idleClips});
    }
};

// Reaches one name of each kind through its fields.
class Creature : public gloam::Component {
public:
    // The member names passed to Field become part of the expected messages, as in
    // Creature.animgroup.idleClips[1], so renaming one means changing the JSON and the expected
    // lines too.
    IdleGroup animgroup;
    std::string attackClip;  ///< on the weapon's clip player
    gloam::Ref<gloam::SceneObject> weapon;
    std::string doorState;   ///< on the door's controller
    gloam::Ref<gloam::AnimationController> door;
    std::string preyTag;
    std::string onTimeout;   ///< one of its methods, called later
    std::string behaviour;   ///< one of its routines
    std::string hitMessage;  ///< sent with a float
    std::string nextScene;

    // Field ties a member to its JSON key, the Reaches calls say what the text in a member has to
    // resolve to, and Method, Routine and Message publish the names that such texts can resolve
    // to. Creature does both sides, so its own onTimeout and behaviour can be checked against Wake
    // and Prowl.
    void Describe(gloam::Schema& s) override {
        s.Field("animgroup", animgroup);
        s.Field("attackClip", attackClip);
        s.Field("weapon", weapon);
        s.Field("doorState", doorState);
        s.Field("door", door);
        s.Field("preyTag", preyTag);
        s.Field("onTimeout", onTimeout);
        s.Field("behaviour", behaviour);
        s.Field("hitMessage", hitMessage);
        s.Field("nextScene", nextScene);
        // The second argument moves the lookup to the referenced object: "Swnig" is reported
        // against the player of "Weapon", although Monster has a nearer one on its child "Model".
        s.ReachesClip({"attackClip", attackClip}, weapon);
        s.ReachesState({"doorState", doorState}, door);
        s.ReachesTag({"preyTag", preyTag});
        s.ReachesMethod({"onTimeout", onTimeout});
        s.ReachesRoutine({"behaviour", behaviour});
        // The kind of argument is part of the match. Float agrees with Hurt(float), so Hunter's
        // "Hurt" resolves, while "Hurtt" in Monster fails on the name alone.
        s.ReachesMessage({"hitMessage", hitMessage}, gloam::ArgKind::Float);
        s.ReachesScene({"nextScene", nextScene});
        s.Method("Wake", &Creature::Wake);
        s.Routine("Prowl", &Creature::Prowl);
        s.Message("Hurt", &Creature::Hurt);
    }
    void Wake() {}
    // The co_return is what makes this empty body a coroutine; without it the function would have
    // to return a Routine object itself.
    gloam::Routine Prowl() { co_return; }
    void Hurt(float) {}
};

// Reaches names written in its code.
class Stalker : public gloam::Component {
public:
    // With no field to point at, a problem found here is expected at the line of the component's
    // entry in the scene, and its text goes straight from "Stalker:" to the message.
    void Describe(gloam::Schema& s) override {
        s.ReachesTag("Prey");
        // Int is deliberately at odds with Creature's Hurt(float): the name is known, so the
        // expected text is the one about the argument, "with int (it takes float)", not the one
        // for an unknown message.
        s.ReachesMessage("Hurt", gloam::ArgKind::Int);
    }
};

// Designer's events: they call operations of other components by name, with the event's argument.
class Lever : public gloam::Component {
public:
    gloam::SceneEvent<> onPull;
    // The int narrows what may be called: Hunter's onTurn calling Wake, which takes nothing, is
    // accepted, whereas Shadow's onTurn calling Hurt, which takes a float, is reported.
    gloam::SceneEvent<int> onTurn;
    void Describe(gloam::Schema& s) override {
        s.Field("onPull", onPull);
        s.Field("onTurn", onTurn);
    }
};

// Gives the check a data asset that holds names, so that problems outside scenes and templates are
// covered; its messages start at the type name, with no object before it.
class ChapterList : public gloam::DataAsset {
public:
    std::vector<std::string> scenes;
    void Describe(gloam::Schema& s) override {
        s.Field("scenes", scenes);
        s.ReachesScene({"scenes", scenes});
    }
};

// The order of the objects fixes the expected indexes: Torch is objects[2], Monster objects[3],
// Shadow objects[5]. Monster holds the misspelt names and Hunter the same fields spelt correctly,
// while Shadow's bare Creature leaves all its names empty. Each mistake sits on its own line, and
// its text must not appear earlier in the scene, because LineOf takes the first match.
const char* kLair = R"({"objects": [
  {"id": "door", "name": "Door", "components": [
    {"type": "AnimationController", "fields": {"controller": "Door"}}]},
  {"id": "weapon", "name": "Weapon", "components": [
    {"type": "ClipPlayer", "fields": {"clip": "Swing", "clips": [{"name": "Swing", "length": 1}]}}]},
  {"id": "torch", "name": "Torch", "components": [
    {"type": "ClipPlayer", "fields": {"clip": "Flicker"}}]},
  {"id": "monster", "name": "Monster", "components": [
    {"type": "Creature", "fields": {
      "animgroup": {"idleClips": [
        "Idle",
        "Idel",
        ""]},
      "attackClip": "Swnig",
      "weapon": "weapon",
      "doorState": "Opn",
      "door": {"object": "door", "type": "AnimationController"},
      "preyTag": "Pray",
      "onTimeout": "Wke",
      "behaviour": "Prowel",
      "hitMessage": "Hurtt",
      "nextScene": "lair2"}}],
   "children": [{"name": "Model", "components": [
     {"type": "ClipPlayer", "fields": {"clips": [{"name": "Idle", "length": 2}]}}]}]},
  {"id": "hunter", "name": "Hunter", "tag": "Player", "components": [
    {"type": "Creature", "fields": {
      "animgroup": {"idleClips": ["Idle"]},
      "attackClip": "Swing", "weapon": "weapon",
      "doorState": "Open", "door": {"object": "door", "type": "AnimationController"},
      "preyTag": "Player", "onTimeout": "Wake", "behaviour": "Prowl", "hitMessage": "Hurt",
      "nextScene": "lair"}},
    {"type": "Lever", "fields": {
      "onPull": {"calls": [{"target": {"object": "monster", "type": "Creature"}, "method": "Wake"}]},
      "onTurn": {"calls": [{"target": {"object": "monster", "type": "Creature"}, "method": "Wake"}]}}}],
   "children": [{"name": "Model", "components": [
     {"type": "ClipPlayer", "fields": {"clips": [{"name": "Idle", "length": 2}]}}]}]},
  {"name": "Shadow", "components": [
    {"type": "Stalker"},
    {"type": "Creature"},
    {"type": "Lever", "fields": {
      "onPull": {"calls": [{"target": {"object": "monster", "type": "Creature"}, "method": "Wak"}]},
      "onTurn": {"calls": [{"target": {"object": "monster", "type": "Creature"}, "method": "Hurt"}]}}}]}
]})";

// A template names a tag that only a scene carries (not certain to be wrong) and a clip its own
// model does not have (certain).
const char* kPack = R"({"name": "Pack", "components": [
  {"type": "Creature", "fields": {
    "preyTag": "Player",
    "animgroup": {"idleClips": ["Howl"]}}}],
 "children": [{"name": "Model", "components": [
   {"type": "ClipPlayer", "fields": {"clips": [{"name": "Idle", "length": 2}]}}]}]})";

const char* kChapters = R"({"type": "ChapterList", "fields": {"scenes": [
  "lair",
  "crypt"]}})";

// The 1-based line of the first line of `text` that contains `fragment`.
int LineOf(const std::string& text, const std::string& fragment) {
    const std::size_t at = text.find(fragment);
    EXPECT_NE(at, std::string::npos) << fragment;
    // Counts the line breaks before the match. "crypt" in kChapters has two before it, giving 1 +
    // 2 = 3; a match on the first line gives 1.
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// GoogleTest builds a new fixture for each test, so each one starts from the full set of seeded
// files in a folder of its own and may rewrite them without affecting the others.
class ContentCheck : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTypes();
        auto& registry = gloam::TypeRegistry::Global();
        // The string is the "type" written in the JSON and also the prefix of the expected
        // messages, such as Creature.preyTag.
        registry.AddComponent<Creature>("Creature");
        registry.AddComponent<Stalker>("Stalker");
        registry.AddComponent<Lever>("Lever");
        registry.AddAsset<ChapterList>("ChapterList");
        // These two names decide which scene references resolve: "lair" does, while "lair2" in
        // Monster and "crypt" in the chapter list do not.
        content_.Write("build.json", R"({"scenes": ["lair", "broken"]})");
        content_.Write("scenes/lair.json", kLair);
        // A number where preyTag wants a string makes the scene fail while it is being decoded,
        // before any name in it could be looked up. The text is a single line, hence the ":1:" in
        // the expected message.
        content_.Write("scenes/broken.json",
                       R"({"objects": [{"name": "Bat", "components": [{"type": "Creature", "fields": {"preyTag": 3}}]}]})");
        content_.Write("templates/pack.json", kPack);
        // The file's stem is what the Door object's "controller" field names. Its states make
        // "Open" resolve and leave "Opn" unknown.
        content_.Write("controllers/Door.json", R"({"states": {"Closed": {}, "Open": {"length": 1}}})");
        content_.Write("assets/chapters.json", kChapters);
        content_.Write("assets/bad.json", R"({"type": "Nope"})");
    }

    // Builds a new runtime on each call, so the folder is read as it stands at that moment. With
    // no scenes given, both "lair" and "broken" are covered.
    std::vector<std::string> Check(const std::vector<std::string>& scenes = {}) {
        // The fixture's broken clip player also warns while the scene loads; that is not the check's output.
        gloam::LogCapture quiet;
        gloam::Runtime runtime(OptionsFor(content_.Path()));
        return gloam::CheckContent(runtime.GetWorld(), scenes);
    }

    // Works the line number out from kLair itself, so adding lines to the scene does not upset the
    // expected messages; `rest` starts at the object, as in objects[3] "Monster".
    static std::string Lair(const std::string& fragment, const std::string& rest) {
        return "scenes/lair.json:" + std::to_string(LineOf(kLair, fragment)) + ": " + rest;
    }

    TempFolder content_{"check"};
};

// Compares whole messages, so a change to the wording, the index path or the line number of a
// problem fails here.
TEST_F(ContentCheck, ReportsEachKindOfMistakeOnceWithFileLineObjectComponentAndField) {
    struct Row {
        // Appears in the failure output alone; the comparison uses `line`.
        const char* kind;
        std::string line;
    };
    const Row rows[] = {
        {"data asset that fails to load", R"(assets/bad.json:1: unknown data asset type "Nope")"},
        {"scene in a data asset's list",
         "assets/chapters.json:" + std::to_string(LineOf(kChapters, "crypt")) +
             R"(: ChapterList.scenes[1]: no scene "crypt" in build.json)"},
        {"scene that fails to load, reported as its load error",
         R"(scenes/broken.json:1: objects[0] "Bat": Creature.preyTag: expected a string)"},
        {"default clip of a clip player",
         Lair(R"("clip": "Flicker")", R"(objects[2] "Torch": ClipPlayer.clip: no clip "Flicker" in the clip player of "Torch")")},
        {"clip in a list of a nested record, on a child's clip player",
         Lair(R"("Idel")", R"(objects[3] "Monster": Creature.animgroup.idleClips[1]: no clip "Idel" in the clip player of "Model")")},
        {"clip on the clip player of a reference",
         Lair(R"("Swnig")", R"(objects[3] "Monster": Creature.attackClip: no clip "Swnig" in the clip player of "Weapon")")},
        {"state of a referenced controller",
         Lair(R"("Opn")", R"(objects[3] "Monster": Creature.doorState: no state "Opn" in the animation controller of "Door")")},
        {"tag from a field", Lair(R"("Pray")", R"(objects[3] "Monster": Creature.preyTag: no object carries the tag "Pray")")},
        {"own method", Lair(R"("Wke")", R"(objects[3] "Monster": Creature.onTimeout: Creature has no method "Wke")")},
        {"own routine", Lair(R"("Prowel")", R"(objects[3] "Monster": Creature.behaviour: Creature has no routine "Prowel")")},
        {"message nobody answers",
         Lair(R"("Hurtt")", R"(objects[3] "Monster": Creature.hitMessage: no component type answers the message "Hurtt")")},
        {"scene outside the build list",
         Lair(R"("lair2")", R"(objects[3] "Monster": Creature.nextScene: no scene "lair2" in build.json)")},
        {"tag written in code, at the component's line",
         Lair(R"({"type": "Stalker"})", R"(objects[5] "Shadow": Stalker: no object carries the tag "Prey")")},
        {"message answered with another argument",
         Lair(R"({"type": "Stalker"})",
              R"(objects[5] "Shadow": Stalker: no component type answers the message "Hurt" with int (it takes float))")},
        {"designer's event calling a missing operation",
         Lair(R"("method": "Wak")",
              R"(objects[5] "Shadow": Lever.onPull.calls[0].method: Creature on "Monster" has no operation "Wak" taking no argument)")},
        {"designer's event calling a message that takes another argument",
         Lair(R"("method": "Hurt")",
              R"(objects[5] "Shadow": Lever.onTurn.calls[0].method: Creature on "Monster" has no operation "Hurt" taking int)")},
        {"clip inside a template, checked on its own",
         "templates/pack.json:" + std::to_string(LineOf(kPack, "Howl")) +
             R"(: root "Pack": Creature.animgroup.idleClips[0]: no clip "Howl" in the clip player of "Model")"},
    };
    // The rows may stand in any order, since each is counted over the whole result. Two of them
    // share the Stalker's line number and differ in their text.
    const std::vector<std::string> problems = Check();
    for (const Row& row : rows)
        EXPECT_EQ(std::count(problems.begin(), problems.end(), row.line), 1) << row.kind << "\n  " << row.line;
    // Nothing else: the names that resolve, the empty ones and the template's tag are not reported.
    std::string all;
    for (const std::string& p : problems) all += "\n  " + p;
    // Each row was found exactly once and the rows all differ, so an equal size leaves no room for
    // an unexpected problem.
    EXPECT_EQ(problems.size(), std::size(rows)) << all;
    // Compares just the part before the first colon, the file path: assets/bad.json,
    // assets/chapters.json, scenes/broken.json and so on. Problems of one file count as equal, so
    // their order among themselves is left open.
    EXPECT_TRUE(std::is_sorted(problems.begin(), problems.end(), [](const std::string& a, const std::string& b) {
        return a.substr(0, a.find(':')) < b.substr(0, b.find(':'));
    })) << all;
}

// Leaving out "lair" must silence its many mistakes, while the faulty assets and the template,
// which were not asked for, still show up.
TEST_F(ContentCheck, ChecksOnlyTheScenesNamedButEveryTemplateAndAsset) {
    const std::vector<std::string> problems = Check({"broken"});
    std::vector<std::string> files;
    for (const std::string& p : problems) files.push_back(p.substr(0, p.find(':')));
    // std::unique drops neighbouring repeats only, which is enough when the problems are grouped
    // by file. If a file's problems were split up by another's, it would stay in the list twice
    // and the comparison would fail.
    files.erase(std::unique(files.begin(), files.end()), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"assets/bad.json", "assets/chapters.json", "scenes/broken.json",
                                               "templates/pack.json"}));
}

TEST_F(ContentCheck, CommandPrintsTheProblemsAndFailsOnlyWhenThereAreAny) {
    // Runs the command in this process and hands back its exit status, with its standard output in
    // `out`.
    auto run = [&](std::vector<std::string> args, std::string& out) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = gloam::app::Main(args);
        out = testing::internal::GetCapturedStdout();
        // The text is dropped, but the call is needed: it ends the capture, and GoogleTest refuses
        // to start a second one while the first is still open, as the next run would.
        testing::internal::GetCapturedStderr();
        return status;
    };
    std::string out;
    EXPECT_EQ(run({"gloam", "check", "--content", content_.Path().string(), "broken"}, out), 1);
    // The line break is a separate ordinary literal because a raw string would keep the backslash
    // and the n as two characters. It makes sure that the message ends there.
    EXPECT_NE(out.find(R"(scenes/broken.json:1: objects[0] "Bat": Creature.preyTag: expected a string)" "\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("scenes/lair.json"), std::string::npos) << out;

    // Mended, the same folder passes.
    fs::remove(content_.Path() / "assets/bad.json");
    content_.Write("assets/chapters.json", R"({"type": "ChapterList", "fields": {"scenes": ["lair"]}})");
    content_.Write("templates/pack.json", R"({"name": "Pack"})");
    // The file scenes/broken.json stays in the folder, still with its bad preyTag. The run below
    // names no scene and must pass, so it depends on the default following this list and not the
    // folder.
    content_.Write("build.json", R"({"scenes": ["lair"]})");
    // The object carries the very tag its Creature looks for, and Wake is one of Creature's
    // methods. The fields left out stay empty and so raise nothing.
    content_.Write("scenes/lair.json", R"({"objects": [{"name": "Hunter", "tag": "Player", "components": [
        {"type": "Creature", "fields": {"preyTag": "Player", "onTimeout": "Wake"}}]}]})");
    EXPECT_EQ(run({"gloam", "check", "--content", content_.Path().string()}, out), 0) << out;
}

// No content of the game lands with a name that does not resolve.
TEST(GameContentCheck, EverySceneTemplateAndAssetOfTheGameResolves) {
    // Filled in by hand because OptionsFor turns the boot hooks off to keep the game's start-up
    // away from the fixture content; here the content is the game's own.
    gloam::RuntimeOptions options;
    options.contentDir = GLOAM_SOURCE_CONTENT;
    gloam::Runtime runtime(options);
    runtime.Boot();
    std::vector<std::string> scenes;
    // Takes the scenes from the folder instead of build.json, so one that is not in the build list
    // is checked as well. The stem is the scene's name: lair.json gives "lair".
    for (const auto& entry : fs::directory_iterator(fs::path(GLOAM_SOURCE_CONTENT) / "scenes"))
        if (entry.path().extension() == ".json") scenes.push_back(entry.path().stem().string());
    // Stops the test here, since an empty list would make CheckContent fall back to its default
    // choice of scenes and the result could pass without covering the folder.
    ASSERT_FALSE(scenes.empty());
    std::string all;
    for (const std::string& p : gloam::CheckContent(runtime.GetWorld(), scenes)) all += "\n  " + p;
    // Joining the problems first lets a single failure print all of them; with none, the text
    // stays empty.
    EXPECT_EQ(all, "");
}

}  // namespace
}  // namespace content_test
