/*
 * Turns a scripted-input JSON file into checked events and steps. `LoadInputScript` checks the
 * root, then `ReadList` walks each list and hands every entry to `ReadEvent` or `ReadStep`
 * together with a `Fail` callback that knows the entry's place. That callback throws, and the
 * readers depend on it: they go on after a `fail` call as if the value had been proved good. The
 * first error therefore ends the load and no partial script is returned.
 */
#include "engine/runtime/input_script.h"

#include <cmath>
#include <functional>
#include <initializer_list>

#include "engine/assets/json_document.h"

namespace gloam {

namespace {

using Fail = std::function<void(const std::string&)>;

// A pair or triple of finite numbers, or nothing.
template <int N>
std::optional<glm::vec<N, float>> Numbers(const Json& j) {
    // The length must match exactly, so a pair does not accept [1, 2, 3].
    if (!j.is_array() || j.size() != N) return std::nullopt;
    glm::vec<N, float> v{0.0f};
    for (int i = 0; i < N; ++i) {
        if (!j[i].is_number()) return std::nullopt;
        v[i] = j[i].get<float>();
        // Checked after the conversion, because a number such as 1e39 is finite as a double but
        // not as a float.
        if (!std::isfinite(v[i])) return std::nullopt;
    }
    return v;
}

// Zero is accepted here; a caller that needs more than zero tests for that itself, as "within"
// does.
std::optional<double> Seconds(const Json& j) {
    if (!j.is_number()) return std::nullopt;
    const double v = j.get<double>();
    if (!std::isfinite(v) || v < 0.0) return std::nullopt;
    return v;
}

// The keys are tried in a fixed order and the first one present decides: "frame" is taken before
// "time", and "key" before "pointer" and the rest.
ScriptedEvent ReadEvent(const Json& j, const Fail& fail) {
    if (!j.is_object()) fail("expected an object");
    ScriptedEvent e;
    if (j.contains("frame")) {
        // The type test comes first so that `get` runs only on an integer. Frames count from 1, so
        // 0 is refused.
        if (!j["frame"].is_number_integer() || j["frame"].get<std::int64_t>() < 1) fail("frame: expected an integer >= 1");
        e.frame = j["frame"].get<std::int64_t>();
    } else if (j.contains("time")) {
        if (!j["time"].is_number() || j["time"].get<double>() < 0) fail("time: expected seconds >= 0");
        e.time = j["time"].get<double>();
    } else {
        fail("needs \"frame\" or \"time\"");
    }
    // A missing or non-text action becomes an empty string. The key and pointer branches then
    // refuse it with their own message, and the other branches do not look at it.
    const std::string action = j.contains("action") && j["action"].is_string() ? j["action"].get<std::string>() : "";
    if (j.contains("key")) {
        // `Key::None` is the answer for an unknown name, so it can't be scripted as a key itself.
        if (!j["key"].is_string() || KeyByName(j["key"].get<std::string>()) == Key::None)
            fail("key: " + j["key"].dump() + " is not a key name");
        e.key = KeyByName(j["key"].get<std::string>());
        if (action == "down") e.kind = ScriptedEvent::Kind::KeyDown;
        else if (action == "up") e.kind = ScriptedEvent::Kind::KeyUp;
        else fail("a key event needs \"action\": \"down\" or \"up\"");
    } else if (j.contains("pointer")) {
        const Json& p = j["pointer"];
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
            fail("pointer: expected [x, y]");
        e.pointer = {p[0].get<float>(), p[1].get<float>()};
        if (action == "move") e.kind = ScriptedEvent::Kind::PointerMove;
        else if (action == "press") e.kind = ScriptedEvent::Kind::PointerPress;
        else if (action == "release") e.kind = ScriptedEvent::Kind::PointerRelease;
        else fail("a pointer event needs \"action\": \"move\", \"press\" or \"release\"");
    } else if (j.contains("touch")) {
        if (!j["touch"].is_string() || j["touch"].get<std::string>().empty()) fail("touch: expected a button name");
        e.kind = ScriptedEvent::Kind::Touch;
        e.touch = j["touch"].get<std::string>();
    } else if (j.contains("mouse")) {
        const Json& m = j["mouse"];
        if (!m.is_array() || m.size() != 2 || !m[0].is_number() || !m[1].is_number())
            fail("mouse: expected [dx, dy] in pixels");
        e.kind = ScriptedEvent::Kind::MouseMotion;
        // Motion shares the `pointer` field with the pointer events; `kind` tells whether it holds
        // a position or a movement.
        e.pointer = {m[0].get<float>(), m[1].get<float>()};
    } else if (j.contains("scroll")) {
        if (!j["scroll"].is_number()) fail("scroll: expected a number of wheel steps");
        e.kind = ScriptedEvent::Kind::Scroll;
        e.scroll = j["scroll"].get<float>();
    } else if (j.contains("application")) {
        const Json& a = j["application"];
        // Comparing the JSON value directly needs no type test: a number or list is simply unequal
        // to both words and ends in the failure.
        if (a == "pause") e.kind = ScriptedEvent::Kind::Pause;
        else if (a == "resume") e.kind = ScriptedEvent::Kind::Resume;
        else fail("application: expected \"pause\" or \"resume\"");
    } else {
        fail("needs \"key\", \"pointer\", \"touch\", \"mouse\", \"scroll\" or \"application\"");
    }
    return e;
}

// The kinds of step by the key that names them, with the other keys each may carry besides "say".
struct StepShape {
    const char* name;
    PilotStep::Kind kind;
    // Keys not listed here are refused by `ShapeOf`, so a new option must be added to the table as
    // well as read in `ReadStep`.
    std::initializer_list<const char*> options;
};
// "waitUntil" stands here as `WaitForObject`, but that is provisional: `ReadWaitUntil` sets the
// final kind from the contents of its value.
const StepShape kStepShapes[] = {
    {"goTo", PilotStep::Kind::GoTo, {"run", "within", "timeout"}},
    {"lookAt", PilotStep::Kind::LookAt, {"timeout"}},
    {"click", PilotStep::Kind::Click, {}},
    {"key", PilotStep::Kind::Key, {"action"}},
    {"touch", PilotStep::Kind::Touch, {}},
    {"mouse", PilotStep::Kind::Mouse, {}},
    {"wait", PilotStep::Kind::Wait, {}},
    {"waitUntil", PilotStep::Kind::WaitForObject, {"timeout"}},
};

// Finds the single key that names the step, then checks all the other keys against that step's
// options. Both passes are needed: the first refuses {"goTo": [1, 2], "click": true}, the second
// {"wait": 1, "timeout": 5}.
const StepShape& ShapeOf(const Json& j, const Fail& fail) {
    const StepShape* found = nullptr;
    for (const StepShape& shape : kStepShapes) {
        if (!j.contains(shape.name)) continue;
        // The whole table is searched even after a match, so that a second step name is noticed
        // rather than ignored.
        if (found) fail(std::string("has both \"") + found->name + "\" and \"" + shape.name + "\"");
        found = &shape;
    }
    if (!found) fail("needs \"goTo\", \"lookAt\", \"click\", \"key\", \"touch\", \"mouse\", \"wait\" or \"waitUntil\"");
    for (const auto& [key, value] : j.items()) {
        if (key == found->name || key == "say") continue;
        bool known = false;
        for (const char* option : found->options) known = known || key == option;
        if (!known) fail("unknown key \"" + key + "\" in a " + found->name + " step");
    }
    return *found;
}

void ReadWaitUntil(const Json& w, PilotStep& step, const Fail& fail) {
    const char* expected = R"(waitUntil: expected {"object": "Name", "active": true | false} or {"scene": "Name"})";
    if (!w.is_object()) fail(expected);
    const bool object = w.contains("object");
    // The two flags are equal when both keys are present or when neither is, so one test refuses
    // both cases.
    if (object == w.contains("scene")) fail(expected);
    for (const auto& [key, value] : w.items())
        if (key != "object" && key != "scene" && !(object && key == "active"))
            fail("waitUntil: unknown key \"" + key + "\"");
    // Just one of the two keys exists at this point, which makes the lookup valid on a const
    // value.
    const Json& name = object ? w["object"] : w["scene"];
    if (!name.is_string() || name.get<std::string>().empty())
        fail(std::string("waitUntil: ") + (object ? "object" : "scene") + ": expected a name");
    step.name = name.get<std::string>();
    step.kind = object ? PilotStep::Kind::WaitForObject : PilotStep::Kind::WaitForScene;
    // Without "active" the step keeps the default that `PilotStep` gives it.
    if (object && w.contains("active")) {
        if (!w["active"].is_boolean()) fail("waitUntil: active: expected true or false");
        step.active = w["active"].get<bool>();
    }
}

// Builds a step in three stages: the shared "say", the value and options of its kind, and last the
// shared "timeout". The kind's branch sets the default timeout, so the override has to come after
// the switch.
PilotStep ReadStep(const Json& j, const Fail& fail) {
    if (!j.is_object()) fail("expected an object");
    const StepShape& shape = ShapeOf(j, fail);
    PilotStep step;
    step.kind = shape.kind;
    const Json& value = j[shape.name];
    if (j.contains("say")) {
        if (!j["say"].is_string()) fail("say: expected text");
        step.say = j["say"].get<std::string>();
    }
    switch (shape.kind) {
        case PilotStep::Kind::GoTo: {
            const auto point = Numbers<2>(value);
            if (!point) fail("goTo: expected [x, z] in metres");
            // The file gives a point on the ground as [x, z], and the pair's second number is
            // called y only by its type: [3, 7] becomes (3, 0, 7).
            step.point = Vec3(point->x, 0.0f, point->y);
            step.timeout = PilotStep::kGoToTimeout;
            if (j.contains("run")) {
                if (!j["run"].is_boolean()) fail("run: expected true or false");
                step.run = j["run"].get<bool>();
            }
            if (j.contains("within")) {
                const auto within = Seconds(j["within"]);
                // `Seconds` serves here for any finite number that is not negative; zero is
                // refused on top of that.
                if (!within || *within <= 0.0) fail("within: expected metres, more than 0");
                step.within = static_cast<float>(*within);
            }
            break;
        }
        case PilotStep::Kind::LookAt: {
            const auto point = Numbers<3>(value);
            if (!point) fail("lookAt: expected [x, y, z] in metres");
            step.point = *point;
            step.timeout = PilotStep::kLookAtTimeout;
            break;
        }
        case PilotStep::Kind::Click:
            // For `true`, `at` stays empty, which `Pilot::TickClick` reads as the screen centre.
            // `false` goes on to `Numbers`, which gives nothing for it, and so fails.
            if (value.is_boolean() && value.get<bool>()) break;
            step.at = Numbers<2>(value);
            if (!step.at) fail("click: expected true (the screen centre) or [x, y] in pixels");
            break;
        case PilotStep::Kind::Key: {
            if (!value.is_string() || KeyByName(value.get<std::string>()) == Key::None)
                fail("key: " + value.dump() + " is not a key name");
            step.key = KeyByName(value.get<std::string>());
            // A step's action may be left out, unlike that of a key event, and then means a tap. A
            // value that is not text matches none of the three words and fails.
            const Json action = j.contains("action") ? j["action"] : Json("tap");
            if (action == "tap") step.action = PilotStep::KeyAction::Tap;
            else if (action == "down") step.action = PilotStep::KeyAction::Down;
            else if (action == "up") step.action = PilotStep::KeyAction::Up;
            else fail("action: expected \"tap\", \"down\" or \"up\"");
            break;
        }
        case PilotStep::Kind::Touch:
            if (!value.is_string() || value.get<std::string>().empty()) fail("touch: expected a button name");
            step.name = value.get<std::string>();
            break;
        case PilotStep::Kind::Mouse: {
            const auto motion = Numbers<2>(value);
            if (!motion) fail("mouse: expected [dx, dy] in pixels");
            step.mouse = *motion;
            break;
        }
        case PilotStep::Kind::Wait: {
            const auto seconds = Seconds(value);
            if (!seconds) fail("wait: expected seconds >= 0");
            step.seconds = *seconds;
            break;
        }
        case PilotStep::Kind::WaitForObject:
        case PilotStep::Kind::WaitForScene:
            // This may change `step.kind`, so the switch runs on the kind of the shape.
            ReadWaitUntil(value, step, fail);
            step.timeout = PilotStep::kWaitUntilTimeout;
            break;
    }
    // Only the kinds that list "timeout" as an option get here with one. Zero is allowed and makes
    // the step time out on its first frame unless its goal is already met.
    if (j.contains("timeout")) {
        const auto timeout = Seconds(j["timeout"]);
        if (!timeout) fail("timeout: expected seconds >= 0");
        step.timeout = *timeout;
    }
    return step;
}

// Reads each entry of the list `key` of the root with `read`, its errors naming the entry.
template <class T, class Read>
std::vector<T> ReadList(const JsonDocument& doc, const char* key, Read read) {
    std::vector<T> out;
    const Json& list = doc.Root()[key];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = PointerChild(std::string("/") + key, i);
        const std::string where = std::string(key) + "[" + std::to_string(i) + "]: ";
        // The callback holds references to this round's strings, so a reader must not keep it. A
        // bad wait in the third step is reported as "steps[2]: wait: expected seconds >= 0", after
        // the place in the document.
        const Fail fail = [&](const std::string& problem) { throw ContentError(doc.Where(at) + where + problem); };
        out.push_back(read(list[i], fail));
    }
    return out;
}

}  // namespace

InputScript LoadInputScript(const std::filesystem::path& path) {
    const JsonDocument doc = JsonDocument::Load(path, path.filename().string());
    const Json& root = doc.Root();
    // Testing for an object first lets a root that is a list or a number reach the error below
    // instead of being searched for keys. Empty lists are accepted.
    const bool hasEvents = root.is_object() && root.contains("events");
    const bool hasSteps = root.is_object() && root.contains("steps");
    if (!hasEvents && !hasSteps) throw ContentError(doc.Where("") + "expected {\"events\": [...]} or {\"steps\": [...]}");
    if (hasEvents && !root["events"].is_array()) throw ContentError(doc.Where("/events") + "events: expected a list");
    if (hasSteps && !root["steps"].is_array()) throw ContentError(doc.Where("/steps") + "steps: expected a list");
    InputScript script;
    if (hasEvents) script.events = ReadList<ScriptedEvent>(doc, "events", ReadEvent);
    if (hasSteps) script.steps = ReadList<PilotStep>(doc, "steps", ReadStep);
    return script;
}

}  // namespace gloam
