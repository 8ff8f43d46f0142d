#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/assets/json_document.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
struct dtCrowdAgentParams;

namespace gloam {

class NavAgent;

// Navigation areas as bits of an area mask: area 0 "Walkable" is bit 1, area 2 "Jump" (the jump
// links) is bit 4.
inline constexpr int kWalkableArea = 0;
inline constexpr int kJumpArea = 2;
inline constexpr int kAllAreas = -1;
// The largest agent radius the crowd takes; larger ones are used as this.
inline constexpr float kMaxAgentRadius = 2.0f;

enum class NavPathStatus { Complete, Partial, Invalid };
std::span<const EnumMember> EnumMembers(NavPathStatus);

struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<Vec3> corners;  ///< from the start to the end of the path, both included
    float Length() const;
};

struct NavMeshHit {
    Vec3 position{0.0f};
    float distance = std::numeric_limits<float>::infinity();
    bool hit = false;
};

// The walkable-surface settings of a scene, from its file's "settings" object:
//   "navigation": { "agentRadius": 0.5, "agentHeight": 2, "agentMaxClimb": 0.4, "agentMaxSlope": 45,
//                   "cellSize": 0.2, "cellHeight": 0.1, "walkableLayers": ["Default", ...] }
struct NavMeshSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;  ///< degrees
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    std::uint32_t walkableLayers = 0xffffffffu;  ///< layers whose static colliders are level geometry
};

// The navigation mesh of the running scene and the crowd of agents on it. The mesh is built with
// Recast from the static solid colliders when a scene loads (the same geometry is built once per run),
// with the scene's jump links as off-mesh connections; agents move on DetourCrowd at step 7, on
// scaled time.
class NavigationSystem : public EngineSystem {
public:
    explicit NavigationSystem(World& world);
    ~NavigationSystem() override;

    void SceneLoaded() override;
    void Advance(float dt, float unscaledDt) override;

    static NavigationSystem* Of(World& world);

    // Rebuilds the mesh from the colliders and links live now; false (and the mesh empty) when there
    // is no walkable geometry.
    bool Build();
    bool Build(const NavMeshSettings& settings);
    bool HasMesh() const { return mesh_ != nullptr; }
    static NavMeshSettings ReadSettings(const World& world, const Json& settings, const std::string& label);

    bool SamplePosition(Vec3 source, NavMeshHit& hit, float maxDistance, int areaMask) const;
    // A path over the areas of `areaMask`: complete, partial (to the point nearest the target that
    // can be reached) or invalid (either end is off the mesh). True unless invalid.
    bool CalculatePath(Vec3 from, Vec3 to, int areaMask, NavPath& path) const;

    dtNavMesh* Mesh() const { return mesh_; }
    dtNavMeshQuery* Query() const { return query_; }
    dtCrowd* Crowd() const { return crowd_; }

    void AddAgent(NavAgent& agent);
    void RemoveAgent(NavAgent& agent);
    void Place(NavAgent& agent);

    // The crowd's query filter for an area mask (filters are shared by agents with the same mask).
    int FilterFor(int areaMask);

private:
    void Clear();
    void ResetCrowd(int capacity);

    World& world_;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtCrowd* crowd_ = nullptr;
    int crowdCapacity_ = 0;
    std::vector<NavAgent*> agents_;
    std::vector<int> filterMasks_;
    NavMeshSettings settings_;
};

// The two ends of the jump link an agent is crossing.
struct JumpLinkData {
    Vec3 startPos{0.0f};
    Vec3 endPos{0.0f};
    bool valid = false;
};

// A character that walks the navigation mesh toward a destination, turning toward where it goes.
// It stops within stoppingDistance of the end of its path and keeps the path until told otherwise.
// Every setting below may be changed while the agent is live and takes effect at its next move.
class NavAgent : public Component {
public:
    float speed = 3.5f;          ///< metres per second
    float angularSpeed = 120.0f; ///< degrees per second
    float acceleration = 8.0f;   ///< metres per second squared
    float stoppingDistance = 0.0f;  ///< metres from the end of the path where the agent stands
    float radius = 0.5f;         ///< metres, used as 0.05 to kMaxAgentRadius
    float height = 2.0f;
    float baseOffset = 0.0f;     ///< height of the object's origin above the mesh
    int areaMask = kAllAreas;
    bool isStopped = false;      ///< while true the agent stands still and keeps its path
    bool updateRotation = true;

