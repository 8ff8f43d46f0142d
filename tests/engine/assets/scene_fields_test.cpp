// Scene files decoded through Describe, and the dump that writes every described field back out.

#include "tests/engine/assets/content_test_support.h"

#include <limits>

namespace content_test {
namespace {

using gloam::Json;

// Checks both directions of content decoding: the fixture scene "fields" is loaded and its values
// are read from the live objects, then the same scene is compared as a JSON dump. The dump is next
// turned back into a scene file, whose own dump must be equal, so what is written can also be
// read. A last table writes one field at a time in an unusual form and compares what the dump
// gives for it. Types are registered before each test, ahead of the runtime that decodes them.
class SceneFields : public ::testing::Test {
protected:
    void SetUp() override { RegisterTypes(); }
};

// Two rotations are the same when their quaternions agree up to sign.
void ExpectSameRotation(gloam::Quat actual, gloam::Quat expected) {
    // For unit quaternions the dot product is the cosine of half the angle between the rotations,
    // and the sign is dropped because q and -q turn the same way. The tolerance of 1e-6 allows
    // about 0.16 degrees. Both arguments must have unit length, or the product says nothing about
    // the angle.
    const float dot = std::abs(glm::dot(actual, expected));
    EXPECT_NEAR(dot, 1.0f, 1e-6f) << "got [" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w
                                  << "]";
}

TEST_F(SceneFields, EveryFieldKindIsDecodedFromTheFile) {
    gloam::Runtime runtime(OptionsFor(FixtureContent()));
    ASSERT_TRUE(runtime.LoadScene("fields"));
    gloam::World& world = runtime.GetWorld();

    gloam::SceneObject* probeObject = world.Find("Probe");
    gloam::SceneObject* door = world.Find("Door");
    // The ASSERT forms end the test here, since the lines below dereference these pointers.
    ASSERT_NE(probeObject, nullptr);
    ASSERT_NE(door, nullptr);
    // Inactive objects are not found by name, so reach the anchor through the probe's reference.
    auto* probe = probeObject->GetComponent<FieldProbe>();
    ASSERT_NE(probe, nullptr);
    ASSERT_TRUE(probe->anchor);
    gloam::SceneObject& anchor = probe->anchor->Owner();
    EXPECT_EQ(anchor.Name(), "Anchor");
    EXPECT_FALSE(anchor.ActiveSelf());

    EXPECT_EQ(probeObject->Tag(), "Finder");
    EXPECT_EQ(probeObject->Layer(), 8);
    EXPECT_EQ(world.LayerName(8), "Props");
    EXPECT_EQ(runtime.GetContent().SceneSettings(), Json({{"ambience", "drips"}}));
    const gloam::Transform& t = probeObject->GetTransform();
    EXPECT_EQ(t.LocalPosition(), gloam::Vec3(1, 2, 3));
    EXPECT_EQ(t.LocalScale(), gloam::Vec3(2, 2, 2));
    ExpectSameRotation(t.LocalRotation(), gloam::AngleAxis(90.0f, gloam::kUp));

    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->count, -7);
    // Too large for 32 bits, so a field decoded through an int would show.
    EXPECT_EQ(probe->big, 9000000000LL);
    EXPECT_EQ(probe->ratio, 0.1f);
    // Compared as a double: a value that had passed through a float would be about 0.10000000149
    // and fail, while ratio above must equal the float 0.1f.
    EXPECT_EQ(probe->precise, 0.1);
    EXPECT_EQ(probe->label, "north wing");
    EXPECT_EQ(probe->uv, gloam::Vec2(0.5f, 0.25f));
    EXPECT_EQ(probe->offset, gloam::Vec3(1.0f, -2.0f, 3.5f));
    // [x, y, z, w]: the rotation about Z whose half-angle has cosine 0.8.
    ExpectSameRotation(probe->turn, gloam::Quat(0.8f, 0.0f, 0.0f, 0.6f));
    ExpectSameRotation(probe->tilt, gloam::AngleAxis(90.0f, gloam::kRight));
    EXPECT_EQ(probe->tint, (gloam::Color{1.0f, 0.5f, 0.25f, 0.75f}));
    EXPECT_EQ(probe->glow, (gloam::Color{1.0f, 128.0f / 255.0f, 0.0f, 1.0f}));
    EXPECT_EQ(probe->mood, Mood::Uneasy);

