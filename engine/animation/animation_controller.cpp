/*
 * Loads controllers made of named states from JSON and plays them on an object. Loading turns each
 * "next" and the default state into indexes into one list of states. At run time Advance moves the
 * current state's time, writes its tracks and calls FireEvents, while OnEnable and Play choose a
 * state through Enter. The current state, its time and the point up to which its events have fired
 * belong together, so Enter resets all three. Event methods run in the middle of Advance and may
 * call Play or end the controller's life, which is why both are tested again after them.
 */
#include "engine/animation/animation_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animation_system.h"
#include "engine/assets/json_document.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

namespace gloam {

namespace {

std::vector<AnimationControllerAsset::Event> ReadEvents(const JsonDocument& doc, const std::string& pointer,
                                                       const std::string& where) {
    const Json& list = doc.Root().at(Json::json_pointer(pointer));
    if (!list.is_array()) throw ContentError(doc.Where(pointer) + where + ": expected an array of events");
    std::vector<AnimationControllerAsset::Event> events;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = pointer + "/" + std::to_string(i);
        const std::string name = where + "[" + std::to_string(i) + "]";
        const Json& node = list[i];
        CheckObjectKeys(doc, node, at, {"time", "path", "method"});
        AnimationControllerAsset::Event e;
        const Json* time = node.contains("time") ? &node["time"] : nullptr;
        if (!time || !time->is_number() || !std::isfinite(time->get<float>()) || time->get<float>() < 0.0f)
            throw ContentError(doc.Where(at) + name + ".time: expected a number of seconds >= 0");
        e.time = time->get<float>();
        if (!node.contains("method") || !node["method"].is_string() || node["method"].get<std::string>().empty())
            throw ContentError(doc.Where(at) + name + ".method: expected the name of a method");
        e.method = node["method"].get<std::string>();
        if (node.contains("path")) {
            if (!node["path"].is_string()) throw ContentError(doc.Where(at) + name + ".path: expected a child path");
            e.path = node["path"].get<std::string>();
        }
        events.push_back(std::move(e));
    }
    // FireEvents walks the list in order, so events have to be sorted by time; the stable sort
    // keeps events of equal time in the order the file gives them.
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return events;
}

}  // namespace

void AnimationControllerAsset::Describe(Schema& s) { s.Field("states", stateNames_); }

int AnimationControllerAsset::Find(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

void AnimationControllerAsset::LoadFile(const std::filesystem::path& file, const std::string& label) {
    const JsonDocument doc = JsonDocument::Load(file, label);
    const Json& root = doc.Root();
    CheckObjectKeys(doc, root, "", {"defaultState", "states"});
    if (!root.contains("states") || !root["states"].is_object() || root["states"].empty())
        throw ContentError(doc.Where("/states") + "states: expected an object of named states");

    // Two passes: a "next" may name a state that comes later in the file, so the names wait in
    // nextNames, index for index with the states, until all states can be searched.
    std::vector<State> read;
    std::vector<std::string> nextNames;
    for (const auto& [name, node] : root["states"].items()) {
        const std::string pointer = PointerChild("/states", name);
        const std::string where = "states." + name;
        CheckObjectKeys(doc, node, pointer, {"length", "wrapMode", "speed", "next", "tracks", "events"});
        State state;
        state.name = name;
        WrapMode wrap = WrapMode::Default;
        ReadClipBody(doc, pointer, where, state.length, wrap, state.tracks);
        // Default and Once both end up as not looping here; only Loop repeats.
        state.loop = wrap == WrapMode::Loop;
        if (node.contains("speed")) {
            const Json& v = node["speed"];
            if (!v.is_number() || !std::isfinite(v.get<float>()) || v.get<float>() < 0.0f)
                throw ContentError(doc.Where(PointerChild(pointer, "speed")) + where + ".speed: expected a number >= 0");
            state.speed = v.get<float>();
        }
        if (node.contains("events")) state.events = ReadEvents(doc, PointerChild(pointer, "events"), where + ".events");
        std::string next;
        if (node.contains("next")) {
            if (!node["next"].is_string())
                throw ContentError(doc.Where(PointerChild(pointer, "next")) + where + ".next: expected a state name");
            next = node["next"].get<std::string>();
        }
        nextNames.push_back(next);
        read.push_back(std::move(state));
    }
    states = std::move(read);
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (nextNames[i].empty()) continue;
        states[i].next = Find(nextNames[i]);
        if (states[i].next < 0)
            throw ContentError(doc.Where(PointerChild(PointerChild("/states", states[i].name), "next")) + "states." +
                               states[i].name + ".next: no state named \"" + nextNames[i] + "\"");
    }
    defaultState = 0;
    if (root.contains("defaultState")) {
        const Json& d = root["defaultState"];
        // A value that isn't a string and a name that isn't found both become -1 and share the
        // error below.
        defaultState = d.is_string() ? Find(d.get<std::string>()) : -1;
        if (defaultState < 0)
            throw ContentError(doc.Where("/defaultState") + "defaultState: expected the name of one of the states");
    }
    stateNames_.clear();
    for (const State& s : states) stateNames_.push_back(s.name);
}

