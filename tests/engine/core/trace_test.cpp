// The world's trace: records kept for tests, JSON lines written for runs, nothing while it is off.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/engine/core/core_test_support.h"

namespace {

using namespace gloam;

// Opens its own stream on the file, so it sees just what the trace has already flushed. A file
// that can't be opened gives an empty string, not an error, and the comparison in the test then
// fails.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class TraceTest : public gloam::test::CoreTest {
protected:
    // The running test's name is part of the file name, so two tests that share the temporary
    // folder don't write over each other's trace.
    std::filesystem::path TraceFile() const {
        return std::filesystem::path(::testing::TempDir()) /
               ("gloam-trace-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".jsonl");
    }
};

TEST_F(TraceTest, OffUntilAskedAndThenRecordsEachChangeAtItsFrame) {
    SceneObject& monster = Make("Monster");
    TraceLog& trace = world.Trace();
    EXPECT_FALSE(trace.Enabled());
    trace.Record(monster, "Patrolling", "Pursuing", "saw");
    EXPECT_TRUE(trace.Records().empty()) << "a trace that is off keeps nothing";

    // Turning the trace on doesn't bring back the record made while it was off: two more follow,
    // and the size checked below is 2, not 3.
    trace.Keep(true);
    EXPECT_TRUE(trace.Enabled());
    Step(3);
    trace.Record(monster, "Patrolling", "Pursuing", "saw");
    // Frames count from the start of the world, not from the last record: 3 steps and then 2 more
    // put the second record at frame 5.
    Step(2);
    trace.Record(monster, "Pursuing", "GoingToPoint", "lost");
    ASSERT_EQ(trace.Records().size(), 2u);
    const TraceRecord& first = trace.Records()[0];
    EXPECT_EQ(first.frame, 3);
    EXPECT_EQ(first.object, "Monster");
    EXPECT_EQ(first.from, "Patrolling");
    EXPECT_EQ(first.to, "Pursuing");
    EXPECT_EQ(first.cause, "saw");
    EXPECT_EQ(trace.Records()[1].frame, 5);
    EXPECT_EQ(trace.Records()[1].cause, "lost");

    trace.Keep(false);
    EXPECT_FALSE(trace.Enabled());
    EXPECT_TRUE(trace.Records().empty());
}

TEST_F(TraceTest, WritesOneFlushedJsonLinePerRecord) {
    // A name that needs escaping still gives one valid line.
    SceneObject& monster = Make("Monster \"B\"\\2");
    const std::filesystem::path file = TraceFile();
    world.Trace().WriteTo(file.string());
    ASSERT_TRUE(world.Trace().Enabled());
    Step(120);
    world.Trace().Record(monster, "Patrolling", "Pursuing", "saw");
    // Readable before the trace is closed: a run that crashes keeps what it traced.
    EXPECT_EQ(ReadAll(file),
              "{\"frame\":120,\"object\":\"Monster \\\"B\\\"\\\\2\",\"from\":\"Patrolling\",\"to\":\"Pursuing\","
              "\"cause\":\"saw\"}\n");
    // The second record must be added after the first, which stays in the file: both lines are
    // parsed below, and each has to be valid JSON by itself.
    world.Trace().Record(monster, "Pursuing", "Scanning", "arrived");
    std::istringstream lines(ReadAll(file));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        const auto json = nlohmann::json::parse(line);
        EXPECT_EQ(json["object"], "Monster \"B\"\\2");
        ++count;
    }
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(world.Trace().Records().empty()) << "writing a file keeps nothing in memory";

    // An empty path ends the writing and leaves the trace off, since Keep was not called here
    // either.
    world.Trace().WriteTo("");
    EXPECT_FALSE(world.Trace().Enabled());
    world.Trace().Record(monster, "Scanning", "Patrolling", "scanned");
    // The file still holds its two lines: ending the trace doesn't empty it, and the record made
    // afterwards isn't added.
    const std::string after = ReadAll(file);
    EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), count) << after;
    std::filesystem::remove(file);
}

TEST_F(TraceTest, AFileThatCannotBeWrittenIsOneErrorAndNoTrace) {
    // Opening a file for writing doesn't create missing folders, so the missing parent is what
    // makes this path fail.
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "no-such-folder" / "t.jsonl";
    world.Trace().WriteTo(file.string());
    EXPECT_FALSE(world.Trace().Enabled());
    // The message carries the full path and is logged once, when WriteTo is called.
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot write the trace file " + file.string()), 1);
}

}  // namespace