    // Two components of one type sit on the same object. The references must tell them apart by
    // their order, so the pointers are compared rather than the values.
    auto doors = door->GetComponents<DoorUse>();
    ASSERT_EQ(doors.size(), 2u);
    EXPECT_EQ(probe->target.Get(), door);
    EXPECT_EQ(probe->door.Get(), doors[0]);
    EXPECT_EQ(probe->secondDoor.Get(), doors[1]);
    EXPECT_EQ(doors[0]->UseDisabledTime, 2.5f);
    EXPECT_TRUE(doors[1]->open);

    ASSERT_TRUE(probe->settings);
    EXPECT_EQ(probe->settings->title, "Lamp");
    // Compares addresses: the field must point at the world's own asset, not at a second copy of
    // it.
    EXPECT_EQ(probe->settings.Get(), world.FindAsset("lamp_settings"));
    ASSERT_TRUE(probe->settings->fallback);
    EXPECT_EQ(probe->settings->fallback->title, "Spare");
    EXPECT_EQ(probe->spawn.name, "crate");

    // An empty reference keeps its place in the list, so the size is 3 and not 2.
    ASSERT_EQ(probe->targets.size(), 3u);
    EXPECT_EQ(probe->targets[0].Get(), door);
    EXPECT_EQ(probe->targets[1].Get(), &anchor);
    EXPECT_FALSE(probe->targets[2]);
    EXPECT_EQ(probe->weights, (std::vector<float>{1.0f, 2.5f}));
    EXPECT_EQ(probe->scores, (std::map<std::string, std::int32_t>{{"a", 1}, {"b", -2}}));
    // The size is checked first because [] on a std::map inserts a missing key: without it, an
    // absent "nowhere" would be created here and pass as an empty reference.
    ASSERT_EQ(probe->named.size(), 2u);
    EXPECT_EQ(probe->named["exit"].Get(), door);
    EXPECT_FALSE(probe->named["nowhere"]);

    EXPECT_EQ(probe->patrol.speed, 2.5f);
    EXPECT_EQ(probe->patrol.points, (std::vector<gloam::Vec3>{{0, 0, 0}, {1, 0, 1}}));
    EXPECT_EQ(probe->patrol.mood, Mood::Terrified);
    ASSERT_EQ(probe->patrols.size(), 2u);
    // Fields a record does not name keep their defaults.
    EXPECT_EQ(probe->patrols[0].speed, 4.0f);
    EXPECT_EQ(probe->patrols[0].mood, Mood::Calm);
    EXPECT_EQ(probe->patrols[1].speed, 1.0f);
    EXPECT_EQ(probe->patrols[1].mood, Mood::Uneasy);

