#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/navigation/navigation.h"

namespace gloam {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// The crowd's search box around a destination.
constexpr float kTargetSearch[3] = {2.0f, 4.0f, 2.0f};
// An agent moved by the game by more than this is placed again where it was put.
constexpr float kMovedByGame = 0.01f;
// A destination that comes onto the mesh this close to the point the agent goes to is that point.
constexpr float kSameTarget = 0.01f;
constexpr float kMinRadius = 0.05f;

Vec3 V(const float* p) { return {p[0], p[1], p[2]}; }

bool Pending(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool SameParameters(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
    return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
           a.maxSpeed == b.maxSpeed && a.collisionQueryRange == b.collisionQueryRange &&
           a.pathOptimizationRange == b.pathOptimizationRange && a.separationWeight == b.separationWeight &&
           a.updateFlags == b.updateFlags && a.obstacleAvoidanceType == b.obstacleAvoidanceType &&
           a.queryFilterType == b.queryFilterType;
}

}  // namespace

void NavAgent::Describe(Schema& s) {
    s.Field("speed", speed);
    s.Field("angularSpeed", angularSpeed);
    s.Field("acceleration", acceleration);
    s.Field("stoppingDistance", stoppingDistance);
    s.Field("radius", radius);
    s.Field("height", height);
    s.Field("baseOffset", baseOffset);
    s.Field("areaMask", areaMask);
    s.Field("isStopped", isStopped);
    s.Field("updateRotation", updateRotation);
}

void NavAgent::OnEnable() {
    if (NavigationSystem* n = NavigationSystem::Of(GetWorld())) n->AddAgent(*this);
}

void NavAgent::OnDisable() {
    if (system_) system_->RemoveAgent(*this);
    velocity_ = Vec3(0.0f);
    link_ = {};
    linkRef_ = 0;
}

bool NavAgent::SetDestination(Vec3 target) {
    // The very point of the last request over the same areas: the mesh would give the same answer,
    // so the search is skipped. A chase sets its destination every step, mostly to where it already goes.
    if (index_ >= 0 && system_ && requested_ && !invalid_ && target == requestedFrom_ && areaMask == requestedMask_) {
        destination_ = target;
        hasDestination_ = true;
        return true;
    }
    destination_ = target;
    hasDestination_ = true;
    if (index_ < 0 || !system_) {
        invalid_ = true;
        return false;
    }
    std::uint64_t ref = 0;
    Vec3 point{0.0f};
    const bool found = FindTarget(target, ref, point);
    // The point it already goes to: a new request would forget how far along the path it is and
    // whether it stands there, and a chase sets its destination every step.
    if (found && requested_ && !invalid_ && ref == targetRef_ && glm::length(point - targetPoint_) <= kSameTarget)
        return true;
    RequestTarget(ref, point);
    return !invalid_;
}

// The destination brought onto the mesh, over the areas the agent may walk.
bool NavAgent::FindTarget(Vec3 destination, std::uint64_t& ref, Vec3& point) const {
    const dtQueryFilter* filter = system_->Crowd()->getFilter(system_->FilterFor(areaMask));
    const float center[3] = {destination.x, destination.y, destination.z};
    dtPolyRef found = 0;
    float nearest[3] = {destination.x, destination.y, destination.z};
    system_->Query()->findNearestPoly(center, kTargetSearch, filter, &found, nearest);
    ref = found;
    point = V(nearest);
    return found != 0;
}

void NavAgent::RequestTarget() {
    std::uint64_t ref = 0;
    Vec3 point{0.0f};
    FindTarget(destination_, ref, point);
    RequestTarget(ref, point);
}

void NavAgent::RequestTarget(std::uint64_t ref, Vec3 point) {
    dtCrowd* crowd = system_->Crowd();
    holding_ = false;
    partial_ = false;
    remaining_ = kInfinity;
    targetRef_ = ref;
    targetPoint_ = point;
    requestedFrom_ = destination_;
    requestedMask_ = areaMask;
    const float p[3] = {point.x, point.y, point.z};
    if (!ref || !crowd->requestMoveTarget(index_, static_cast<dtPolyRef>(ref), p)) {
        crowd->resetMoveTarget(index_);
        invalid_ = true;
        requested_ = false;
        return;
    }
    invalid_ = false;
    requested_ = true;
    pathEnd_ = point;
    StandIfWithinReach();
}

// A new target may already lie within stopping distance: the path is measured now, so that the
// agent stands at once instead of taking the crowd's next step toward it (a chase whose target
// shifts a little every step would otherwise walk into it a step at a time).
void NavAgent::StandIfWithinReach() {
    const dtCrowdAgent* ag = system_->Crowd()->getAgent(index_);
    if (ag->state == DT_CROWDAGENT_STATE_OFFMESH) return;
    const Vec3 pos = V(ag->npos);
    // A path is never shorter than the straight line, so most requests end here.
    if (glm::length(targetPoint_ - pos) > stoppingDistance) return;
    NavPath& path = reachPath_;
    if (!system_->CalculatePath(pos, targetPoint_, areaMask, path) || path.corners.empty()) return;
    const float length = path.Length();
    if (length > stoppingDistance) return;
    partial_ = path.status == NavPathStatus::Partial;
    pathEnd_ = path.corners.back();
    remaining_ = length;
    Hold();
}

void NavAgent::Hold() {
    dtCrowd* crowd = system_->Crowd();
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    crowd->requestMoveVelocity(index_, zero);
    // Standing means standing: no sliding on at the old speed.
    dtCrowdAgent* editable = crowd->getEditableAgent(index_);
    dtVset(editable->vel, 0.0f, 0.0f, 0.0f);
    dtVset(editable->dvel, 0.0f, 0.0f, 0.0f);
    dtVset(editable->nvel, 0.0f, 0.0f, 0.0f);
    holding_ = true;
}

void NavAgent::ResetPath() {
    hasDestination_ = false;
    requested_ = false;
    holding_ = false;
    invalid_ = false;
    partial_ = false;
    targetRef_ = 0;
    remaining_ = kInfinity;
    if (index_ >= 0 && system_) system_->Crowd()->resetMoveTarget(index_);
}

bool NavAgent::Warp(Vec3 position) {
    if (!system_) return false;
    hasDestination_ = requested_ = holding_ = invalid_ = partial_ = false;
    targetRef_ = 0;
    remaining_ = kInfinity;
    link_ = {};
    GetTransform().SetPosition(position);
    system_->Place(*this);
    return index_ >= 0;
}

bool NavAgent::PathPending() const {
    if (index_ < 0 || !requested_ || holding_) return false;
    return Pending(system_->Crowd()->getAgent(index_)->targetState);
}

bool NavAgent::HasPath() const { return hasDestination_ && requested_ && !invalid_ && !PathPending(); }

float NavAgent::RemainingDistance() const { return HasPath() ? remaining_ : kInfinity; }

NavPathStatus NavAgent::PathStatus() const {
    if (invalid_ || !hasDestination_) return hasDestination_ ? NavPathStatus::Invalid : NavPathStatus::Complete;
    return partial_ ? NavPathStatus::Partial : NavPathStatus::Complete;
}

bool NavAgent::CalculatePath(Vec3 target, NavPath& path) const {
    if (!system_) {
        path = {};
        return false;
    }
    return system_->CalculatePath(GetTransform().Position() - Vec3(0.0f, baseOffset, 0.0f), target, areaMask, path);
}

// The crowd's parameters from the agent's settings, read afresh before every move.
void NavAgent::CrowdParameters(dtCrowdAgentParams& p) const {
    p.radius = std::clamp(radius, kMinRadius, kMaxAgentRadius);
    p.height = height;
    p.maxAcceleration = std::max(acceleration, 0.0f);
    p.maxSpeed = std::max(speed, 0.0f);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    // Obstacle avoidance keeps a radius from the mesh's edges as well as from other agents, but the
    // mesh is already the walkable ground shrunk by the agents' radius: its edge is where a centre
    // may go. On the last stretch of a path (where the crowd brakes, two radii) the agent goes
    // straight for its end, so an end next to an edge is reached.
    if (!(remaining_ <= 2.0f * p.radius)) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = 0;
    p.separationWeight = 2.0f;
    p.queryFilterType = static_cast<unsigned char>(system_->FilterFor(areaMask));
}

void NavAgent::PushParameters() {
    dtCrowd* crowd = system_->Crowd();
    const dtCrowdAgentParams& now = crowd->getAgent(index_)->params;
    dtCrowdAgentParams p = now;
    CrowdParameters(p);
    if (SameParameters(p, now)) return;
    const bool otherAreas = p.queryFilterType != now.queryFilterType;
    crowd->updateAgentParameters(index_, &p);
    // The path was found over other areas: it may cross ones now closed or miss ones now open.
    if (otherAreas && hasDestination_) RequestTarget();
}

// The game put the object somewhere else (set its position): the agent goes on from there toward
// the same destination. False when there is no mesh there.
bool NavAgent::FollowMoveByGame() {
    if (glm::length(GetTransform().Position() - placed_) <= kMovedByGame) return true;
    const Vec3 destination = destination_;
    const bool had = hasDestination_;
    Warp(GetTransform().Position());
    if (index_ < 0) return false;
    if (had) SetDestination(destination);
    return true;
}

bool NavAgent::ShouldHold() const {
    if (isStopped) return true;
    if (!requested_ || invalid_) return false;
    const dtCrowdAgent* ag = system_->Crowd()->getAgent(index_);
    return !Pending(ag->targetState) && ag->state != DT_CROWDAGENT_STATE_OFFMESH && remaining_ <= stoppingDistance;
}

// The jump link ahead, so that its ends are known once the agent is on it.
void NavAgent::NoteJumpLinkAhead() {
    const dtCrowdAgent* ag = system_->Crowd()->getAgent(index_);
    linkRef_ = 0;
    if (ag->state == DT_CROWDAGENT_STATE_WALKING && ag->ncorners > 0 &&
        (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_OFFMESH_CONNECTION))
        linkRef_ = ag->cornerPolys[ag->ncorners - 1];
}

// Before the crowd moves: follow a move by the game, take the settings as they are now, and stand
// still while stopped or arrived.
void NavAgent::BeforeUpdate() {
    if (!FollowMoveByGame()) return;
    PushParameters();
    const bool hold = ShouldHold();
    if (hold && !holding_ && requested_) {
        Hold();
    } else if (!hold && holding_) {
        RequestTarget();
    } else if (isStopped && !requested_) {
        const float zero[3] = {0.0f, 0.0f, 0.0f};
        system_->Crowd()->requestMoveVelocity(index_, zero);
    }
    NoteJumpLinkAhead();
}

void NavAgent::AfterUpdate(float dt) {
    dtCrowd* crowd = system_->Crowd();
    const dtCrowdAgent* ag = crowd->getAgent(index_);
    const Vec3 pos = V(ag->npos);
    velocity_ = V(ag->vel);
    placed_ = pos + Vec3(0.0f, baseOffset, 0.0f);
    Transform& t = GetTransform();
    t.SetPosition(placed_);

    if (ag->state == DT_CROWDAGENT_STATE_OFFMESH) {
        if (!link_.valid) {
            const dtOffMeshConnection* con = linkRef_ ? system_->Mesh()->getOffMeshConnectionByRef(linkRef_) : nullptr;
            if (con) {
                Vec3 a = V(&con->pos[0]), b = V(&con->pos[3]);
                if (glm::length(b - pos) < glm::length(a - pos)) std::swap(a, b);
                link_ = {a, b, true};
            } else {
                link_ = {pos, pos, true};
            }
        }
    } else {
        link_ = {};
    }

    if (updateRotation && angularSpeed > 0.0f) {
        Vec3 heading{velocity_.x, 0.0f, velocity_.z};
        if (link_.valid) heading = Vec3(link_.endPos.x - link_.startPos.x, 0.0f, link_.endPos.z - link_.startPos.z);
        if (glm::length(heading) > 1e-3f) {
            const Quat goal = LookRotation(glm::normalize(heading));
            const float angle = Angle(t.Rotation(), goal);
            const float step = angularSpeed * dt;
            t.SetRotation(angle <= step ? goal : Slerp(t.Rotation(), goal, step / angle));
        }
    }
    MeasureRemaining();
}

void NavAgent::MeasureRemaining() {
    if (!requested_ || invalid_) return;
    const dtCrowdAgent* ag = system_->Crowd()->getAgent(index_);
    const Vec3 pos = V(ag->npos);
    if (holding_) {
        remaining_ = glm::length(pathEnd_ - pos);
        return;
    }
    if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
        invalid_ = true;
        return;
    }
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return;
    partial_ = ag->partial;
    // The corridor's end: the target itself, or the point nearest it that can be reached.
    pathEnd_ = V(ag->corridor.getTarget());
    // The crowd keeps the next few corners; past the last of them the rest is counted straight.
    float left = 0.0f;
    Vec3 from = pos;
    bool reachesEnd = false;
    for (int i = 0; i < ag->ncorners; ++i) {
        const Vec3 c = V(&ag->cornerVerts[i * 3]);
        left += glm::length(c - from);
        from = c;
        reachesEnd = (ag->cornerFlags[i] & DT_STRAIGHTPATH_END) != 0;
    }
    if (!reachesEnd) left += glm::length(pathEnd_ - from);
    remaining_ = link_.valid ? glm::length(pathEnd_ - pos) : left;
}

void JumpLink::Describe(Schema& s) {
    s.Field("start", start);
    s.Field("end", end);
    s.Field("startPoint", startPoint);
    s.Field("endPoint", endPoint);
    s.Field("radius", radius);
    s.Field("bidirectional", bidirectional);
}

Vec3 JumpLink::StartPosition() const {
    if (Transform* t = start.Get()) return t->Position();
    return GetTransform().TransformPoint(startPoint);
}

Vec3 JumpLink::EndPosition() const {
    if (Transform* t = end.Get()) return t->Position();
    return GetTransform().TransformPoint(endPoint);
}

void RegisterNavigationTypes(TypeRegistry& registry) {
    registry.AddComponent<NavAgent>("NavAgent");
    registry.AddComponent<JumpLink>("JumpLink");
}

}  // namespace gloam
