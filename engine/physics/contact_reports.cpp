// Trigger and collision reports: after each step the library's touching manifolds are matched
// against the pairs kept from the last step, and what began, stayed or ended is delivered.
#include <algorithm>

#include "engine/physics/bullet_glue.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/colliders.h"
#include "engine/physics/contact_pairs.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_body.h"

namespace gloam {

void PhysicsSystem::DropPairsOf(const Collider& c) {
    const Handle h = c.GetHandle();
    auto of = [&](const PairTable::Pair& p) { return p.a == h || p.b == h; };
    pairs_->triggers.RemoveIf(of);
    pairs_->collisions.RemoveIf(of);
}

namespace {

// The velocity a body had going into the step, before contacts changed it; a controller's of its
// last move.
Vec3 VelocityOf(const Collider& c) {
    if (PhysicsBody* b = c.AttachedBody()) return b->StepStartVelocity();
    if (const auto* controller = dynamic_cast<const CharacterController*>(&c)) return controller->Velocity();
    return Vec3(0.0f);
}

}  // namespace

void PhysicsSystem::GatherAndReport() {
    PairState& state = *pairs_;
    const std::uint64_t step = ++state.step;
    state.changes.clear();
    state.stays.clear();
    state.collides.clear();
    std::size_t triggersSeen = 0, collisionsSeen = 0;

    btCollisionDispatcher& d = bullet_->dispatcher;
    const int n = d.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        // The library keeps one manifold per pair of shapes, so its first point names both colliders.
        const btManifoldPoint& first = m->getContactPoint(0);
        Collider* a = PartOf(m->getBody0(), first.m_index0);
        Collider* b = PartOf(m->getBody1(), first.m_index1);
        if (!a || !b) continue;
        bool touching = false;
        // A point that pushed the two apart this step counts too: the solver acts on points that
        // are about to touch, so a fast body is slowed in the step before it is in contact.
        for (int p = 0; p < points && !touching; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            touching = pt.getDistance() <= kTouching || pt.getAppliedImpulse() > 0;
        }
        if (!touching) continue;
        if (a->Serial() > b->Serial()) std::swap(a, b);  // reports go to the older collider first
        const bool trigger = a->built_.isTrigger || b->built_.isTrigger;
        PairTable& table = trigger ? state.triggers : state.collisions;
        const std::uint64_t key = PairKey(*a, *b);
        if (PairTable::Pair* known = table.Find(key)) {
            if (known->seen == step) continue;  // two manifolds of one pair
            known->seen = step;
            if (trigger) {
                ++triggersSeen;
                state.stays.push_back({known->a, known->b});
            } else {
                ++collisionsSeen;
            }
            continue;
        }
        table.Add({key, a->GetHandle(), b->GetHandle(), step});
        if (trigger) {
            ++triggersSeen;
            state.changes.push_back({PairState::Kind::Enter, key, a->GetHandle(), b->GetHandle()});
            continue;
        }
        ++collisionsSeen;
        PairState::Collide& e = state.collides.emplace_back();
        e.a = a->GetHandle();
        e.b = b->GetHandle();
        e.relativeVelocity = VelocityOf(*b) - VelocityOf(*a);
        const bool aFirst = PartOf(m->getBody0(), first.m_index0) == a;
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            const Vec3 normalOnB = FromBt(pt.m_normalWorldOnB);
            e.contacts.push_back({(FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f,
                                  aFirst ? normalOnB : -normalOnB, pt.getDistance()});
        }
    }

    // Pairs this step did not find have ended; when every kept pair was found, none has.
    auto unseen = [step](const PairTable::Pair& p) { return p.seen != step; };
    if (triggersSeen != state.triggers.Size())
        state.triggers.RemoveIf(unseen, [&](const PairTable::Pair& p) {
            state.changes.push_back({PairState::Kind::Leave, p.key, p.a, p.b});
        });
    if (collisionsSeen != state.collisions.Size()) state.collisions.RemoveIf(unseen);
    // Only the pairs that began or ended are put in order, the same order whatever the table's layout.
    std::sort(state.changes.begin(), state.changes.end(),
              [](const PairState::Change& x, const PairState::Change& y) { return x.key < y.key; });
    DeliverReports();
}

// Delivery, after the gathering: a collider taken out of the world by an earlier report of this step
// (disabled, deactivated, destroyed) has its pairs dropped and gets no further reports, leave
// included. One whose destruction is due at the frame's end is still in the world until then, but
// its pairs report nothing more, in this step or in the frame's later ones.
void PhysicsSystem::DeliverReports() {
    PairState& state = *pairs_;
    auto live = [this](Handle h) {
        auto* c = static_cast<Collider*>(ObjectTable::Lookup(h));
        return c && c->registered_ && !world_.DestroyDue(*c) ? c : nullptr;
    };
    for (std::size_t i = 0; i < state.changes.size(); ++i) {
        const PairState::Change e = state.changes[i];
        Collider* a = live(e.a);
        Collider* b = live(e.b);
        if (!a || !b) continue;
        if (e.kind == PairState::Kind::Enter) {
            world_.Report(a->Owner(), "OnTriggerEnter", [&](Component& c) { c.OnTriggerEnter(*b); });
            if (b->registered_) world_.Report(b->Owner(), "OnTriggerEnter", [&](Component& c) { c.OnTriggerEnter(*a); });
        } else {
            world_.Report(a->Owner(), "OnTriggerLeave", [&](Component& c) { c.OnTriggerLeave(*b); });
            if (b->registered_) world_.Report(b->Owner(), "OnTriggerLeave", [&](Component& c) { c.OnTriggerLeave(*a); });
        }
    }
    // Stay goes to the components that handle it: the base version clears the bit at its first call.
    for (std::size_t i = 0; i < state.stays.size(); ++i) {
        const PairState::Stay e = state.stays[i];
        Collider* a = live(e.a);
        Collider* b = live(e.b);
        if (!a || !b) continue;
        auto stay = [](Collider& other) {
            return [&other](Component& c) {
                if (c.WantsMask() & Component::kWantsTriggerStay) c.OnTriggerStay(other);
            };
        };
        world_.Report(a->Owner(), "OnTriggerStay", stay(*b));
        if (b->registered_) world_.Report(b->Owner(), "OnTriggerStay", stay(*a));
    }
    for (std::size_t i = 0; i < state.collides.size(); ++i) {
        Collider* a = live(state.collides[i].a);
        Collider* b = live(state.collides[i].b);
        if (!a || !b) continue;
        PairState::Collide& e = state.collides[i];
        Collision toA{b, b->AttachedBody(), a, e.relativeVelocity, e.contacts};
        Collision toB{a, a->AttachedBody(), b, -e.relativeVelocity, std::move(e.contacts)};
        for (ContactPoint& p : toB.contacts) p.normal = -p.normal;
        world_.Report(a->Owner(), "OnCollision", [&](Component& c) { c.OnCollision(toA); });
        if (b->registered_ && a->registered_)
            world_.Report(b->Owner(), "OnCollision", [&](Component& c) { c.OnCollision(toB); });
    }
}

}  // namespace gloam