void AnimationController::Describe(Schema& s) {
    s.Field("controller", controller);
    s.Field("speed", speed);
    s.Offers(ReachKind::State, [this](std::vector<std::string>& names) {
        if (const AnimationControllerAsset* asset = controller.Get())
            for (const auto& state : asset->states) names.push_back(state.name);
    });
}

void AnimationController::OnEnable() {
    if (auto* system = GetWorld().GetSystem<AnimationSystem>()) system->Add(*this);
    const AnimationControllerAsset* asset = controller.Get();
    if (!asset || asset->states.empty()) return;
    // A state asked for through Play before the controller was live wins over the default.
    // Enabling again without such a request starts the default state from 0, not where playback
    // stopped.
    Enter(requested_ >= 0 ? requested_ : asset->defaultState);
    requested_ = -1;
}

void AnimationController::Enter(int state) {
    state_ = state;
    time_ = 0.0f;
    // Below any event time, since ReadEvents refuses negative ones, so that an event at exactly 0
    // still counts as not yet fired.
    firedTo_ = -1.0f;
}

void AnimationController::FireEvents(float upTo) {
    const AnimationControllerAsset* asset = controller.Get();
    if (!asset || state_ < 0 || state_ >= static_cast<int>(asset->states.size())) return;
    const int state = state_;
    const float from = firedTo_;
    // Moved on before any method runs: a method that plays another state goes through Enter, and a
    // later assignment would overwrite the new state's -1.
    firedTo_ = upTo;
    const auto& all = asset->states[static_cast<std::size_t>(state)].events;
    // Open at the start and closed at the end, so an event on the border of two frames fires once:
    // with steps to 0.5 and then 0.52, one at 0.5 belongs to the first.
    const auto due = [&](const AnimationControllerAsset::Event& e) { return e.time > from && e.time <= upTo; };
    if (std::none_of(all.begin(), all.end(), due)) return;
    // Copied: a method may play another state or take the controller's object away.
    const std::vector<AnimationControllerAsset::Event> events = all;
    for (const auto& e : events) {
        if (!due(e)) continue;
        // Once a method has switched the state or ended the controller's life, the old state's
        // remaining events are dropped.
        if (!IsLive() || state_ != state) return;
        Transform* target = e.path.empty() ? &Owner().GetTransform() : Owner().GetTransform().Find(e.path);
        bool called = false;
        if (target) {
            // Gathered before the calls, since a method that adds a component could change the
            // list being walked. Every component that has the method is called, not just the
            // first.
            std::vector<Component*> components;
            for (const auto& c : target->Owner().Components()) components.push_back(c.get());
            for (Component* c : components) {
                const TypeInfo& type = c->Type();
                type.EnsureTables(*c);
                const TypeInfo::MethodEntry* m = type.FindMethod(InternName(e.method));
                if (!m) continue;
                called = true;
                try {
                    m->call(*c);
                } catch (...) {
                    // An exception is reported for its component and goes no further, so the other
                    // components and later events still get their calls.
                    World::ReportCallbackError(*c, "animation event");
                }
            }
        }
        // emplace succeeds only the first time, so a looping state doesn't repeat the warning
        // every round. The "event:" prefix keeps these keys apart from the state names that Play
        // puts in the same set.
        if (!called && warned_.emplace("event:" + e.path + "/" + e.method).second)
            Log::Warning("AnimationController on \"" + Owner().Name() + "\": the event \"" + e.method + "\" of state \"" +
                         CurrentState() + "\" reaches no method" + (e.path.empty() ? "" : " on \"" + e.path + "\""));
    }
}

