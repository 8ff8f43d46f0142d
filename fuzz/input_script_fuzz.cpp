// Feeds arbitrary bytes to the scripted-input reader, then plays what it read for a few frames.
// Only a ContentError may come out of the reader.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/runtime/input_script.h"
#include "engine/runtime/runtime.h"

namespace {

namespace fs = std::filesystem;

// The static initialiser runs once, on the first call, so the quiet log sink, the folder and the
// exit hook are set up a single time; later calls just return the stored path.
const fs::path& ScriptPath() {
    static const fs::path path = [] {
        gloam::Log::AddSink([](gloam::LogLevel, std::string_view) {});
        const fs::path folder = fs::temp_directory_path() / ("gloam-input-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        // std::atexit takes a plain function pointer, so this lambda can't capture `folder` and
        // builds the same name again from the process id.
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(fs::temp_directory_path() / ("gloam-input-fuzz-" + std::to_string(::getpid())), ignored);
        });
        return folder / "input.json";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& path = ScriptPath();
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // LoadInputScript opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    gloam::InputScript script;
    try {
        script = gloam::LoadInputScript(path);
    } catch (const gloam::ContentError&) {
        return 0;
    }
    gloam::RuntimeOptions options;
    options.contentDir = path.parent_path();
    gloam::Runtime runtime(options);
    runtime.SetScript(std::move(script));
    // Four frames of 0.02 s play 0.08 s of the script.
    runtime.RunFrames(4, 0.02f);
    return 0;
}
