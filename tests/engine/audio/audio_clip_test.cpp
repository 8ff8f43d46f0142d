// Sound files: WAV and Ogg clips by name from the sounds folder, and broken files.

#include <string>

#include "engine/audio/audio_clip.h"
#include "tests/engine/assets/content_test_support.h"
#include "tests/engine/audio/audio_test_support.h"

namespace {

using namespace gloam;
using audio_test::Wav;
using audio_test::WavShape;
using content_test::TempFolder;
namespace fs = std::filesystem;

TEST(AudioClipFiles, WavFilesLoadWithTheirLengthAndSamples) {
    struct Case {
        WavShape wav;
        float length;
    };
    // The shape reads channels, frequency, bits, frames. Length is frames over frequency whatever
    // the channel count: 250 stereo frames at 1000 Hz last 0.25 s.
    const Case cases[] = {
        {{1, 1000, 16, 500}, 0.5f},
        {{2, 1000, 16, 250}, 0.25f},
        {{1, 8000, 8, 2000}, 0.25f},
        {{2, 4000, 8, 4000}, 1.0f},
    };
    for (const Case& c : cases) {
        TempFolder content("wav");
        content.Write("sounds/Ramp.wav", Wav(c.wav));
        Runtime runtime(content_test::OptionsFor(content.Path()));
        auto* clip = Resources::Load<AudioClip>("Ramp");
        ASSERT_NE(clip, nullptr);
        EXPECT_FLOAT_EQ(clip->Length(), c.length);
        EXPECT_EQ(clip->Channels(), c.wav.channels);
        // Samples are counted per channel, so 250 stereo frames hold 500.
        ASSERT_EQ(clip->Samples().size(), static_cast<std::size_t>(c.wav.frames * c.wav.channels));
        // 16-bit samples as written; 8-bit ones are unsigned around 128, widened to 16 bits.
        const std::int16_t second = c.wav.bits == 16 ? 7 : static_cast<std::int16_t>((7 - 128) * 256);
        // Wav writes i * 7 as sample i, so sample 1 is 7, or (7 - 128) * 256 = -30976 from 8 bits.
        // In stereo it is the second channel of the first frame, which also checks the
        // interleaving.
        EXPECT_EQ(clip->Samples()[1], second);
    }
}

TEST(AudioClipFiles, AnOggFileLoadsWithItsLengthAndDecodesWhenAsked) {
    TempFolder content("ogg");
    fs::create_directories(content.Path() / "sounds");
    fs::copy_file(fs::path(GLOAM_TEST_FIXTURES) / "sounds" / "tone.ogg", content.Path() / "sounds" / "Tone.ogg");
    Runtime runtime(content_test::OptionsFor(content.Path()));
    auto* clip = Resources::Load<AudioClip>("Tone");
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->Length(), 0.25f);  // 2,000 frames at 8,000 Hz
    EXPECT_EQ(clip->Frequency(), 8000);
    // As many samples as frames, so the clip has one channel.
    EXPECT_EQ(clip->Samples().size(), 2000u);
}

TEST(AudioClipFiles, ABrokenSoundFileIsAnErrorNamingTheFileAndTheFault) {
    struct Case {
        const char* file;
        std::string bytes;
        const char* fault;
    };
    // The default shape gives a 44-byte header and 1000 data bytes. The fmt chunk's body spans
    // bytes 20 to 35, so a cut at 30 falls inside it and a cut at 36 leaves a whole fmt chunk with
    // nothing after it. Taking 100 bytes off the end leaves 900, while the header still announces
    // 1000.
    const std::string whole = Wav({});
    const Case cases[] = {
        {"sounds/Bad.wav", Wav({.cutBytes = 100}), "data chunk: truncated (1000 bytes announced, 900 in the file)"},
        {"sounds/Bad.wav", whole.substr(0, 30), "fmt chunk: truncated"},
        {"sounds/Bad.wav", whole.substr(0, 36), "no data chunk"},
        {"sounds/Bad.wav", "RIFX" + whole.substr(4), "not a WAV file"},
        {"sounds/Bad.wav", Wav({.bits = 24}), "24 bits per sample"},
        {"sounds/Bad.wav", Wav({.channels = 6}), "6 channels"},
        {"sounds/Bad.wav", Wav({.format = 3}), "format 3; only PCM"},
        {"sounds/Bad.wav", Wav({.frequency = 0}), "a sample rate of 0 Hz"},
        {"sounds/Bad.ogg", "OggS but not really", "not an Ogg Vorbis file"},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps an earlier Bad.wav from answering for Bad.ogg, since
        // both load as "Bad".
        TempFolder content("bad-sound");
        content.Write(c.file, c.bytes);
        Runtime runtime(content_test::OptionsFor(content.Path()));
        try {
            runtime.GetContent().LoadAsset("Bad");
            // Unlike FAIL, this does not return, so the remaining cases still run.
            ADD_FAILURE() << "loaded " << c.fault;
        } catch (const ContentError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(std::string(c.file) + ": "), std::string::npos) << what;
            EXPECT_NE(what.find(c.fault), std::string::npos) << what;
        }
        // A failed load must not leave an asset registered under the name.
        EXPECT_EQ(runtime.GetWorld().FindAsset("Bad"), nullptr);
    }
}

}  // namespace