bool AnimationController::Play(std::string_view stateName) {
    const AnimationControllerAsset* asset = controller.Get();
    const int index = asset ? asset->Find(stateName) : -1;
    if (index < 0) {
        if (!warned_.contains(stateName)) {
            warned_.emplace(stateName);
            Log::Warning("AnimationController on \"" + Owner().Name() + "\": " +
                         (asset ? "\"" + asset->Name() + "\" has no state \"" + std::string(stateName) + "\""
                                : std::string("no controller to play \"") + std::string(stateName) + "\" with"));
        }
        return false;
    }
    if (!IsLive()) {
        requested_ = index;
        return true;
    }
    // Playing the state that is already current leaves its time alone, so a caller may ask for it
    // every frame without restarting it.
    if (index != state_) Enter(index);
    return true;
}

const std::string& AnimationController::CurrentState() const {
    static const std::string none;
    const AnimationControllerAsset* asset = controller.Get();
    // The index is checked against the asset held now, which may have fewer states than the one it
    // was set for.
    if (!asset || state_ < 0 || state_ >= static_cast<int>(asset->states.size())) return none;
    return asset->states[static_cast<std::size_t>(state_)].name;
}

// One call may pass through several short states, but at most 16: states of zero length whose
// "next" lead round in a circle would otherwise never let the loop end.
void AnimationController::Advance(float dt) {
    const AnimationControllerAsset* asset = controller.Get();
    if (!asset || asset->states.empty()) return;
    // A controller given its asset after it was enabled starts in the default state.
    if (state_ < 0 || state_ >= static_cast<int>(asset->states.size())) Enter(asset->defaultState);
    const auto* s = &asset->states[static_cast<std::size_t>(state_)];
    // Both speeds multiply, so 0 in either one holds the state where it is.
    time_ += dt * speed * s->speed;
    // A state that ends hands on to its "next" with the time left over; its last values are written
    // first, so that a key at its very end is never skipped.
    for (int hops = 0; !s->loop && s->next >= 0 && time_ >= s->length && hops < 16; ++hops) {
        writer_.Apply(s->tracks, s->length, Owner());
        if (!IsLive()) return;
        const int from = state_;
        FireEvents(s->length);
        if (!IsLive() || state_ != from) return;
        // Taken before Enter clears the time: a state of length 1.0 reached at 1.03 starts its
        // successor at 0.03.
        const float left = time_ - s->length;
        Enter(s->next);
        time_ = left;
        s = &asset->states[static_cast<std::size_t>(state_)];
    }
    if (s->loop && s->length > 0.0f && time_ >= s->length) {
        // A loop fires the rest of this round's events, then starts the next round's.
        const int from = state_;
        FireEvents(s->length);
        if (!IsLive() || state_ != from) return;
        firedTo_ = -1.0f;
        // With a length of 1.2, a time of 1.3 becomes 0.1; the events up to 1.2 have fired above,
        // and those from 0 to 0.1 fire at the end of this call.
        time_ = std::fmod(time_, s->length);
    } else if (!s->loop && time_ > s->length) {
        // Holds the last pose. Later calls pass the same end time to FireEvents, whose range is
        // then empty, so no event fires twice.
        time_ = s->length;
    }
    // Tracks are written before the events fire, so a called method finds the object as it is at
    // this time.
    writer_.Apply(s->tracks, time_, Owner());
    FireEvents(time_);
}

}  // namespace gloam
