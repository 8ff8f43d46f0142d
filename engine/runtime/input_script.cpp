#include "engine/runtime/input_script.h"

#include "engine/assets/json_document.h"

namespace gloam {

std::vector<ScriptedEvent> LoadInputScript(const std::filesystem::path& path) {
    const JsonDocument doc = JsonDocument::Load(path, path.filename().string());
    const Json& root = doc.Root();
    if (!root.is_object() || !root.contains("events") || !root["events"].is_array())
        throw ContentError(doc.Where("") + "expected {\"events\": [...]}");
    std::vector<ScriptedEvent> events;
    const Json& list = root["events"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& j = list[i];
        const std::string at = PointerChild("/events", i);
        const std::string where = doc.Where(at) + "events[" + std::to_string(i) + "]: ";
        auto fail = [&](const std::string& problem) { throw ContentError(where + problem); };
        if (!j.is_object()) fail("expected an object");
        ScriptedEvent e;
        if (j.contains("frame")) {
            if (!j["frame"].is_number_integer() || j["frame"].get<std::int64_t>() < 1) fail("frame: expected an integer >= 1");
            e.frame = j["frame"].get<std::int64_t>();
        } else if (j.contains("time")) {
            if (!j["time"].is_number() || j["time"].get<double>() < 0) fail("time: expected seconds >= 0");
            e.time = j["time"].get<double>();
        } else {
            fail("needs \"frame\" or \"time\"");
        }
        const std::string action = j.contains("action") && j["action"].is_string() ? j["action"].get<std::string>() : "";
        if (j.contains("key")) {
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
            e.pointer = {m[0].get<float>(), m[1].get<float>()};
        } else if (j.contains("scroll")) {
            if (!j["scroll"].is_number()) fail("scroll: expected a number of wheel steps");
            e.kind = ScriptedEvent::Kind::Scroll;
            e.scroll = j["scroll"].get<float>();
        } else if (j.contains("application")) {
            const Json& a = j["application"];
            if (a == "pause") e.kind = ScriptedEvent::Kind::Pause;
            else if (a == "resume") e.kind = ScriptedEvent::Kind::Resume;
            else fail("application: expected \"pause\" or \"resume\"");
        } else {
            fail("needs \"key\", \"pointer\", \"touch\", \"mouse\", \"scroll\" or \"application\"");
        }
        events.push_back(std::move(e));
    }
    return events;
}

}  // namespace gloam
