// The regression corpus of hostile files: every file under fixtures/hostile/<kind>/ once took a
// loader down (a crash, a sanitizer finding, gigabytes asked for, a file read from outside the
// content). Each is put where the game would find it and loaded; each must give one clean error
// line naming the content-relative file, and leave nothing behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/render/font.h"
#include "tests/engine/assets/content_test_support.h"

namespace content_test {
namespace {

// How a kind of file is loaded: the folder of the content it goes in, and the load itself, given
// the runtime and the name it was copied to ("Hostile"). The load throws ContentError.
struct Kind {
    const char* folder;
    std::function<void(gloam::Runtime&, const fs::path& file, const std::string& label)> load;
};

void LoadAsset(gloam::Runtime& runtime, const fs::path&, const std::string&) {
    gloam::DataAsset& asset = runtime.GetContent().LoadAsset("Hostile");
    // A sound decodes its samples on first use; a broken stream must stop there with an error.
    if (auto* clip = dynamic_cast<gloam::AudioClip*>(&asset)) {
        if (clip->Samples().empty()) throw gloam::ContentError("no samples decoded");
    }
}

const std::map<std::string, Kind>& Kinds() {
    static const std::map<std::string, Kind> kinds = {
        {"sounds", {"sounds", LoadAsset}},
        {"models", {"models", LoadAsset}},
        {"textures", {"textures", LoadAsset}},
        {"fonts", {"fonts", [](gloam::Runtime&, const fs::path& file, const std::string& label) {
                       gloam::Font::Load(file, label)->Atlas(16);
                   }}},
    };
    return kinds;
}

TEST(HostileFiles, EveryFileOfTheRegressionCorpusGivesOneCleanErrorNamingIt) {
    const fs::path corpus = fs::path(GLOAM_TEST_FIXTURES) / "hostile";
    int files = 0;
    for (const auto& kindDir : fs::directory_iterator(corpus)) {
        const std::string kindName = kindDir.path().filename().string();
        const auto kind = Kinds().find(kindName);
        ASSERT_NE(kind, Kinds().end()) << "no loader for the hostile files of " << kindDir.path();
        for (const auto& entry : fs::directory_iterator(kindDir.path())) {
            SCOPED_TRACE(entry.path().string());
            ++files;
            TempFolder content("hostile");
            const std::string label = std::string(kind->second.folder) + "/Hostile" + entry.path().extension().string();
            fs::create_directories(content.Path() / kind->second.folder);
            fs::copy_file(entry.path(), content.Path() / label);
            gloam::Runtime runtime(OptionsFor(content.Path()));
            // Twice: a refused file is asked for again by the next object that names it, and must be
            // refused the same way, with nothing of the first attempt left behind.
            std::string first;
            for (int attempt = 0; attempt < 2; ++attempt) {
                try {
                    kind->second.load(runtime, content.Path() / label, label);
                    ADD_FAILURE() << "loaded";
                } catch (const gloam::ContentError& e) {
                    const std::string what = e.what();
                    EXPECT_EQ(what.rfind(label + ": ", 0), 0u) << what;
                    EXPECT_EQ(what.find('\n'), std::string::npos) << what;
                    EXPECT_EQ(what.find(content.Path().string()), std::string::npos) << what;
                    if (attempt == 0) first = what;
                    else EXPECT_EQ(what, first);
                }
                EXPECT_EQ(runtime.GetWorld().FindAsset("Hostile"), nullptr);
            }
        }
    }
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace content_test
