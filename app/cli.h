#pragma once

#include <string>
#include <vector>

namespace gloam::app {

// The whole command line of `gloam`: `gloam` plays, `gloam run ...` runs headless. Returns the exit
// status; errors are one line on stderr. Tests call it in process.
int Main(const std::vector<std::string>& args);

}  // namespace gloam::app
