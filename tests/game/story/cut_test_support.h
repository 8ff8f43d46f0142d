#pragma once

// What the cutscene tests share: a game run whose active scene is "Catacombs", and a way to see what
// a story script did to the objects its fields name without restating its fields.
//
// Wire() points every scene-object field of a script (and the first entry of each list of them; the
// others stay empty) at a new object named after the field, and every animation-controller field at
// a new controller. A case is run twice, once with every target starting active (and every
// controller enabled) and once with every target starting inactive (and disabled): what ends the
// same way in both runs is what the script did, and what kept its start is left out. So "Cut=on"
// says Cut was activated, and a typo in a field's name shows as a target that never changes.

#include <functional>
#include <string>
#include <vector>

#include "engine/animation/animation_controller.h"
#include "engine/core/describe.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_body.h"
#include "tests/game/game_test_support.h"

namespace game_test {

// Every state that a cutscene script plays; "Idle" is where each controller starts.
inline constexpr const char* kCutController = R"({"defaultState": "Idle", "states": {
    "Idle": {}, "InteractiveNotBlinking": {}, "YellowDoorOpen": {}, "EnergyEnabled": {},
    "PanelSwitcher03_TurnOn": {}}})";

class CutTest : public GameTest {
public:
    CutTest() {
        content.Write("controllers/Cut.json", kCutController);
        Restart();
    }

    // A fresh run: the targets and the journal of design events start over.
    void Restart() {
        runtime.reset();
        targets_.clear();
        Start();
        World().SetActiveScene({"Catacombs", -1});
        Take();
    }

    gloam::SceneObject& Object(const std::string& name, bool active = true, const char* tag = nullptr) {
        gloam::SceneObject& o = World().CreateObject(name);
        if (tag) o.SetTag(tag);
        o.SetActive(active);
        return o;
    }
    gloam::AnimationController& Controller(const std::string& name, bool enabled = true) {
        auto& c = Object(name).AddComponent<gloam::AnimationController>();
        c.controller = &static_cast<gloam::AnimationControllerAsset&>(runtime->GetContent().LoadAsset("Cut"));
        c.SetEnabled(false);
        if (enabled) c.SetEnabled(true);
        return c;
    }

    // Points the script's fields at new targets, starting active or not; `self` is the object the
    // script sits on, reported as "self" when it changes.
    void Wire(gloam::Component& script, bool start) {
        self_ = script.Owner();
        gloam::FieldList fields;
        script.Describe(fields);
        for (const auto& [name, field] : fields.entries) {
            if (field.kind == gloam::FieldKind::List && field.ops->size(field.ptr) > 0) {
                gloam::FieldRef first = field.ops->element(field.ptr, 0);
                WireOne(std::string(name) + "[0]", first, start);
            } else {
                WireOne(name, field, start);
            }
        }
    }

    // A 2 m trigger volume at the origin carrying a new T.
    template <class T>
    T& Volume(const char* name = "Volume") {
        gloam::SceneObject& o = Object(name);
        auto& box = o.AddComponent<gloam::BoxCollider>();
        box.size = {2, 2, 2};
        box.isTrigger = true;
        return o.AddComponent<T>();
    }
    // A kinematic sphere with `tag`, at `position` (outside the volume by default).
    gloam::SceneObject& Visitor(const char* tag, gloam::Vec3 position = kOutside) {
        gloam::SceneObject& o = Object(std::string("Visitor") + tag, true, tag);
        o.GetTransform().SetPosition(position);
        o.AddComponent<gloam::SphereCollider>().radius = 0.5f;
        o.AddComponent<gloam::PhysicsBody>().isKinematic = true;
        return o;
    }
    // Each frame is one physics step: the first step inside enters, the later ones stay.
    void MoveIn(gloam::SceneObject& visitor, int frames = 3) {
        visitor.GetTransform().SetPosition({0, 0, 0});
        Step(frames);
    }
    void MoveOut(gloam::SceneObject& visitor, int frames = 2) {
        visitor.GetTransform().SetPosition(kOutside);
        Step(frames);
    }

    // Runs `act` in two fresh runs (targets starting active, then inactive; `act` wires them) and
    // returns what ended the same way in both: "Cut=on", "UI=off", "Prop=gone", "GAME=enabled" in
    // the order the fields are described, then "self=off" or "self=gone", then the states the
    // controllers play ("Head>Speak"). The design events of the first run are kept in `events`.
    std::string Effects(const std::function<void(bool start)>& act) {
        Snapshot runs[2];
        for (int run = 0; run < 2; ++run) {
            Restart();
            act(run == 0);
            Step();  // destruction happens at the frame's end
            runs[run] = Snap();
            if (run == 0) events = Take();
        }
        std::string out;
        auto add = [&](const std::string& s) { out += (out.empty() ? "" : " ") + s; };
        for (std::size_t i = 0; i < runs[0].states.size() && i < runs[1].states.size(); ++i)
            if (runs[0].states[i] == runs[1].states[i] && !runs[0].states[i].empty()) add(runs[0].states[i]);
        // A played state shows only where the controllers started enabled: a disabled one keeps
        // the request for later.
        for (const std::string& s : runs[0].played) add(s);
        return out;
    }

    std::vector<std::string> events;
    static constexpr gloam::Vec3 kOutside{10, 0, 0};

private:
    struct Target {
        std::string name;
        gloam::Ref<gloam::SceneObject> object;
        gloam::Ref<gloam::AnimationController> controller;
    };

    void WireOne(const std::string& name, const gloam::FieldRef& field, bool start) {
        if (field.kind != gloam::FieldKind::Ref) return;
        if (field.ops->refKind == gloam::RefKind::Object) {
            gloam::SceneObject& o = Object(name, start);
            field.SetRef(o.GetHandle());
            targets_.push_back({name, o, {}});
        } else if (*field.ops->refType == typeid(gloam::AnimationController)) {
            gloam::AnimationController& c = Controller(name, start);
            field.SetRef(c.GetHandle());
            targets_.push_back({name, c.Owner(), c});
        }
    }

    struct Snapshot {
        std::vector<std::string> states;  ///< one per target, then the script's own object ("" while active)
        std::vector<std::string> played;  ///< "Head>Speak" for each controller that left "Idle"
    };
    Snapshot Snap() const {
        Snapshot snap;
        for (const Target& t : targets_) {
            if (!t.object) {
                snap.states.push_back(t.name + "=gone");
            } else if (t.controller) {
                snap.states.push_back(t.name + (t.controller->Enabled() ? "=enabled" : "=disabled"));
                const std::string& state = t.controller->CurrentState();
                if (state != "Idle") snap.played.push_back(t.name + ">" + state);
            } else {
                snap.states.push_back(t.name + (t.object->ActiveSelf() ? "=on" : "=off"));
            }
        }
        if (!self_) snap.states.push_back("self=gone");
        else snap.states.push_back(self_->ActiveSelf() ? "" : "self=off");
        return snap;
    }

    std::vector<Target> targets_;
    gloam::Ref<gloam::SceneObject> self_;
};

}  // namespace game_test
