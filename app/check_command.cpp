#include "app/check_command.h"

#include <iostream>

#include "engine/assets/content_check.h"
#include "engine/runtime/runtime.h"

namespace gloam::app {

int RunCheck(const std::filesystem::path& content, const std::vector<std::string>& scenes) {
    if (!std::filesystem::is_directory(content)) {
        std::cerr << "gloam: no content folder at " << content.string() << '\n';
        return 1;
    }
    // No config or data folder and no events file: nothing the player keeps is touched.
    RuntimeOptions options;
    options.contentDir = content;
    Runtime runtime(options);
    // Scenes load as in a run, after the game's start-up.
    runtime.Boot();
    const std::vector<std::string> problems = CheckContent(runtime.GetWorld(), scenes);
    for (const std::string& problem : problems) std::cout << problem << '\n';
    if (problems.empty()) {
        std::cout << "gloam: no problems in " << content.string() << '\n';
        return 0;
    }
    std::cerr << "gloam: " << problems.size() << (problems.size() == 1 ? " problem" : " problems") << " in "
              << content.string() << '\n';
    return 1;
}

}  // namespace gloam::app
