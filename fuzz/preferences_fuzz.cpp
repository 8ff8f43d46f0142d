// Feeds arbitrary bytes to the preference store as its file. Whatever the file holds, the store
// must start (with the defaults when the file is broken) and keep the broken file aside.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/platform/preferences.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
    static const fs::path folder = [] {
        gloam::Log::AddSink([](gloam::LogLevel, std::string_view) {});
        const fs::path f = fs::temp_directory_path() / ("gloam-prefs-fuzz-" + std::to_string(::getpid()));
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(fs::temp_directory_path() / ("gloam-prefs-fuzz-" + std::to_string(::getpid())), ignored);
        });
        return f;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fs::remove_all(Folder());
    fs::create_directories(Folder());
    const fs::path file = Folder() / gloam::PreferenceStore::kFileName;
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    gloam::PreferenceStore store(file);
    // A file that was not taken is kept whole under another name.
    if (!store.HasKey("XRes") && !fs::exists(file) && size > 0) {
        fs::path aside = file;
        aside += ".corrupt";
        if (fs::file_size(aside) != size) std::abort();
    }
    (void)store.GetInt("XRes");
    (void)store.GetFloat("XRes");
    (void)store.GetString("DefaultScreenResolution");
    return 0;
}