    ASSERT_EQ(anchor.GetTransform().ChildCount(), 1);
    gloam::SceneObject& hinge = anchor.GetTransform().Child(0)->Owner();
    EXPECT_EQ(hinge.Name(), "Hinge");
    ASSERT_NE(hinge.GetComponent<DoorUse>(), nullptr);
    EXPECT_FALSE(hinge.GetComponent<DoorUse>()->Enabled());
}

TEST_F(SceneFields, DumpWritesEveryFieldInItsCanonicalForm) {
    gloam::Runtime runtime(OptionsFor(FixtureContent()));
    ASSERT_TRUE(runtime.LoadScene("fields"));
    const Json dump = DumpWorld(runtime.GetWorld());

    EXPECT_EQ(dump["scene"], Json({{"name", "fields"}, {"buildIndex", 2}}));
    const Json probe = FindDumped(dump["objects"], "Probe");
    const Json door = FindDumped(dump["objects"], "Door");
    const Json anchor = FindDumped(dump["objects"], "Anchor");
    // FindDumped gives null for a name it does not find. The test stops here because [] with a
    // missing key on a const Json is undefined.
    ASSERT_FALSE(probe.is_null());
    ASSERT_FALSE(door.is_null());
    ASSERT_FALSE(anchor.is_null());
    EXPECT_EQ(anchor["active"], false);
    EXPECT_EQ(anchor["activeInHierarchy"], false);
    // Hinge hangs under the inactive Anchor, so it cannot be active in the hierarchy, whatever its
    // own flag says.
    EXPECT_EQ(FindDumped(dump["objects"], "Hinge")["activeInHierarchy"], false);
    EXPECT_EQ(probe["layer"], 8);
    EXPECT_EQ(probe["localPosition"], Json::parse("[1, 2, 3]"));

    // Ids are taken from the dump, not written as numbers, so the reference checks below do not
    // depend on how the world numbers its objects.
    const Json doorId = door["id"];
    const Json anchorId = anchor["id"];
    const Json& f = probe["components"][0]["fields"];
    EXPECT_EQ(probe["components"][0]["type"], "FieldProbe");
    EXPECT_EQ(f["flag"], true);
    EXPECT_EQ(f["count"], -7);
    EXPECT_EQ(f["big"], 9000000000LL);
    // Floats are written with the fewest digits that read back as the same float.
    EXPECT_EQ(f["ratio"].dump(), "0.1");
    EXPECT_EQ(f["precise"].dump(), "0.1");
    EXPECT_EQ(f["label"], "north wing");
    EXPECT_EQ(f["uv"], Json::parse("[0.5, 0.25]"));
    EXPECT_EQ(f["offset"], Json::parse("[1, -2, 3.5]"));
    ASSERT_EQ(f["turn"].size(), 4u);  // quaternions as [x, y, z, w]
    EXPECT_EQ(f["turn"][0], 0);
    EXPECT_EQ(f["turn"][1], 0);
    EXPECT_NEAR(f["turn"][2].get<double>(), 0.6, 1e-6);
    EXPECT_NEAR(f["turn"][3].get<double>(), 0.8, 1e-6);
    ASSERT_EQ(f["tilt"].size(), 4u);  // Euler angles in the file, a quaternion in the dump
    // A turn of 90 degrees about X has a half-angle of 45 degrees, whose sine (x) and cosine (w)
    // are both the square root of 0.5, about 0.7071.
    EXPECT_NEAR(f["tilt"][0].get<double>(), std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(f["tilt"][3].get<double>(), std::sqrt(0.5), 1e-6);
    EXPECT_EQ(f["tint"], Json::parse("[1, 0.5, 0.25, 0.75]"));
    // Json compares numbers by value, so the integer 1 matches a dumped 1.0. FloatJson is needed
    // for 128/255, whose shortest float digits differ from those of the double.
    EXPECT_EQ(f["glow"], Json::array({1, gloam::FloatJson(128.0f / 255.0f), 0, 1}));
    EXPECT_EQ(f["mood"], "Uneasy");
    EXPECT_EQ(f["target"], doorId);
    EXPECT_EQ(f["anchor"], anchorId);
    EXPECT_EQ(f["door"], Json({{"object", doorId}, {"type", "DoorUse"}}));
    // The index is written only for the second door; the reference to the first one above has no
    // such key.
    EXPECT_EQ(f["secondDoor"], Json({{"object", doorId}, {"type", "DoorUse"}, {"index", 1}}));
    EXPECT_EQ(f["settings"], "lamp_settings");
    EXPECT_EQ(f["spawn"], "crate");
    EXPECT_EQ(f["targets"], Json::array({doorId, anchorId, nullptr}));
    EXPECT_EQ(f["weights"], Json::parse("[1, 2.5]"));
    EXPECT_EQ(f["scores"], Json::parse(R"({"a": 1, "b": -2})"));
    EXPECT_EQ(f["named"], Json({{"exit", doorId}, {"nowhere", nullptr}}));
    EXPECT_EQ(f["patrol"], Json::parse(R"({"speed": 2.5, "points": [[0, 0, 0], [1, 0, 1]], "mood": "Terrified"})"));
    // Defaults are written out too: the first record gets its speed of 4 and an empty list of
    // points.
    EXPECT_EQ(f["patrols"], Json::parse(R"([{"speed": 4, "points": [], "mood": "Calm"},
                                            {"speed": 1, "points": [], "mood": "Uneasy"}])"));

    // Every loaded data asset is dumped, including one only another asset refers to.
    EXPECT_EQ(DumpedAsset(dump, "lamp_settings"),
              Json::parse(R"({"name": "lamp_settings", "type": "ProbeSettings",
                              "fields": {"title": "Lamp", "visits": 0, "fallback": "spare_settings"}})"));
    EXPECT_EQ(DumpedAsset(dump, "spare_settings")["fields"]["title"], "Spare");
    // An asset of the fixture content that nothing in this scene refers to, so it is not loaded
    // and the lookup gives null.
    EXPECT_TRUE(DumpedAsset(dump, "heavy").is_null());
}

// A dumped object written back in the scene file's own keys.
Json SceneEntryOf(const Json& dumped) {
    // The keys are picked one by one because the loader refuses keys it does not know, such as
    // activeInHierarchy. The id must come along, since references inside the component fields name
    // their objects by it.
    Json entry = {{"id", dumped["id"]},
                  {"name", dumped["name"]},
                  {"tag", dumped["tag"]},
                  {"layer", dumped["layer"]},
                  {"active", dumped["active"]},
                  {"position", dumped["localPosition"]},
                  {"rotation", dumped["localRotation"]},
                  {"scale", dumped["localScale"]}};
    // Copied unchanged, which works only as long as the dump writes components and references in
    // the form that the scene loader reads.
    entry["components"] = dumped["components"];
    entry["children"] = Json::array();
    // Children are converted in order by the same function, so siblings keep their places; an
    // object without children ends the recursion.
    for (const auto& child : dumped["children"]) entry["children"].push_back(SceneEntryOf(child));
    return entry;
}

TEST_F(SceneFields, ADumpReadBackAsASceneGivesTheSameDump) {
    Json first;
    {
        // The block destroys this runtime before the second one is made; only the Json copy
        // outlives it.
        gloam::Runtime runtime(OptionsFor(FixtureContent()));
        ASSERT_TRUE(runtime.LoadScene("fields"));
        first = DumpWorld(runtime.GetWorld());
    }
    ContentCopy content("roundtrip");
    // The layer name is given by hand, as the dumped objects carry only the layer number.
    Json scene = {{"layers", {{"8", "Props"}}}, {"objects", Json::array()}};
    for (const auto& o : first["objects"]) scene["objects"].push_back(SceneEntryOf(o));
    content.Write("scenes/again.json", scene.dump(2));

    gloam::Runtime runtime(OptionsFor(content.Path()));
    ASSERT_TRUE(runtime.LoadScene("again"));
    const Json second = DumpWorld(runtime.GetWorld());
    // A fresh world numbers its objects the same way, so the ids written as references still match.
    EXPECT_EQ(second["objects"], first["objects"]);
    // The scene files hold only asset names, so equal assets mean that both loads reached the same
    // files through their references. The "scene" entry is left out, because the two scenes have
    // different names.
    EXPECT_EQ(second["assets"], first["assets"]);
}

TEST_F(SceneFields, AlternativeValueFormsDecodeToTheSameValue) {
    struct Case {
        const char* field;
        // JSON text pasted into the scene as it stands, so a string value needs its own quotes.
        const char* value;
        Json dumped;
    };
    // In "#00000080" the last two digits are the alpha, 0x80 or 128 of 255; with six digits alpha
    // is 1. The largest float is accepted, the edge of the range that 1e39 oversteps. For the long
    // quaternion, 3e38 squared is about 9e76, which overflows a float, yet the result must still
    // be two equal parts of about 0.7071. The 64-bit minimum comes from numeric_limits because C++
    // cannot write it as one literal.
    const Case cases[] = {
        {"tint", "[0.5, 0.25, 0]", Json::parse("[0.5, 0.25, 0, 1]")},  // alpha defaults to 1
        {"glow", "\"#00000080\"", Json::array({0, 0, 0, gloam::FloatJson(128.0f / 255.0f)})},
        {"glow", "\"#FFffFF\"", Json::parse("[1, 1, 1, 1]")},
        {"turn", "[0, 0, 0, 2]", Json::parse("[0, 0, 0, 1]")},  // [x, y, z, w] is normalised
        {"count", "-2147483648", -2147483648LL},
        {"big", "-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"ratio", "3", 3},  // an integer is a number
        {"ratio", "3.4028235e38", gloam::FloatJson(std::numeric_limits<float>::max())},
        {"turn", "[3e38, 3e38, 0, 0]",  // too long for a float length, not for the rotation
         Json::array({gloam::FloatJson(std::sqrt(0.5f)), gloam::FloatJson(std::sqrt(0.5f)), 0, 0})},
        {"ratio", "\"Infinity\"", "Infinity"},  // values JSON has no number for read back as written
        {"precise", "\"-Infinity\"", "-Infinity"},
        {"offset", "[\"NaN\", 1, 2]", Json::parse(R"(["NaN", 1, 2])")},
        {"target", "null", nullptr},
        {"spawn", "null", nullptr},
        {"door", "null", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value);
        // Declared before the runtime, so that the files outlive the runtime that reads them.
        ContentCopy content("forms");
        // For the field ratio and the value 3 the text ends in "fields": {"ratio": 3}}]}]}. The
        // raw string already holds the quote that opens the field's name.
        content.Write("scenes/x.json", std::string(R"({"objects": [{"name": "P", "components": [
            {"type": "FieldProbe", "fields": {")") + c.field + "\": " + c.value + "}}]}]}");
        gloam::Runtime runtime(OptionsFor(content.Path()));
        ASSERT_TRUE(runtime.LoadScene("x"));
        // A copy, not a reference: the dump is a temporary that is gone at the end of this
        // statement. The scene has one object with one component, hence both zeros.
        const Json dumped = DumpWorld(runtime.GetWorld())["objects"][0]["components"][0]["fields"][c.field];
        EXPECT_EQ(dumped, c.dumped);
    }
}

}  // namespace
}  // namespace content_test
