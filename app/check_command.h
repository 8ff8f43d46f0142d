#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace gloam::app {

// `gloam check [--content DIR] [SCENE...]`: loads the content's data assets, templates and scenes
// (those named, or every scene of build.json), prints one line per problem on stdout and returns 1
// if there was any, else 0. The check keeps nothing: no preferences, saved data or events are written.
int RunCheck(const std::filesystem::path& content, const std::vector<std::string>& scenes);

}  // namespace gloam::app
