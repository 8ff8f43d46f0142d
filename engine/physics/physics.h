#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/assets/json_document.h"
#include "engine/core/world.h"

class btCollisionObject;
class btRigidBody;

namespace gloam {

class Collider;
class PhysicsBody;
class CharacterController;
class Joint;

struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;  ///< metres from the ray's origin
    Collider* collider = nullptr;
    // The body the hit collider moves with, or nullptr.
    PhysicsBody* Body() const;
};

struct ContactPoint {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};  ///< points away from the other collider, toward the receiving one
    float separation = 0.0f;  ///< negative while the two interpenetrate
};

// What OnCollision receives: the other collider, its body (or nullptr) and the contact points, all
// seen from the receiving object.
struct Collision {
    Collider* collider = nullptr;
    PhysicsBody* body = nullptr;
    Collider* thisCollider = nullptr;
    Vec3 relativeVelocity{0.0f};  ///< the other's velocity minus ours, metres per second
    std::vector<ContactPoint> contacts;
    SceneObject& Object() const;
};

// Whether queries see trigger volumes. Queries see them unless told otherwise, as the game's
// pointer and sight tests were written for.
enum class QueryTriggers { Collide, Ignore };

// Layer masks: bit n stands for layer n.
using LayerMaskBits = std::uint32_t;
inline constexpr LayerMaskBits kAllLayers = 0xffffffffu;
inline constexpr int kIgnoreRaycastLayer = 2;
// Every layer but "Ignore Raycast": what every query sees unless its mask says otherwise.
inline constexpr LayerMaskBits kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

class LayerMask {
public:
    // The layer of that name in the current world, or -1.
    static int NameToLayer(std::string_view name);
    // The mask of the named layers; names that are no layer add nothing.
    static LayerMaskBits GetMask(std::initializer_list<std::string_view> names);
};

// The current world's physics, for components. Without a physics system every query misses.
class Physics {
public:
    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit = nullptr,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        LayerMaskBits mask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Collide);
    static bool Raycast(const Ray& ray, RaycastHit* hit = nullptr,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        LayerMaskBits mask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Collide);
    // Whether anything lies on the segment from start to end.
    static bool Linecast(Vec3 start, Vec3 end, RaycastHit* hit = nullptr, LayerMaskBits mask = kDefaultRaycastLayers,
                         QueryTriggers triggers = QueryTriggers::Collide);
    // Every collider touching the sphere, each once, in the order the colliders were created.
    static std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMaskBits mask = kDefaultRaycastLayers,
                                                QueryTriggers triggers = QueryTriggers::Collide);
    // The same colliders in the same order, written into `found` (cleared first) and counted. A caller
    // that keeps its vector from call to call, as an AI's sight check does every step, queries without
    // allocating once the vector has grown to the most it meets.
    static std::size_t OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& found,
                                     LayerMaskBits mask = kDefaultRaycastLayers,
                                     QueryTriggers triggers = QueryTriggers::Collide);
    // Stops (or restarts) contacts and trigger reports between two colliders. A body's shape meets
    // things whole, so ignoring one of its parts stops the contacts of all of them.
    static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    static bool IgnoreLayerCollision(int a, int b, bool ignore = true);
    static Vec3 Gravity();
    static void SetGravity(Vec3 gravity);
};

// The scene settings read at each scene load, from the scene file's "settings" object:
//   "physics": { "gravity": [0, -9.81, 0],
//                "playerLayer": "Player",                 (a layer name or number; the object tagged
//                                                           "Player" and its children are put on it)
//                "ignoreLayerCollisions": [["Player", "Ignore Raycast"], ...] }
struct PhysicsSettings {
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    int playerLayer = -1;  ///< -1: the player keeps the layers its scene gave it
    std::vector<std::pair<int, int>> ignoredLayerPairs;
};

// The physics world of one game world, on Bullet. Colliders, bodies and character controllers
// register themselves while live; each physics step syncs their poses and shapes, steps Bullet once,
// and only then reports triggers and collisions, so no game code runs inside the library.
class PhysicsSystem : public EngineSystem {
public:
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem() override;

