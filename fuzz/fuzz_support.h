#pragma once

// What the fuzz targets share: a content folder of their own (removed at exit), the fuzzed bytes
// written into it as a file, and the log kept quiet, since load errors come by the thousand.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/runtime/runtime.h"

namespace fuzz {

namespace fs = std::filesystem;

// A fresh folder for this process, named after `tag`, created on first use and removed at exit.
inline const fs::path& Folder(const char* tag) {
    static const fs::path folder = [tag] {
        gloam::Log::AddSink([](gloam::LogLevel, std::string_view) {});
        static fs::path made = fs::temp_directory_path() / ("gloam-" + std::string(tag) + "-" + std::to_string(::getpid()));
        fs::remove_all(made);
        fs::create_directories(made);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(made, ignored);
        });
        return made;
    }();
    return folder;
}

inline void Write(const fs::path& file, const std::uint8_t* data, std::size_t size) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline void Write(const fs::path& file, std::string_view text) {
    Write(file, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// A headless run over `content`, with its preference and save folders inside it.
inline gloam::RuntimeOptions OptionsFor(const fs::path& content) {
    gloam::RuntimeOptions options;
    options.contentDir = content;
    options.configDir = content / "config";
    options.dataDir = content / "data";
    return options;
}

}  // namespace fuzz
