#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/preferences.h"

namespace {

namespace fs = std::filesystem;
using gloam::LogCapture;
using gloam::LogLevel;
using gloam::PreferenceStore;

class PreferenceFile : public ::testing::Test {
protected:
    PreferenceFile() {
        folder = fs::path(::testing::TempDir()) / ("gloam-prefs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        file = folder / PreferenceStore::kFileName;
    }
    ~PreferenceFile() override { fs::remove_all(folder); }

    void Write(const fs::path& path, const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
        return names;
    }
    int FilesInFolder() const {
        int n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
        return n;
    }

    fs::path folder;
    fs::path file;
};

TEST_F(PreferenceFile, ValuesSurviveSaveAndReloadWithTheirTypes) {
    {
        PreferenceStore store(file);
        store.SetInt("XRes", 1280);
        store.SetFloat("Volume", 0.35f);
        store.SetString("DefaultScreenResolution", "1280x720");
        store.SetInt("Gone", 1);
        store.DeleteKey("Gone");
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore again(file);
    EXPECT_EQ(again.GetInt("XRes"), 1280);
    EXPECT_EQ(again.GetFloat("Volume"), 0.35f);
    EXPECT_EQ(again.GetString("DefaultScreenResolution"), "1280x720");
    EXPECT_FALSE(again.HasKey("Gone"));
    // A key read as another type gives the default; setting it again with another type replaces it.
    EXPECT_EQ(again.GetInt("DefaultScreenResolution", -1), -1);
    again.SetString("XRes", "wide");
    EXPECT_EQ(again.GetInt("XRes", 7), 7);
    EXPECT_EQ(again.GetString("XRes"), "wide");
    // No temporary file is left beside it.
    EXPECT_EQ(FilesInFolder(), 1);
}

TEST_F(PreferenceFile, AMissingFileIsAnEmptyStoreWithoutWarning) {
    LogCapture log;
    PreferenceStore store(folder / "not-yet" / PreferenceStore::kFileName);
    EXPECT_FALSE(store.HasKey("XRes"));
    EXPECT_EQ(store.GetInt("XRes", 640), 640);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    // The first save makes the folder.
    store.SetInt("XRes", 800);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PreferenceStore(store.File()).GetInt("XRes"), 800);
}

TEST_F(PreferenceFile, ABrokenFileGivesOneWarningTheDefaultsAndIsSetAsideNotOverwritten) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"not JSON", "{\"XRes\": {\"int\": 12"},
        {"not an object", "[1, 2]"},
        {"entry of no known type", "{\"XRes\": {\"long\": 12}}"},
        {"value of the wrong type", "{\"XRes\": {\"int\": \"wide\"}}"},
        {"int out of range", "{\"XRes\": {\"int\": 99999999999}}"},
        {"float out of range", "{\"XRes\": {\"float\": 1e300}}"},
    };
    for (const auto& c : cases) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        Write(file, c.text);
        LogCapture log;
        PreferenceStore store(file);
        EXPECT_FALSE(store.HasKey("XRes")) << c.name;
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << c.name;
        EXPECT_TRUE(log.Contains(file.string())) << c.name << ": the warning names the file";
        fs::path aside = file;
        aside += ".corrupt";
        EXPECT_EQ(Read(aside), c.text) << c.name << ": the broken file is kept whole";
        store.SetInt("XRes", 1024);
        ASSERT_TRUE(store.Save()) << c.name;
        EXPECT_EQ(Read(aside), c.text) << c.name << ": saving leaves the set-aside file alone";
    }
}

TEST_F(PreferenceFile, ASecondBrokenFileDoesNotReplaceTheFirstSetAside) {
    fs::path aside = file;
    aside += ".corrupt";
    Write(aside, "first");
    Write(file, "second");
    LogCapture log;
    PreferenceStore store(file);
    EXPECT_EQ(Read(aside), "first");
    fs::path next = file;
    next += ".corrupt.1";
    EXPECT_EQ(Read(next), "second");
}

// A write that fails part-way (here: the file-size limit stops it) must leave the old file as it was.
TEST_F(PreferenceFile, AFailedWriteLeavesTheOldFileWholeAndNoTemporaryFile) {
    {
        PreferenceStore store(file);
        store.SetInt("XRes", 1280);
        ASSERT_TRUE(store.Save());
    }
    const std::string before = Read(file);

    PreferenceStore store(file);
    store.SetString("Long", std::string(64 * 1024, 'x'));
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    LogCapture log;
    const bool saved = store.Save();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved);
    EXPECT_EQ(log.Count(LogLevel::Error, file.string()), 1);
    EXPECT_EQ(Read(file), before);
    EXPECT_EQ(FilesInFolder(), 1);
    // The values stay in the store, and a later save can still write them.
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(PreferenceStore(file).GetString("Long").size(), 64u * 1024u);
}

