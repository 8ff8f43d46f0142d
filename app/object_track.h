#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace gloam {
class World;
}

namespace gloam::app {

// Follows named objects through a run, for plotting it from above: every `every` frames, one JSON
// line per active object with one of the names, such as
//   {"frame": 120, "object": "Player", "position": [1.5, 1.1, 3.25], "yaw": 90}
// (metres to the millimetre, the yaw in degrees from +z toward +x). Each line is flushed as it is
// written, so a run that crashes keeps its track up to the crash.
class ObjectTrack {
public:
    // `every` [Limit: >= 1] frames; the file is made (or emptied) at once.
    ObjectTrack(const std::filesystem::path& file, std::set<std::string> names, int every);
    bool IsOpen() const { return static_cast<bool>(out_); }
    // After frame `frame` of the run (from 1): writes its lines when the frame is one of the track's.
    void Sample(const World& world, std::int64_t frame);

private:
    std::ofstream out_;
    std::set<std::string> names_;
    int every_;
};

}  // namespace gloam::app