    void PhysicsStep(float fixedDt) override;
    void DeliverPointer() override;
    void SceneLoaded() override;

    static PhysicsSystem* Of(World& world);

    bool Raycast(const Ray& ray, float maxDistance, LayerMaskBits mask, QueryTriggers triggers, RaycastHit* hit);
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMaskBits mask, QueryTriggers triggers);
    void OverlapSphere(Vec3 center, float radius, LayerMaskBits mask, QueryTriggers triggers,
                       std::vector<Collider*>& found);  ///< clears `found` first
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);
    bool CollisionIgnored(const Collider& a, const Collider& b) const;
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const { return (layerMatrix_[a & 31] >> (b & 31)) & 1u; }
    Vec3 Gravity() const { return settings_.gravity; }
    void SetGravity(Vec3 gravity);
    const PhysicsSettings& Settings() const { return settings_; }
    // Reads the "physics" scene settings; throws ContentError naming `label` and the field.
    static PhysicsSettings ReadSettings(const World& world, const Json& settings,
                                        const std::string& label);
    void ApplySettings(const PhysicsSettings& settings);

    // Where the pointer's ray comes from: given the pointer in screen pixels from the bottom left,
    // a ray into the world (the runtime gives the main camera's own projection). When the source
    // gives none, the ray is built from the active object tagged "MainCamera" with a 60 degree
    // vertical field of view over the screen.
    using ScreenRaySource = std::function<std::optional<Ray>(Vec2 pointerPixels)>;
    void SetScreenRaySource(ScreenRaySource source) { screenRay_ = std::move(source); }
    std::optional<Ray> ScreenRay(Vec2 pointerPixels) const;
    Collider* Hovered() const;

    // Live colliders, in registration order; for the navigation mesh builder.
    std::vector<Collider*> LiveColliders() const;

    // Used by the physics components themselves.
    void Register(Collider& c);
    void Unregister(Collider& c);
    void MarkObjectDirty(SceneObject& object);
    void Rebuild(Collider& c);
    // A body was added to or is leaving an object: its colliders become what they now are.
    void BodyChanged(PhysicsBody& b);
    // Live joints; each holds from the next step at which both its bodies are in the library's world.
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);
    // The library body a joint holds: a dynamic body's, or a kinematic body's main collider's; or nullptr.
    btRigidBody* LibraryBodyOf(const PhysicsBody& b) const;
    struct Bullet;
    Bullet& Library() { return *bullet_; }

private:
    struct PairState;
    void SyncBeforeStep();
    void SyncAfterStep();
    void GatherAndReport();
    void DeliverReports();
    void DropPairsOf(const Collider& c);
    void WakeTouching(const btCollisionObject& o);
    void ReleaseObject(Collider& c);
    void BuildObject(Collider& c, PhysicsBody* body);
    std::vector<Collider*> PartsOf(const PhysicsBody& b) const;
    std::vector<Collider*> ReleaseBody(PhysicsBody& b);
    void RebuildBody(PhysicsBody& b);
    void BuildBody(PhysicsBody& b, std::vector<Collider*> parts);
    void SyncPart(Collider& c);
    void SyncBody(PhysicsBody& b);
    void SyncJoints();
    // Lets go every joint that holds `rb`, before the library body goes away.
    void DropJointsUsing(const btRigidBody* rb);

    World& world_;
    std::unique_ptr<Bullet> bullet_;
    std::unique_ptr<PairState> pairs_;
    std::vector<Collider*> colliders_;  ///< live, in registration order; holes are compacted per step
    std::vector<PhysicsBody*> bodies_;  ///< dynamic bodies that have a library body
    std::vector<Joint*> joints_;        ///< live joints, holding or waiting for their bodies
    bool jointsWaiting_ = false;        ///< some live joint does not hold yet
    PhysicsSettings settings_;
    std::uint32_t layerMatrix_[32];
    std::uint64_t nextSerial_ = 1;
    ScreenRaySource screenRay_;
    Handle hovered_;
    Handle pressed_;
};

void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace gloam