    void Describe(Schema& s) override;
    void OnEnable() override;
    void OnDisable() override;

    // Starts a path toward `target`; false when the agent is not on the mesh or no mesh lies near
    // the target (the path is then invalid). Setting the point the agent already goes to (within a
    // centimetre on the mesh) keeps its path as it is, so a chase may set it every step; a new point
    // within stoppingDistance along the mesh is reached at once: the agent stands there.
    bool SetDestination(Vec3 target);
    Vec3 Destination() const { return destination_; }
    void Stop() { isStopped = true; }
    void Resume() { isStopped = false; }
    void ResetPath();
    // Moves the agent to a point on the mesh at once, dropping its path.
    bool Warp(Vec3 position);

    // Metres left along the path; infinity while a new path is pending or when there is none.
    float RemainingDistance() const;
    bool PathPending() const;
    bool HasPath() const;
    NavPathStatus PathStatus() const;
    bool IsOnNavMesh() const { return index_ >= 0; }
    bool IsOnJumpLink() const { return link_.valid; }
    const JumpLinkData& CurrentJumpLink() const { return link_; }
    Vec3 Velocity() const { return velocity_; }
    bool CalculatePath(Vec3 target, NavPath& path) const;

private:
    friend class NavigationSystem;
    void CrowdParameters(dtCrowdAgentParams& p) const;
    void PushParameters();
    void BeforeUpdate();
    void AfterUpdate(float dt);
    bool FollowMoveByGame();
    bool FindTarget(Vec3 destination, std::uint64_t& ref, Vec3& point) const;
    void RequestTarget();
    void RequestTarget(std::uint64_t ref, Vec3 point);
    void StandIfWithinReach();
    bool ShouldHold() const;
    void Hold();
    void NoteJumpLinkAhead();
    void MeasureRemaining();

    NavigationSystem* system_ = nullptr;
    int index_ = -1;  ///< the crowd's slot, -1 when off the mesh
    Vec3 destination_{0.0f};
    bool hasDestination_ = false;
    bool requested_ = false;   ///< a move target was handed to the crowd
    bool holding_ = false;     ///< standing: stopped or arrived
    bool invalid_ = false;
    bool partial_ = false;
    std::uint64_t targetRef_ = 0;  ///< the polygon of the point on the mesh the agent goes to
    Vec3 targetPoint_{0.0f};   ///< that point: the destination brought onto the mesh
    Vec3 requestedFrom_{0.0f}; ///< the destination as given for the last request
    int requestedMask_ = 0;    ///< the area mask of the last request
    Vec3 pathEnd_{0.0f};       ///< where the path ends (short of targetPoint_ when partial)
    NavPath reachPath_;        ///< StandIfWithinReach's scratch path, kept so that a frame reuses its storage
    float remaining_ = std::numeric_limits<float>::infinity();
    Vec3 velocity_{0.0f};
    Vec3 placed_{0.0f};        ///< where the agent last put its object
    std::uint64_t linkRef_ = 0;  ///< the jump link ahead on the path, 0 when none
    JumpLinkData link_;
};

// A jump link declared in the scene: an off-mesh connection between two points that agents may cross
// (area 2, "Jump"). The points are the given transforms, or the local points when those are empty.
class JumpLink : public Component {
public:
    Ref<Transform> start;
    Ref<Transform> end;
    Vec3 startPoint{0.0f};
    Vec3 endPoint{0.0f, 0.0f, 1.0f};
    float radius = 0.5f;  ///< how close to an end an agent must be to take the link
    bool bidirectional = true;

    void Describe(Schema& s) override;
    Vec3 StartPosition() const;
    Vec3 EndPosition() const;
};

// The current world's navigation mesh, for components.
class NavMesh {
public:
    static bool SamplePosition(Vec3 source, NavMeshHit& hit, float maxDistance, int areaMask = kAllAreas);
    static bool CalculatePath(Vec3 from, Vec3 to, int areaMask, NavPath& path);
};

void RegisterNavigationTypes(TypeRegistry& registry);

}  // namespace gloam