// Values the file cannot hold must not make the next run find it broken.
TEST_F(PreferenceFile, ValuesTheFileCannotHoldDoNotBreakIt) {
    {
        LogCapture log;
        PreferenceStore store(file);
        store.SetFloat("Volume", 0.5f);
        store.SetFloat("Volume", std::numeric_limits<float>::quiet_NaN());
        store.SetFloat("Gain", std::numeric_limits<float>::infinity());
        store.SetString("Name", "caf\xe9");  // not UTF-8
        EXPECT_EQ(log.Count(LogLevel::Warning, "not a finite number"), 2);
        ASSERT_TRUE(store.Save());
    }
    LogCapture log;
    PreferenceStore again(file);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(again.GetFloat("Volume"), 0.5f);
    EXPECT_FALSE(again.HasKey("Gain"));
    EXPECT_TRUE(again.HasKey("Name"));
}

// Opening the store removes what killed saves left, by their exact name and only when no save
// holds them; everything else in the folder stays.
TEST_F(PreferenceFile, OpeningRemovesOnlyTheTemporaryFilesOfKilledSaves) {
    Write(file, R"({"XRes": {"int": 1280}})");
    const std::set<std::string> kept = {
        "preferences.json",
        ".preferences.json.Live01",       // a save in progress holds it (locked below)
        ".preferences.json.abc",          // too short
        ".preferences.json.abcdefg",      // too long
        ".preferences.json.ab-d_f",       // not letters and digits
        "preferences.json.a1B2c3",        // no leading dot
        ".preferences.json.corrupt",      // a set-aside file
        ".settings.json.a1B2c3",          // another file's
        ".preferences.json.Dir123",       // a folder
        ".preferences.json.Link12",       // a link to a file elsewhere
    };
    for (const char* stale : {".preferences.json.a1B2c3", ".preferences.json.ZZZZZZ", ".preferences.json.000000"})
        Write(folder / stale, "{\"half");
    for (const std::string& name : kept)
        if (name != "preferences.json") Write(folder / name, "x");
    fs::remove(folder / ".preferences.json.Dir123");
    fs::create_directory(folder / ".preferences.json.Dir123");
    fs::remove(folder / ".preferences.json.Link12");
    const fs::path elsewhere = folder / ".preferences.json.Dir123" / "target";
    Write(elsewhere, "keep me");
    fs::create_symlink(elsewhere, folder / ".preferences.json.Link12");
    const int live = ::open((folder / ".preferences.json.Live01").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);

    LogCapture log;
    PreferenceStore store(file);
    ::close(live);
    EXPECT_EQ(Names(), kept);
    EXPECT_EQ(Read(elsewhere), "keep me");
    EXPECT_EQ(store.GetInt("XRes"), 1280);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Info, "removed 3 temporary files"), 1);
}

// A process killed in the middle of a save leaves the old file or the new one, and the next store
// on that file leaves no temporary file behind.
TEST_F(PreferenceFile, SavesKilledMidWriteLeaveAWholeFileAndNoTemporaryFiles) {
    const std::string big(2 * 1024 * 1024, 'x');
    auto saving = [&] {
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string().starts_with(".preferences.json.")) return true;
        return false;
    };
    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PreferenceStore store(file);
            for (int i = 0;; ++i) {
                store.SetInt("Saves", i);
                store.SetString("Long", big);
                store.Save();
            }
        }
        // Kill it once it has saved at least once, and then while its next save is being written.
        for (int wait = 0; wait < 25000 && !fs::exists(file); ++wait)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        for (int look = 0; look < 100000 && !saving(); ++look) {
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        LogCapture log;
        PreferenceStore store(file);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0) << "round " << round;
        EXPECT_EQ(store.GetString("Long"), big) << "round " << round;
        EXPECT_EQ(Names(), std::set<std::string>{"preferences.json"}) << "round " << round;
    }
}

TEST(PreferenceStoreInMemory, WithoutAFileSavingSucceedsAndWritesNothing) {
    PreferenceStore store{fs::path()};
    store.SetInt("XRes", 1);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(store.GetInt("XRes"), 1);
}

}  // namespace
