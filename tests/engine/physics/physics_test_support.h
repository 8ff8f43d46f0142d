#pragma once

// What the physics tests share: a runtime over an empty content folder, builders for colliders and
// bodies, and a component that writes every platform report it gets into the journal.

#include "engine/physics/character_controller.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_body.h"
#include "tests/engine/core/core_test_support.h"

namespace gloam::test {

// Journals "Object.OnTriggerEnter(Other)", collisions, pointer reports and controller hits.
class ReportRecorder : public Component, public ControllerHitReceiver {
public:
    std::vector<Collision> collisions;
    std::vector<ControllerHit> hits;

    void OnTriggerEnter(Collider& c) override { Note("OnTriggerEnter", c); }
    void OnTriggerStay(Collider& c) override { Note("OnTriggerStay", c); }
    void OnTriggerLeave(Collider& c) override { Note("OnTriggerLeave", c); }
    void OnCollision(const Collision& c) override {
        collisions.push_back(c);
        Note("OnCollision", *c.collider);
    }
    void OnPointerEnter() override { Journal::Add(Owner().Name() + ".OnPointerEnter"); }
    void OnPointerLeave() override { Journal::Add(Owner().Name() + ".OnPointerLeave"); }
    void OnPointerPress() override { Journal::Add(Owner().Name() + ".OnPointerPress"); }
    void OnPointerRelease() override { Journal::Add(Owner().Name() + ".OnPointerRelease"); }
    void OnControllerHit(const ControllerHit& hit) override { hits.push_back(hit); }

private:
    void Note(const char* what, const Collider& other) const {
        Journal::Add(Owner().Name() + "." + what + "(" + other.Owner().Name() + ")");
    }
};

class PhysicsTest : public CoreTest {
protected:
    PhysicsSystem& physics() { return *PhysicsSystem::Of(world); }

    template <class C = BoxCollider>
    C& Solid(std::string name, Vec3 position, SceneObject* parent = nullptr) {
        SceneObject& o = Make(std::move(name), parent);
        o.GetTransform().SetPosition(position);
        return o.AddComponent<C>();
    }
    BoxCollider& Box(std::string name, Vec3 position, Vec3 size, bool trigger = false) {
        BoxCollider& b = Solid<BoxCollider>(std::move(name), position);
        b.size = size;
        b.isTrigger = trigger;
        return b;
    }
    // A sphere on a body (kinematic unless told otherwise), with a recorder.
    PhysicsBody& Mover(std::string name, Vec3 position, bool kinematic = true, float radius = 0.5f) {
        SphereCollider& s = Solid<SphereCollider>(std::move(name), position);
        s.radius = radius;
        PhysicsBody& b = s.Owner().AddComponent<PhysicsBody>();
        b.isKinematic = kinematic;
        s.Owner().AddComponent<ReportRecorder>();
        return b;
    }
    ReportRecorder& Recording(Component& c) { return c.Owner().AddComponent<ReportRecorder>(); }
    // A block `height` high across the X axis, from z = `nearZ` on for `length` metres.
    BoxCollider& StepUp(std::string name, float height, float nearZ, float length = 12.0f) {
        return Box(std::move(name), {0, height / 2, nearZ + length / 2}, {4, height, length});
    }
    // A ramp rising toward +Z at `degrees`, its surface leaving the floor (y = 0) at z = `footZ`,
    // `length` metres along the slope from there; it starts below the floor, so no edge sticks out.
    BoxCollider& Ramp(std::string name, float degrees, float footZ, float length = 12.0f) {
        const float a = glm::radians(degrees);
        const Vec3 along{0, std::sin(a), std::cos(a)}, up{0, std::cos(a), -std::sin(a)};
        const float below = 1.0f, thickness = 0.5f;  // metres of slope under the floor, of the box under the slope
        const Vec3 foot{0, 0, footZ};
        BoxCollider& b = Box(std::move(name), foot + along * ((length - below) / 2) - up * (thickness / 2),
                             {4, thickness, length + below});
        b.GetTransform().SetRotation(AngleAxis(-degrees, {1, 0, 0}));
        return b;
    }
    // One frame of exactly one physics step.
    void StepPhysics(int steps = 1) { Step(steps, kDt); }
};

}  // namespace gloam::test
