#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace gloam {
class World;
}

namespace gloam::app {

// What `gloam` plays when there is no display, from the content's demo.json:
//   {"scene": "PlayerRoomNVD", "input": "player_room_nvd_input.json", "seconds": 23,
//    "report": [{"label": "health", "tag": "Player", "component": "PlayerHealth", "field": "health"}]}
// The input file is in the content folder; each report entry is a described field of a component on
// the object with that tag, followed through the run and told at its end.
struct DemoPlan {
    struct Watch {
        std::string label;
        std::string tag;
        std::string component;
        std::string field;
    };
    std::string scene;
    std::filesystem::path input;
    double seconds = 0.0;
    std::vector<Watch> report;
};

// The plan in `file`; nullopt when there is no such file. A malformed file throws ContentError
// naming the file, the line and the field.
std::optional<DemoPlan> LoadDemoPlan(const std::filesystem::path& file);

// Follows the plan's fields through a run: each value as it changes, and the scene loads between.
class DemoReport {
public:
    explicit DemoReport(const DemoPlan& plan);
    ~DemoReport();
    DemoReport(const DemoReport&) = delete;
    DemoReport& operator=(const DemoReport&) = delete;

    // Starts following: the scene loads from now on are counted.
    void Attach(World& world);
    // Reads every field after a frame.
    void Sample(World& world);
    // One line per field ("health: 100 -> 50 -> 0 -> reload -> 100"), and one for the scene loads.
    std::vector<std::string> Lines() const;

private:
    struct Followed {
        DemoPlan::Watch watch;
        std::vector<std::string> values;
        int loadsSeen = 0;
        bool warned = false;
    };
    std::string Read(World& world, Followed& f);

    std::vector<Followed> followed_;
    struct LoadCounter;
    LoadCounter* loads_ = nullptr;  ///< owned by the world it was attached to
};

}  // namespace gloam::app
