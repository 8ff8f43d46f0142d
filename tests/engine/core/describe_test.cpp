// Finding a described field by its dotted path, the way animation tracks reach any field.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/core/describe.h"

namespace {

using namespace gloam;

struct Gait {
    float speed = 1.0f;
    std::vector<Vec3> points;
    void Describe(Schema& s) {
        s.Field("speed", speed);
        s.Field("points", points);
    }
};

struct Rig {
    bool CutStart = false;
    Gait gait;
    std::map<std::string, float> volumes;
    void Describe(Schema& s) {
        s.Field("CutStart", CutStart);
        s.Field("gait", gait);
        s.Field("volumes", volumes);
    }
};

TEST(Describe, FieldsAreFoundByDottedPath) {
    Rig rig;
    rig.gait.points = {{1, 2, 3}, {4, 5, 6}};
    rig.volumes["steps"] = 0.5f;
    // Captures the rig by reference, so the fields found are those of this rig and not of a copy.
    auto describe = [&](Schema& s) { rig.Describe(s); };

    FieldRef f;
    ASSERT_TRUE(FindFieldByPath(describe, "CutStart", f));
    f.As<bool>() = true;
    EXPECT_TRUE(rig.CutStart);
    ASSERT_TRUE(FindFieldByPath(describe, "gait.speed", f));
    // Comparing addresses proves that the path leads to the field itself; an equal value would
    // not.
    EXPECT_EQ(&f.As<float>(), &rig.gait.speed);
    // A number in the path is a zero-based index into the vector, so 1 is the second point.
    ASSERT_TRUE(FindFieldByPath(describe, "gait.points.1", f));
    EXPECT_EQ(f.As<Vec3>(), Vec3(4, 5, 6));
    ASSERT_TRUE(FindFieldByPath(describe, "volumes.steps", f));
    EXPECT_EQ(&f.As<float>(), &rig.volumes["steps"]);

    // The paths fail in different ways: empty, unknown name, unknown nested name, index past the
    // two points, index that is no number, absent map key, and a step below a plain bool.
    for (const char* missing : {"", "nothing", "gait.pace", "gait.points.2", "gait.points.x", "volumes.wind",
                                "CutStart.more"})
        EXPECT_FALSE(FindFieldByPath(describe, missing, f)) << missing;
    EXPECT_EQ(rig.volumes.size(), 1u) << "looking up a missing key adds nothing";
}

}  // namespace
