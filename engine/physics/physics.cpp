/*
 * Runs a game world's physics on Bullet: it decides which collider pairs may meet, answers ray,
 * sphere and pointer queries, and loads the scene's physics settings. Colliders register with the
 * system and are marked dirty when something they depend on changes; a step syncs the library,
 * advances it once, reads the results back and reports them last. Layer rules sit in a bit matrix
 * and single ignored pairs in a sorted key list, and both are consulted when the broadphase
 * proposes a pair. Changing either therefore also has to refresh pairs that Bullet already holds.
 * The static functions at the end forward to the current world's system and give harmless defaults
 * when there is none.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/content.h"
#include "engine/assets/scene_settings.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/bullet_glue.h"
#include "engine/physics/colliders.h"
#include "engine/physics/contact_pairs.h"
#include "engine/physics/physics_body.h"
#include "engine/platform/display.h"

namespace gloam {

namespace {

// Rays asked for "no limit" stop here, to keep the library's precision.
constexpr float kLongestRay = 1.0e4f;

// The & 31 keeps the shift within the mask's 32 bits, so layer 34 would test bit 2.
bool MaskHas(LayerMaskBits mask, int layer) { return (mask >> (layer & 31)) & 1u; }

}  // namespace

// Bullet asks this when two bounding boxes start to overlap, and keeps an accepted pair without
// asking again. A rule that changes later needs the pair removed or the colliders rebuilt. The
// search through ignored pairs comes last, after the cheap tests.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const Collider* a = ColliderOf(o0);
    const Collider* b = ColliderOf(o1);
    // An object with no collider behind it is judged by Bullet's own group and mask bits.
    if (!a || !b) return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0;
    if (&a->Owner() == &b->Owner()) return false;
    // Colliders on different objects can still move with one body, and must not push against each
    // other.
    if (a->AttachedBody() && a->AttachedBody() == b->AttachedBody()) return false;
    if (!system->LayersCollide(o0->getUserIndex(), o1->getUserIndex())) return false;
    // A library object's user index holds its layer and its second user index holds flag bits, so
    // no component has to be read here.
    const bool aMoves = o0->getUserIndex2() & kMovesBit, bMoves = o1->getUserIndex2() & kMovesBit;
    const bool aDynamic = o0->getUserIndex2() & kDynamicBit, bDynamic = o1->getUserIndex2() & kDynamicBit;
    const bool trigger = o0->hasContactResponse() == false || o1->hasContactResponse() == false;
    // A controller is the one moving collider without a body; a body that runs into it is a contact
    // to report, kinematic ones included.
    const bool aController = aMoves && !a->AttachedBody(), bController = bMoves && !b->AttachedBody();
    const bool bodyMeetsController = (aController && b->AttachedBody()) || (bController && a->AttachedBody());
    // A trigger pair needs only one side that moves. A solid pair needs a dynamic side, or a
    // controller meeting a body. Two moving, non-dynamic bodies thus form no pair while both are
    // solid, but do once either is a trigger.
    if (trigger ? !(aMoves || bMoves) : !(aDynamic || bDynamic || bodyMeetsController)) return false;
    return !system->CollisionIgnored(*a, *b);
}

PhysicsBody* RaycastHit::Body() const { return collider ? collider->AttachedBody() : nullptr; }
SceneObject& Collision::Object() const { return collider->Owner(); }

PhysicsSystem::PhysicsSystem(World& world)
    : world_(world), bullet_(std::make_unique<Bullet>()), pairs_(std::make_unique<PairState>()) {
    // The filter is handed to the pair cache by address, so it has to live as long as the
    // broadphase and know its system before the first pair is proposed.
    bullet_->filter.system = this;
    bullet_->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&bullet_->filter);
    bullet_->world.setGravity(ToBt(settings_.gravity));
    // Static colliders sleep and keep their boxes until they are moved; everything that moves is
    // kept awake and updated each step.
    bullet_->world.setForceUpdateAllAabbs(false);
    // All bits set means that each layer collides with every other until a scene or the game says
    // otherwise.
    std::fill(std::begin(layerMatrix_), std::end(layerMatrix_), 0xffffffffu);
}

PhysicsSystem::~PhysicsSystem() {
    // Loops over a copy, so that releasing a body may change bodies_ without upsetting the loop.
    // Bodies go before the colliders' own objects.
    for (PhysicsBody* b : std::vector<PhysicsBody*>(bodies_)) ReleaseBody(*b);
    for (Collider* c : colliders_)
        if (c) {
            // Once the flag is cleared, Unregister returns at once for this collider.
            c->registered_ = false;
            ReleaseObject(*c);
        }
}

PhysicsSystem* PhysicsSystem::Of(World& world) { return world.GetSystem<PhysicsSystem>(); }

// Registering twice does nothing. The flag, system and transform are set before Rebuild so that it
// finds a complete, live collider.
void PhysicsSystem::Register(Collider& c) {
    if (c.registered_) return;
    c.registered_ = true;
    c.system_ = this;
    c.transform_ = &c.GetTransform();
    // Zero means no serial yet. One dealt earlier, by a former registration or by IgnoreCollision,
    // is kept, so ignored pairs still match after a collider is turned off and on.
    if (c.serial_ == 0) c.serial_ = nextSerial_++;
    colliders_.push_back(&c);
    MarkObjectDirty(c.Owner());
    Rebuild(c);
}

// The registered flag is cleared before Rebuild, which is what makes Rebuild remove the collider
// rather than build it again.
void PhysicsSystem::Unregister(Collider& c) {
    if (!c.registered_) return;
    c.registered_ = false;
    auto it = std::find(colliders_.begin(), colliders_.end(), &c);
    // Leaves a hole instead of erasing, so the other entries keep their places. Loops over
    // colliders_ must therefore test for nullptr.
    if (it != colliders_.end()) *it = nullptr;
    // Read before Rebuild, so that the check below uses the body the collider belonged to until
    // now.
    PhysicsBody* body = c.body_;
    Rebuild(c);  // takes it out of the library's world
    DropPairsOf(c);
    // A kinematic body picks its next main collider at the next step.
    if (body && body->main_ == &c) {
        body->main_ = nullptr;
        MarkObjectDirty(body->Owner());
    }
    MarkObjectDirty(c.Owner());
    // Forgetting the handles here means that DeliverPointer sends no leave or release for a
    // collider that is gone.
    if (hovered_ == c.GetHandle()) hovered_ = {};
    if (pressed_ == c.GetHandle()) pressed_ = {};
}

// Marks the colliders of the object and of all its descendants, since a child's collider can
// belong to a body further up. Nothing is rebuilt here; the flag only asks for it.
void PhysicsSystem::MarkObjectDirty(SceneObject& object) {
    // Walks the tree in place rather than listing its colliders: every collider that registers
    // (each new creature's) comes through here.
    auto mark = [](auto& self, SceneObject& o) -> void {
        for (const auto& c : o.Components())
            if (auto* collider = dynamic_cast<Collider*>(c.get())) collider->dirty_ = true;
        for (Transform* child : o.GetTransform().Children()) self(self, child->Owner());
    };
    // A lambda cannot name itself, so it is passed to itself as the first argument to recurse.
    mark(mark, object);
}

std::vector<Collider*> PhysicsSystem::LiveColliders() const {
    std::vector<Collider*> out;
    for (Collider* c : colliders_)
        if (c) out.push_back(c);
    return out;
}

// The order matters: joints can only take hold of bodies that the first sync has put into the
// library's world, and reports wait until poses are read back, so that game code sees the finished
// step.
void PhysicsSystem::PhysicsStep(float fixedDt) {
    SyncBeforeStep();
    SyncJoints();
    // With zero as the substep limit Bullet takes one step of exactly fixedDt and carries no
    // leftover time to the next call.
    bullet_->world.stepSimulation(fixedDt, 0, fixedDt);
    SyncAfterStep();
    GatherAndReport();
}

// Looks up each combination of parts in the sorted key list. A body of three parts against one of
// two takes up to six searches, and a single match ignores the whole pair.
bool PhysicsSystem::CollisionIgnored(const Collider& a, const Collider& b) const {
    const auto& ignored = pairs_->ignored;
    // The usual case, left early because this runs for pairs the broadphase finds.
    if (ignored.empty()) return false;
    // A body's shape meets things whole: any of its parts ignoring the other ignores them all.
    auto anyPart = [](const Collider& c, auto&& test) {
        // A negative part index marks a collider with a library object of its own, which is tested
        // alone.
        if (c.part_ < 0) return test(c);
        const auto& parts = c.body_->parts_;
        return std::any_of(parts.begin(), parts.end(), [&](const Collider* p) { return test(*p); });
    };
    return anyPart(a, [&](const Collider& x) {
        return anyPart(b, [&](const Collider& y) {
            return std::binary_search(ignored.begin(), ignored.end(), PairKey(x, y));
        });
    });
}

void PhysicsSystem::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    // Colliders that have never registered get their serials now, because the pair key is useless
    // without them; Register then keeps these numbers.
    if (a.serial_ == 0) a.serial_ = nextSerial_++;
    if (b.serial_ == 0) b.serial_ = nextSerial_++;
    const std::uint64_t key = PairKey(a, b);
    auto& v = pairs_->ignored;
    // Inserting at the lower bound keeps the list sorted and free of duplicates, as the binary
    // search in CollisionIgnored requires.
    auto it = std::lower_bound(v.begin(), v.end(), key);
    const bool present = it != v.end() && *it == key;
    // Already in the wanted state, so neither the list nor Bullet's pairs need touching.
    if (ignore == present) return;
    if (ignore) {
        v.insert(it, key);
        // A part has no place of its own in the broadphase; its body's library object stands for
        // it.
        btCollisionObject* oa = a.part_ >= 0 ? a.body_->rigid_ : a.object_;
        btCollisionObject* ob = b.part_ >= 0 ? b.body_->rigid_ : b.object_;
        // The filter is not asked again about a pair already in the cache, so the pair is taken
        // out by hand. Equal objects mean two parts of one body, which never pair.
        if (oa && ob && oa != ob)
            bullet_->broadphase.getOverlappingPairCache()->removeOverlappingPair(
                oa->getBroadphaseHandle(), ob->getBroadphaseHandle(), &bullet_->dispatcher);
        const Handle ha = a.GetHandle(), hb = b.GetHandle();
        // A remembered pair may hold the two handles in either order, so both are matched.
        auto same = [&](const PairTable::Pair& p) { return (p.a == ha && p.b == hb) || (p.a == hb && p.b == ha); };
        pairs_->triggers.RemoveIf(same);
        pairs_->collisions.RemoveIf(same);
    } else {
        v.erase(it);
        // Re-adding both lets the broadphase find the pair again.
        a.dirty_ = a.registered_;
        b.dirty_ = b.registered_;
    }
}

// Writes both rows to keep the matrix symmetric, so LayersCollide answers the same either way
// round. Turning off layers 2 and 5 clears bit 5 of row 2 and bit 2 of row 5. Numbers outside 0 to
// 31 are ignored.
void PhysicsSystem::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    const std::uint32_t ba = 1u << a, bb = 1u << b;
    if (collide) {
        layerMatrix_[a] |= bb;
        layerMatrix_[b] |= ba;
    } else {
        layerMatrix_[a] &= ~bb;
        layerMatrix_[b] &= ~ba;
    }
    // Compares the layer each collider was built with, as that is what the filter reads. The mark
    // lets their existing pairs be judged again under the new rule.
    for (Collider* c : colliders_)
        if (c && (c->built_.layer == a || c->built_.layer == b)) c->dirty_ = true;
}

// Stored twice: settings_ answers Gravity(), while Bullet's own copy is the one that moves bodies.
void PhysicsSystem::SetGravity(Vec3 gravity) {
    settings_.gravity = gravity;
    bullet_->world.setGravity(ToBt(gravity));
}

namespace {

// Whether a query may meet library object `o`. A body built of several colliders is let through
// whole and its parts' layers are tested hit by hit.
bool QueryMayMeet(const btCollisionObject* o, LayerMaskBits mask, QueryTriggers triggers) {
    // The layer first: most of what a masked query's bounds meet is on other layers.
    if (!(o->getUserIndex2() & kPartsBit) && !MaskHas(mask, o->getUserIndex())) return false;
    if (!ColliderOf(o)) return false;
    // An object without contact response is a trigger, and is let through only when the query asks
    // for triggers.
    return triggers == QueryTriggers::Collide || o->hasContactResponse();
}

// The collider a query hit on `o` names, or nullptr when its layer is not in the mask.
Collider* QueryHit(const btCollisionObject* o, int childIndex, LayerMaskBits mask) {
    // The child index picks the collider within a compound shape that a body's parts share.
    Collider* c = PartOf(o, childIndex);
    if (c && (o->getUserIndex2() & kPartsBit) && !MaskHas(mask, c->Owner().Layer())) return nullptr;
    return c;
}

// Keeps the nearest accepted hit and, beside Bullet's own result, the collider it belongs to.
struct RayFilter : btCollisionWorld::ClosestRayResultCallback {
    RayFilter(const btVector3& from, const btVector3& to, LayerMaskBits m, QueryTriggers t)
        : ClosestRayResultCallback(from, to), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryMayMeet(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    // The library names the child of a compound shape it hit as the "triangle".
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = QueryHit(r.m_collisionObject, child, mask);
        // Returning the fraction unchanged rejects the hit without shortening the ray, so
        // something behind a masked-out part can still be found.
        if (!c) return m_closestHitFraction;
        // Bullet offers only hits no farther than the closest so far, so the latest one accepted
        // is the nearest and matches the point and normal stored by the base class.
        collider = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    LayerMaskBits mask;
    QueryTriggers triggers;
    Collider* collider = nullptr;
};

// Collects the colliders that the probe touches. A collider may be added more than once, so the
// caller has to sort and remove duplicates.
struct OverlapFilter : btCollisionWorld::ContactResultCallback {
    OverlapFilter(LayerMaskBits m, QueryTriggers t, std::vector<Collider*>& out) : mask(m), triggers(t), found(out) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryMayMeet(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports points where the shapes are merely close, with a positive distance;
        // those beyond the tolerance do not count.
        if (cp.getDistance() > kTouching) return 0;
        // One side is the probe, which has no collider.
        const bool probeFirst = ColliderOf(w0->getCollisionObject()) == nullptr;
        Collider* c = probeFirst ? QueryHit(w1->getCollisionObject(), index1, mask)
                                 : QueryHit(w0->getCollisionObject(), index0, mask);
        // One collider often gives several points in a row, so comparing with the last entry drops
        // most repeats cheaply.
        if (c && (found.empty() || found.back() != c)) found.push_back(c);
        return 0;
    }
    LayerMaskBits mask;
    QueryTriggers triggers;
    std::vector<Collider*>& found;  ///< the caller's, so a reused one costs no allocation
};

}  // namespace

bool PhysicsSystem::Raycast(const Ray& ray, float maxDistance, LayerMaskBits mask, QueryTriggers triggers,
                            RaycastHit* hit) {
    const float len = glm::length(ray.direction);
    // Written as negated comparisons so that NaN is refused along with zero and negative values.
    if (!(len > 0.0f) || !(maxDistance > 0.0f)) return false;
    const float reach = std::min(maxDistance, kLongestRay);
    // Dividing by the length makes distances metres, whatever the length of the direction passed
    // in.
    const Vec3 dir = ray.direction / len;
    const btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + dir * reach);
    RayFilter cb(from, to, mask, triggers);
    bullet_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    // On a miss the function has already returned, so the caller's hit is left as it was.
    if (hit) {
        hit->collider = cb.collider;
        hit->point = FromBt(cb.m_hitPointWorld);
        hit->normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
        // The fraction runs from 0 to 1 along the clipped ray: 0.25 of a reach of 20 is 5 metres.
        hit->distance = cb.m_closestHitFraction * reach;
    }
    return true;
}

std::vector<Collider*> PhysicsSystem::OverlapSphere(Vec3 center, float radius, LayerMaskBits mask,
                                                    QueryTriggers triggers) {
    std::vector<Collider*> found;
    OverlapSphere(center, radius, mask, triggers, found);
    return found;
}

void PhysicsSystem::OverlapSphere(Vec3 center, float radius, LayerMaskBits mask, QueryTriggers triggers,
                                  std::vector<Collider*>& found) {
    found.clear();
    // Refuses negative and NaN radii, leaving the list empty. Zero is allowed and becomes a tiny
    // sphere below, which serves as a point test.
    if (!(radius >= 0.0f)) return;
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe is never added to the world; contactTest only borrows it and its shape for this
    // call.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(Pose(center, kIdentity));
    OverlapFilter cb(mask, triggers, found);
    bullet_->world.contactTest(&probe, cb);
    // Sorting by serial gives a repeatable order and also brings duplicates together, which
    // std::unique needs.
    std::sort(found.begin(), found.end(), [](const Collider* a, const Collider* b) { return a->Serial() < b->Serial(); });
    found.erase(std::unique(found.begin(), found.end()), found.end());
}

std::optional<Ray> PhysicsSystem::ScreenRay(Vec2 pointer) const {
    // A source that returns no ray falls through to the camera built from the tag.
    if (screenRay_)
        if (auto ray = screenRay_(pointer)) return ray;
    SceneObject* camera = world_.FindWithTag("MainCamera");
    if (!camera) return std::nullopt;
    int w = Display::kDefaultWidth, h = Display::kDefaultHeight;
    if (const Display* d = world_.GetSystem<Display>()) {
        // At least one pixel each way, so the divisions below cannot be by zero.
        w = std::max(d->Width(), 1);
        h = std::max(d->Height(), 1);
    }
    const float tanHalf = std::tan(glm::radians(30.0f));
    // Maps pixels to -1 to 1 from the left and bottom edges. On an 800 by 600 screen the pointer
    // at (600, 300) gives x 0.5 and y 0.
    const float x = (pointer.x / static_cast<float>(w)) * 2.0f - 1.0f;
    const float y = (pointer.y / static_cast<float>(h)) * 2.0f - 1.0f;
    // The tangent belongs to the vertical half angle, so x is widened by the aspect ratio: for
    // that pointer 0.5 * 0.577 * 1.333, about 0.385, at one unit ahead.
    const Vec3 local{x * tanHalf * static_cast<float>(w) / static_cast<float>(h), y * tanHalf, 1.0f};
    const Transform& t = camera->GetTransform();
    return Ray{t.Position(), glm::normalize(t.TransformDirection(local))};
}

// A handle is stored instead of a pointer, so the collider is looked up anew each time and callers
// must expect nullptr.
Collider* PhysicsSystem::Hovered() const { return static_cast<Collider*>(ObjectTable::Lookup(hovered_)); }

// Reports leave, enter, press and release in that order. Any handler may remove colliders, so the
// hovered one is looked up again after reports instead of trusting the local pointer.
void PhysicsSystem::DeliverPointer() {
    const InputSystem* input = world_.GetSystem<InputSystem>();
    if (!input) return;
    Collider* over = nullptr;
    if (input->PointerCovered()) {
        // Covering the pointer cancels a press under way, and since nothing is under it now, the
        // hovered collider gets its leave.
        pressed_ = Handle{};
    } else if (const auto ray = ScreenRay(input->PointerPosition())) {
        RaycastHit hit;
        if (Raycast(*ray, kLongestRay, kDefaultRaycastLayers, QueryTriggers::Collide, &hit)) over = hit.collider;
    }
    Collider* before = Hovered();
    if (over != before) {
        // Stored before the reports, so a handler that asks for Hovered() already gets the new
        // collider.
        hovered_ = over ? over->GetHandle() : Handle{};
        if (before) world_.Report(before->Owner(), "OnPointerLeave", [](Component& c) { c.OnPointerLeave(); });
        over = Hovered();  // the leave report may have taken it away
        if (over) world_.Report(over->Owner(), "OnPointerEnter", [](Component& c) { c.OnPointerEnter(); });
    }
    // The enter report may have removed it as well.
    over = Hovered();
    if (input->PointerPressed() && over && !input->PointerCovered()) {
        pressed_ = over->GetHandle();
        world_.Report(over->Owner(), "OnPointerPress", [](Component& c) { c.OnPointerPress(); });
    }
    if (input->PointerReleased()) {
        // The press is cleared before reporting, so it can lead to one release at most.
        auto* pressed = static_cast<Collider*>(ObjectTable::Lookup(std::exchange(pressed_, Handle{})));
        // Pressing on one collider and letting go over another reports no release to either.
        if (pressed && pressed == Hovered())
            world_.Report(pressed->Owner(), "OnPointerRelease", [](Component& c) { c.OnPointerRelease(); });
    }
}

namespace {

// m/s^2 on each axis, a hundred times the Earth's: beyond that bodies leave any level in a step.
constexpr double kMaxGravity = 981.0;

// Turns a layer name or whole number into an index from 0 to 31, or throws with `where` in front
// of the message. A number written with a fraction, even 2.0, is not an integer here and is
// refused.
int LayerField(const World& world, const Json& v, const std::string& where) {
    if (v.is_number_integer()) {
        // Read as 64 bits, so that a huge number cannot wrap around into the range.
        const std::int64_t n = v.is_number_unsigned() && v.get<std::uint64_t>() > 31 ? 32 : v.get<std::int64_t>();
        if (n >= 0 && n <= 31) return static_cast<int>(n);
    } else if (v.is_string()) {
        const int n = world.LayerByName(v.get<std::string>());
        if (n >= 0) return n;
        throw ContentError(where + ": no layer is named \"" + v.get<std::string>() + "\"");
    }
    throw ContentError(where + ": expected a layer name or a number 0 to 31");
}

}  // namespace

// Missing settings give the defaults, but a wrong or unknown field throws, so a caller never
// receives a half-read result.
PhysicsSettings PhysicsSystem::ReadSettings(const World& world, const Json& settings, const std::string& label) {
    PhysicsSettings out;
    if (!settings.is_object() || !settings.contains("physics")) return out;
    const std::string base = label + ": settings.physics";
    const Json& p = settings["physics"];
    if (!p.is_object()) throw ContentError(base + ": expected an object");
    // Goes through the keys present rather than asking for known ones, so that a misspelt setting
    // is reported.
    for (auto it = p.begin(); it != p.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        const std::string where = base + "." + key;
        if (key == "gravity") {
            if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
                throw ContentError(where + ": expected [x, y, z]");
            for (int i = 0; i < 3; ++i)
                out.gravity[i] = SettingNumber(v[i], where + "[" + std::to_string(i) + "]", -kMaxGravity, kMaxGravity);
        } else if (key == "playerLayer") {
            out.playerLayer = LayerField(world, v, where);
        } else if (key == "ignoreLayerCollisions") {
            if (!v.is_array()) throw ContentError(where + ": expected [[layer, layer], ...]");
            for (std::size_t i = 0; i < v.size(); ++i) {
                const std::string at = where + "[" + std::to_string(i) + "]";
                if (!v[i].is_array() || v[i].size() != 2) throw ContentError(at + ": expected [layer, layer]");
                out.ignoredLayerPairs.emplace_back(LayerField(world, v[i][0], at), LayerField(world, v[i][1], at));
            }
        } else {
            throw ContentError(where + ": unknown setting (known: gravity, playerLayer, ignoreLayerCollisions)");
        }
    }
    return out;
}

void PhysicsSystem::ApplySettings(const PhysicsSettings& settings) {
    // Starts from a full matrix, so layer pairs ignored in an earlier scene do not carry over.
    // Pairs of single colliders set by IgnoreCollision are not touched.
    std::fill(std::begin(layerMatrix_), std::end(layerMatrix_), 0xffffffffu);
    for (const auto& [a, b] : settings.ignoredLayerPairs) SetLayerCollision(a, b, false);
    settings_ = settings;
    SetGravity(settings.gravity);
    // The reset may also have allowed pairs that were refused before, so all colliders are marked,
    // not only those on the listed layers.
    for (Collider* c : colliders_)
        if (c) c->dirty_ = true;
    if (settings.playerLayer < 0) return;
    for (SceneObject* player : world_.FindAllWithTag("Player")) {
        // Visits the player's whole subtree with an explicit stack, so child objects change layer
        // too.
        std::vector<Transform*> stack{&player->GetTransform()};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            t->Owner().SetLayer(settings.playerLayer);
            for (Transform* child : t->Children()) stack.push_back(child);
        }
    }
}

void PhysicsSystem::SceneLoaded() {
    // Handles from the previous scene are dropped without a leave report.
    hovered_ = pressed_ = {};
    const Content* content = world_.GetSystem<Content>();
    PhysicsSettings settings;
    if (content) {
        const std::string label = "scenes/" + world_.ActiveScene().name + ".json";
        try {
            // If reading throws, the assignment never happens and all settings stay at their
            // defaults; one bad field discards the whole block, with the reason logged.
            settings = ReadSettings(world_, content->SceneSettings(), label);
        } catch (const ContentError& e) {
            Log::Error(e.what());
        }
    }
    // Applied even without content or after an error, so that the last scene's gravity and layer
    // rules do not linger.
    ApplySettings(settings);
}

int LayerMask::NameToLayer(std::string_view name) {
    World* w = World::CurrentOrNull();
    return w ? w->LayerByName(name) : -1;
}

// Names on layers 2 and 5 give 4 | 32 = 36. If no name is known the mask is 0, which matches no
// layer.
LayerMaskBits LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    LayerMaskBits mask = 0;
    for (std::string_view n : names)
        if (const int layer = NameToLayer(n); layer >= 0) mask |= 1u << layer;
    return mask;
}

namespace {

// Looked up at each call, since the current world can change or be absent.
PhysicsSystem* Current() {
    World* w = World::CurrentOrNull();
    return w ? PhysicsSystem::Of(*w) : nullptr;
}

}  // namespace

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, LayerMaskBits mask,
                      QueryTriggers triggers) {
    return Raycast(Ray{origin, direction}, hit, maxDistance, mask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit* hit, float maxDistance, LayerMaskBits mask, QueryTriggers triggers) {
    PhysicsSystem* p = Current();
    return p && p->Raycast(ray, maxDistance, mask, triggers, hit);
}

// The direction is passed unnormalised, as the system's Raycast divides by its length. From (0, 0,
// 0) to (0, 3, 4) the ray stops after 5 metres; a segment of zero length hits nothing.
bool Physics::Linecast(Vec3 start, Vec3 end, RaycastHit* hit, LayerMaskBits mask, QueryTriggers triggers) {
    const float len = glm::length(end - start);
    if (!(len > 0.0f)) return false;
    return Raycast(Ray{start, end - start}, hit, len, mask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, LayerMaskBits mask, QueryTriggers triggers) {
    PhysicsSystem* p = Current();
    return p ? p->OverlapSphere(center, radius, mask, triggers) : std::vector<Collider*>{};
}

std::size_t Physics::OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& found, LayerMaskBits mask,
                                   QueryTriggers triggers) {
    // Cleared here too, so that without a physics system the caller sees an empty list and not its
    // previous results.
    found.clear();
    if (PhysicsSystem* p = Current()) p->OverlapSphere(center, radius, mask, triggers, found);
    return found.size();
}

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    if (PhysicsSystem* p = Current()) p->IgnoreCollision(a, b, ignore);
}

bool Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    PhysicsSystem* p = Current();
    // Checked here because SetLayerCollision drops bad numbers silently; false tells the caller
    // that nothing changed.
    if (!p || a < 0 || a > 31 || b < 0 || b > 31) return false;
    p->SetLayerCollision(a, b, !ignore);
    return true;
}

Vec3 Physics::Gravity() {
    PhysicsSystem* p = Current();
    // Without a system the default of 9.81 downward is returned, not zero.
    return p ? p->Gravity() : PhysicsSettings{}.gravity;
}

// Lasts until the next scene load, when ApplySettings sets the scene's gravity again.
void Physics::SetGravity(Vec3 gravity) {
    if (PhysicsSystem* p = Current()) p->SetGravity(gravity);
}

}  // namespace gloam
