#include "engine/animation/animation_controller.h"

#include <cmath>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animation_system.h"
#include "engine/assets/json_document.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace gloam {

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

    std::vector<State> read;
    std::vector<std::string> nextNames;
    for (const auto& [name, node] : root["states"].items()) {
        const std::string pointer = PointerChild("/states", name);
        const std::string where = "states." + name;
        CheckObjectKeys(doc, node, pointer, {"length", "wrapMode", "speed", "next", "tracks"});
        State state;
        state.name = name;
        WrapMode wrap = WrapMode::Default;
        ReadClipBody(doc, pointer, where, state.length, wrap, state.tracks);
        state.loop = wrap == WrapMode::Loop;
        if (node.contains("speed")) {
            const Json& v = node["speed"];
            if (!v.is_number() || !std::isfinite(v.get<float>()) || v.get<float>() < 0.0f)
                throw ContentError(doc.Where(PointerChild(pointer, "speed")) + where + ".speed: expected a number >= 0");
            state.speed = v.get<float>();
        }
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
    Enter(requested_ >= 0 ? requested_ : asset->defaultState);
    requested_ = -1;
}

void AnimationController::Enter(int state) {
    state_ = state;
    time_ = 0.0f;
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
    if (index != state_) Enter(index);
    return true;
}

const std::string& AnimationController::CurrentState() const {
    static const std::string none;
    const AnimationControllerAsset* asset = controller.Get();
    if (!asset || state_ < 0 || state_ >= static_cast<int>(asset->states.size())) return none;
    return asset->states[static_cast<std::size_t>(state_)].name;
}

void AnimationController::Advance(float dt) {
    const AnimationControllerAsset* asset = controller.Get();
    if (!asset || asset->states.empty()) return;
    // A controller given its asset after it was enabled starts in the default state.
    if (state_ < 0 || state_ >= static_cast<int>(asset->states.size())) Enter(asset->defaultState);
    const auto* s = &asset->states[static_cast<std::size_t>(state_)];
    time_ += dt * speed * s->speed;
    // A state that ends hands on to its "next" with the time left over; its last values are written
    // first, so that a key at its very end is never skipped.
    for (int hops = 0; !s->loop && s->next >= 0 && time_ >= s->length && hops < 16; ++hops) {
        writer_.Apply(s->tracks, s->length, Owner());
        if (!IsLive()) return;
        time_ -= s->length;
        state_ = s->next;
        s = &asset->states[static_cast<std::size_t>(state_)];
    }
    if (s->loop && s->length > 0.0f) time_ = std::fmod(time_, s->length);
    else if (!s->loop && time_ > s->length) time_ = s->length;
    writer_.Apply(s->tracks, time_, Owner());
}

}  // namespace gloam
