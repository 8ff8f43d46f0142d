/*
 * Loads the plan of a scripted run from a JSON file and records how chosen component fields change
 * while it plays. LoadDemoPlan checks the file and turns it into a DemoPlan; DemoReport copies the
 * plan's watches, and Attach adds a load counter to the world. Sample then reads every watched
 * field and extends its history, marking each scene load counted since the previous sample. Lines
 * joins the histories into text and adds the load times. The world owns the counter, so once
 * attached, Sample and Lines need that world to be still alive.
 */
#include "app/demo.h"

#include <algorithm>
#include <sstream>

#include "engine/assets/json_document.h"
#include "engine/core/describe.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace gloam::app {

namespace fs = std::filesystem;

std::optional<DemoPlan> LoadDemoPlan(const fs::path& file) {
    if (!fs::exists(file)) return std::nullopt;
    const JsonDocument doc = JsonDocument::Load(file, file.filename().string());
    const Json& root = doc.Root();
    if (!root.is_object()) throw ContentError(doc.Where("") + "expected {\"scene\": ..., \"input\": ..., \"seconds\": ...}");
    // Reads a required, non-empty string. The error points at the key when it is present but
    // wrong, and at the enclosing object when it is missing; `path` is only the message's prefix,
    // such as "report[2].".
    const auto text = [&](const Json& node, const std::string& pointer, const std::string& path, const char* key) {
        if (!node.contains(key) || !node[key].is_string() || node[key].get<std::string>().empty())
            throw ContentError(doc.Where(node.contains(key) ? PointerChild(pointer, key) : pointer) + path + key +
                               ": expected a name");
        return node[key].get<std::string>();
    };
    DemoPlan plan;
    plan.scene = text(root, "", "", "scene");
    plan.input = file.parent_path() / text(root, "", "", "input");
    if (!fs::is_regular_file(plan.input))
        throw ContentError(doc.Where("/input") + "input: no file " + root["input"].get<std::string>() + " in the content folder");
    // The key is looked up only after `contains` has found it, and its number is read only after
    // the type check. Zero is refused as well as negatives.
    if (!root.contains("seconds") || !root["seconds"].is_number() || !(root["seconds"].get<double>() > 0.0))
        throw ContentError(doc.Where("/seconds") + "seconds: expected a number of seconds above 0");
    plan.seconds = root["seconds"].get<double>();
    if (root.contains("report")) {
        const Json& list = root["report"];
        if (!list.is_array()) throw ContentError(doc.Where("/report") + "report: expected a list");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string pointer = PointerChild("/report", i);
            const std::string path = "report[" + std::to_string(i) + "].";
            // The substr drops the trailing dot, so the message reads "report[2]: expected an
            // object".
            if (!list[i].is_object()) throw ContentError(doc.Where(pointer) + path.substr(0, path.size() - 1) + ": expected an object");
            plan.report.push_back({text(list[i], pointer, path, "label"), text(list[i], pointer, path, "tag"),
                                   text(list[i], pointer, path, "component"), text(list[i], pointer, path, "field")});
        }
    }
    return plan;
}

// Counts the scene loads after it is added to the world (a reload is one), with the scene each
// brought and when.
struct DemoReport::LoadCounter : EngineSystem {
    int loads = 0;
    // times, scenes and realTimes grow together, one entry per load, so one index means the same
    // load in all three.
    std::vector<double> times;
    std::string first;  ///< the scene when the report was attached
    std::vector<std::string> scenes;
    std::vector<double> realTimes;  ///< unscaled: a pause stops the scaled clock, not the menus
    World* world = nullptr;
    void SceneLoaded() override {
        ++loads;
        times.push_back(world->Clock().time);
        scenes.push_back(world->ActiveScene().name);
        realTimes.push_back(world->Clock().unscaledTime);
    }
};

DemoReport::DemoReport(const DemoPlan& plan) {
    for (const auto& watch : plan.report) followed_.push_back({watch, {}, 0, false});
}

DemoReport::~DemoReport() = default;

