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

Vec3 V(const float* p) { return {p[0], p[1], p[2]}; }

bool Pending(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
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
    destination_ = target;
    hasDestination_ = true;
    if (index_ < 0 || !system_) {
        invalid_ = true;
        return false;
    }
    RequestTarget();
    return !invalid_;
}

void NavAgent::RequestTarget() {
    dtCrowd* crowd = system_->Crowd();
    const dtQueryFilter* filter = crowd->getFilter(crowd->getAgent(index_)->params.queryFilterType);
    const float center[3] = {destination_.x, destination_.y, destination_.z};
    dtPolyRef ref = 0;
    float nearest[3];
    system_->Query()->findNearestPoly(center, kTargetSearch, filter, &ref, nearest);
    holding_ = false;
    partial_ = false;
    remaining_ = kInfinity;
    if (!ref || !crowd->requestMoveTarget(index_, ref, nearest)) {
        crowd->resetMoveTarget(index_);
        invalid_ = true;
        requested_ = false;
        return;
    }
    invalid_ = false;
    requested_ = true;
    pathEnd_ = V(nearest);
}

void NavAgent::ResetPath() {
    hasDestination_ = false;
    requested_ = false;
    holding_ = false;
    invalid_ = false;
    partial_ = false;
    remaining_ = kInfinity;
    if (index_ >= 0 && system_) system_->Crowd()->resetMoveTarget(index_);
}

bool NavAgent::Warp(Vec3 position) {
    if (!system_) return false;
    hasDestination_ = requested_ = holding_ = invalid_ = partial_ = false;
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

void NavAgent::PushParameters() {
    dtCrowd* crowd = system_->Crowd();
    dtCrowdAgentParams p = crowd->getAgent(index_)->params;
    const float r = std::clamp(radius, 0.05f, 2.0f);
    if (p.maxSpeed != speed || p.maxAcceleration != acceleration || p.height != height || p.radius != r) {
        p.maxSpeed = std::max(speed, 0.0f);
        p.maxAcceleration = std::max(acceleration, 0.0f);
        p.height = height;
        p.radius = r;
        p.collisionQueryRange = r * 12.0f;
        p.pathOptimizationRange = r * 30.0f;
        crowd->updateAgentParameters(index_, &p);
    }
}

// Before the crowd moves: follow a teleport by the game, stand still while stopped or arrived, and
// note the jump link ahead so that its ends are known once the agent is on it.
void NavAgent::BeforeUpdate() {
    dtCrowd* crowd = system_->Crowd();
    if (glm::length(GetTransform().Position() - placed_) > kMovedByGame) {
        const Vec3 destination = destination_;
        const bool had = hasDestination_;
        Warp(GetTransform().Position());
        if (index_ < 0) return;
        if (had) SetDestination(destination);
    }
    PushParameters();
    const dtCrowdAgent* ag = crowd->getAgent(index_);
    const bool shouldHold = isStopped || (requested_ && !invalid_ && !Pending(ag->targetState) &&
                                          ag->state != DT_CROWDAGENT_STATE_OFFMESH && remaining_ <= stoppingDistance);
    if (shouldHold && !holding_ && requested_) {
        const float zero[3] = {0.0f, 0.0f, 0.0f};
        crowd->requestMoveVelocity(index_, zero);
        // Standing means standing: no sliding on at the old speed.
        dtCrowdAgent* editable = crowd->getEditableAgent(index_);
        dtVset(editable->vel, 0.0f, 0.0f, 0.0f);
        dtVset(editable->dvel, 0.0f, 0.0f, 0.0f);
        dtVset(editable->nvel, 0.0f, 0.0f, 0.0f);
        holding_ = true;
    } else if (!shouldHold && holding_) {
        RequestTarget();
    } else if (isStopped && !requested_) {
        const float zero[3] = {0.0f, 0.0f, 0.0f};
        crowd->requestMoveVelocity(index_, zero);
    }
    linkRef_ = 0;
    if (ag->state == DT_CROWDAGENT_STATE_WALKING && ag->ncorners > 0 &&
        (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_OFFMESH_CONNECTION))
        linkRef_ = ag->cornerPolys[ag->ncorners - 1];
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

    if (!requested_ || invalid_) return;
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
    pathEnd_ = V(ag->targetPos);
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