void DemoReport::Attach(World& world) {
    loads_ = &world.AddSystem<LoadCounter>();
    loads_->world = &world;
    loads_->first = world.ActiveScene().name;
}

namespace {

std::string Shown(const FieldRef& f) {
    std::ostringstream out;
    switch (f.kind) {
        case FieldKind::Bool: return f.As<bool>() ? "true" : "false";
        case FieldKind::Int32: out << f.As<std::int32_t>(); break;
        case FieldKind::Int64: out << f.As<std::int64_t>(); break;
        case FieldKind::Float: out << f.As<float>(); break;
        case FieldKind::Double: out << f.As<double>(); break;
        case FieldKind::String: return f.As<std::string>();
        // Any other kind shows as "?" without the warning that Read logs for a missing field.
        default: return "?";
    }
    return out.str();
}

}  // namespace

std::string DemoReport::Read(World& world, Followed& f) {
    SceneObject* object = world.FindWithTag(f.watch.tag);
    // An absent object is a value in the history like any other, so it logs nothing.
    if (!object) return "-";
    for (const auto& c : object->Components()) {
        if (c->TypeName() != f.watch.component) continue;
        FieldRef field{};
        Component* raw = c.get();
        if (FindFieldByPath([raw](Schema& s) { raw->Describe(s); }, f.watch.field, field)) return Shown(field);
        // Only the first component of the watched type is tried; a second one with the same name
        // is not searched.
        break;
    }
    // Sample comes here after every frame, so the flag keeps this to one warning per watch.
    if (!f.warned) {
        f.warned = true;
        Log::Warning("demo.json: " + f.watch.label + ": the object tagged \"" + f.watch.tag + "\" has no " +
                     f.watch.component + " with a field \"" + f.watch.field + "\"");
    }
    return "?";
}

void DemoReport::Sample(World& world) {
    const int loads = loads_ ? loads_->loads : 0;
    for (Followed& f : followed_) {
        const std::string value = Read(world, f);
        // One mark per load since the last sample, placed before the new value. The value after a
        // mark is kept even when unchanged: samples 100, 50, then a load and 50 again give "100 ->
        // 50 -> reload -> 50".
        for (; f.loadsSeen < loads; ++f.loadsSeen) f.values.push_back("reload");
        if (f.values.empty() || f.values.back() != value || f.values.back() == "reload") f.values.push_back(value);
    }
}

std::vector<std::string> DemoReport::Lines() const {
    std::vector<std::string> lines;
    for (const Followed& f : followed_) {
        std::string line = f.watch.label + ":";
        for (std::size_t i = 0; i < f.values.size(); ++i) line += (i ? " -> " : " ") + f.values[i];
        lines.push_back(line);
    }
    if (!loads_ || loads_->times.empty()) return lines;
    // Rounds to hundredths by adding a half and truncating, which suits times of zero or more:
    // 12.346 becomes 1235 and then 12.35.
    const auto seconds = [](double t) { return static_cast<double>(static_cast<long long>(t * 100 + 0.5)) / 100; };
    // Reloads of the starting scene alone are told in scaled game time; a single load of another
    // scene switches the whole line to scene names with unscaled times.
    const bool sameScene = std::all_of(loads_->scenes.begin(), loads_->scenes.end(),
                                       [&](const std::string& name) { return name == loads_->first; });
    if (!sameScene) {
        // A run through the menus: the scenes in the order they came.
        std::ostringstream line;
        line << "scenes: " << loads_->first;
        for (std::size_t i = 0; i < loads_->scenes.size(); ++i)
            line << " -> " << loads_->scenes[i] << " (" << seconds(loads_->realTimes[i]) << " s)";
        lines.push_back(line.str());
    } else {
        std::ostringstream line;
        line << "the scene was loaded again at";
        for (std::size_t i = 0; i < loads_->times.size(); ++i)
            line << (i ? ", " : " ") << seconds(loads_->times[i]) << " s";
        lines.push_back(line.str());
    }
    return lines;
}

}  // namespace gloam::app
