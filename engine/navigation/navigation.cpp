/*
 * Turns a scene's static colliders and jump links into a Detour navigation mesh, answers point and
 * path queries on it, and moves the registered agents as one crowd. Loading a scene reads its
 * settings and calls Build, which gathers geometry, takes tile data from a cache shared by the
 * whole run or makes it with Recast, then creates the mesh, the query and the crowd in that order.
 * Agents stay registered while there is no mesh; ResetCrowd places them again whenever a crowd is
 * made. Slot numbers belong to one crowd and are reset to -1 when it goes.
 */
#include "engine/navigation/navigation.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/assets/content.h"
#include "engine/assets/scene_settings.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"

namespace gloam {

namespace {

// Caps both the polygons of a path and its corners, since CalculatePath sizes its two stack
// buffers with it.
constexpr int kMaxPathPolys = 256;
constexpr int kMaxNodes = 4096;
// How far from a point the mesh is looked for when a path or a destination needs the point on it.
constexpr float kEndSearch[3] = {2.0f, 4.0f, 2.0f};

// Area 0 gives 1 and area 2 gives 4, the same bits an area mask uses, so a polygon's flags can be
// tested directly against a mask. The area must be below 16 to fit the type.
std::uint16_t AreaFlag(int area) { return static_cast<std::uint16_t>(1u << area); }

// Detour accepts a polygon when its flags share a bit with the include flags. kAllAreas (-1)
// becomes 0xffff and admits everything that has a flag, while a mask of 1 admits walkable ground
// but no jump links.
dtQueryFilter MakeFilter(int areaMask) {
    dtQueryFilter f;
    f.setIncludeFlags(static_cast<std::uint16_t>(areaMask & 0xffff));
    f.setExcludeFlags(0);
    return f;
}

// Built meshes of this run by the hash of their input, so that reloading a scene (a death reloads
// the level) does not build the same mesh again.
std::unordered_map<std::uint64_t, std::vector<unsigned char>>& BuiltMeshes() {
    // One cache serves every NavigationSystem in the process. Build keeps a reference to an entry,
    // which stays valid when the map later grows.
    static std::unordered_map<std::uint64_t, std::vector<unsigned char>> cache;
    return cache;
}

// Folds bytes into h one at a time, so the result depends on their order as well as their values.
struct Hasher {
    std::uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    template <class T>
    void Vector(const std::vector<T>& v) {
        // The length goes in first, so that moving an element from the end of one list to the
        // start of the next changes the hash even though the joined bytes are the same.
        const std::size_t n = v.size();
        Bytes(&n, sizeof n);
        if (n) Bytes(v.data(), n * sizeof(T));
    }
};

// Input of one build in the flat layout that Recast and Detour read. The link lists run in
// parallel: link i has six floats in linkVertices and one entry in each of the others.
struct Geometry {
    std::vector<float> vertices;  ///< x, y, z
    // Three indices into vertices for each triangle, counted in whole points rather than floats.
    std::vector<int> triangles;
    std::vector<float> linkVertices;  ///< start x, y, z, end x, y, z
    std::vector<float> linkRadii;
    std::vector<unsigned char> linkDirections;
    std::vector<unsigned char> linkAreas;
    std::vector<unsigned short> linkFlags;
    std::vector<unsigned int> linkIds;
};

// Runs the Recast pipeline and packs the result as Detour tile data; empty when nothing is walkable.
std::vector<unsigned char> BuildTile(const Geometry& g, const NavMeshSettings& s) {
    const int nv = static_cast<int>(g.vertices.size() / 3);
    const int nt = static_cast<int>(g.triangles.size() / 3);
    rcConfig cfg{};
    // The lower bounds keep the divisions below finite when Build is handed settings that did not
    // pass through ReadSettings.
    cfg.cs = std::max(s.cellSize, 0.01f);
    cfg.ch = std::max(s.cellHeight, 0.01f);
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so the mesh never promises more room or a
    // higher step than the agent has. With the defaults, height is 2 / 0.1 = 20 cells, climb 0.4 /
    // 0.1 = 4 and radius 0.5 / 0.2 = 2.5, which becomes 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas are counted in cells: at the default cell size of 0.2, 64 cells are 2.56 square metres
    // and the 400 below are 16.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(g.vertices.data(), nv, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    std::unique_ptr<rcHeightfield, void (*)(rcHeightfield*)> solid(rcAllocHeightfield(), rcFreeHeightField);
    if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return {};
    // Everything starts unwalkable and the next call marks the triangles within the slope limit.
    // Steeper ones are still rasterized, so they block the space they fill.
    std::vector<unsigned char> areas(static_cast<std::size_t>(nt), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.vertices.data(), nv, g.triangles.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, g.vertices.data(), nv, g.triangles.data(), areas.data(), nt, *solid,
                              cfg.walkableClimb))
        return {};
    // The order matters: low obstacles that can be stepped onto become walkable first, then the
    // ledge and headroom filters take away spans, including any the first filter has just added.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, void (*)(rcCompactHeightfield*)> chf(rcAllocCompactHeightfield(),
                                                                             rcFreeCompactHeightfield);
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return {};
    // The compact heightfield holds its own data, so the larger solid one can be released before
    // the remaining steps allocate theirs.
    solid.reset();
    // Pulls the walkable area back from walls and edges by the agent's radius, so that an agent
    // whose centre is on the mesh fits there. It has to come before the regions, which are cut
    // from what is left.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return {};
    if (!rcBuildDistanceField(&ctx, *chf)) return {};
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return {};
    std::unique_ptr<rcContourSet, void (*)(rcContourSet*)> contours(rcAllocContourSet(), rcFreeContourSet);
    if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) return {};
    std::unique_ptr<rcPolyMesh, void (*)(rcPolyMesh*)> poly(rcAllocPolyMesh(), rcFreePolyMesh);
    if (!rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly)) return {};
    std::unique_ptr<rcPolyMeshDetail, void (*)(rcPolyMeshDetail*)> detail(rcAllocPolyMeshDetail(),
                                                                        rcFreePolyMeshDetail);
    if (!rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail)) return {};
    if (poly->npolys == 0) return {};
    for (int i = 0; i < poly->npolys; ++i) {
        // Recast's own walkable area number is 63, far too large a shift for AreaFlag's 16 bits,
        // so it is renumbered before the flag is derived. A polygon without a flag would match no
        // filter.
        if (poly->areas[i] == RC_WALKABLE_AREA) poly->areas[i] = kWalkableArea;
        poly->flags[i] = AreaFlag(poly->areas[i]);
    }

    dtNavMeshCreateParams p{};
    p.verts = poly->verts;
    p.vertCount = poly->nverts;
    p.polys = poly->polys;
    p.polyAreas = poly->areas;
    p.polyFlags = poly->flags;
    p.polyCount = poly->npolys;
    p.nvp = poly->nvp;
    p.detailMeshes = detail->meshes;
    p.detailVerts = detail->verts;
    p.detailVertsCount = detail->nverts;
    p.detailTris = detail->tris;
    p.detailTriCount = detail->ntris;
    const int links = static_cast<int>(g.linkRadii.size());
    // The pointers refer to g's storage, which must stay unchanged until dtCreateNavMeshData has
    // packed the tile.
    if (links > 0) {
        p.offMeshConVerts = g.linkVertices.data();
        p.offMeshConRad = g.linkRadii.data();
        p.offMeshConDir = g.linkDirections.data();
        p.offMeshConAreas = g.linkAreas.data();
        p.offMeshConFlags = g.linkFlags.data();
        p.offMeshConUserID = g.linkIds.data();
        p.offMeshConCount = links;
    }
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    rcVcopy(p.bmin, poly->bmin);
    rcVcopy(p.bmax, poly->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) return {};
    // Detour allocated the block, so it goes back through dtFree once the bytes are copied into a
    // vector that the cache can own.
    std::vector<unsigned char> out(data, data + size);
    dtFree(data);
    return out;
}

}  // namespace

std::span<const EnumMember> EnumMembers(NavPathStatus) {
    // Static storage keeps the returned span valid after the call; the unnamed argument merely
    // selects the overload.
    static constexpr std::array<EnumMember, 3> members{{
        {"Complete", NavPathStatus::Complete},
        {"Partial", NavPathStatus::Partial},
        {"Invalid", NavPathStatus::Invalid},
    }};
    return members;
}

float NavPath::Length() const {
    float total = 0.0f;
    // Starting at 1 makes an empty path or a single corner give 0. Corners (0,0,0), (3,0,0),
    // (3,0,4) give 3 + 4 = 7.
    for (std::size_t i = 1; i < corners.size(); ++i) total += glm::length(corners[i] - corners[i - 1]);
    return total;
}

NavigationSystem::NavigationSystem(World& world) : world_(world) {}

// Agents hold a raw pointer back to this system and a slot in its crowd, so both are reset before
// the crowd is freed.
NavigationSystem::~NavigationSystem() {
    for (NavAgent* a : agents_) {
        a->index_ = -1;
        a->system_ = nullptr;
    }
    Clear();
}

NavigationSystem* NavigationSystem::Of(World& world) { return world.GetSystem<NavigationSystem>(); }

// Frees the users before what they use: the crowd and the query both point at the mesh. Null
// pointers are accepted, so it may run before the first build or twice in a row. The agents remain
// in the list for the next crowd.
void NavigationSystem::Clear() {
    dtFreeCrowd(crowd_);
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
    crowd_ = nullptr;
    query_ = nullptr;
    mesh_ = nullptr;
    crowdCapacity_ = 0;
    for (NavAgent* a : agents_) a->index_ = -1;
}

void NavigationSystem::SceneLoaded() {
    NavMeshSettings settings;
    if (const Content* content = world_.GetSystem<Content>()) {
        try {
            settings = ReadSettings(world_, content->SceneSettings(), "scenes/" + world_.ActiveScene().name + ".json");
        } catch (const ContentError& e) {
            Log::Error(e.what());
        }
    }
    Build(settings);
}

bool NavigationSystem::Build() { return Build(settings_); }

bool NavigationSystem::Build(const NavMeshSettings& settings) {
    // Remembered so that Build without arguments repeats the last settings.
    settings_ = settings;
    Clear();
    Geometry g;
    std::vector<Vec3> vertices;
    if (PhysicsSystem* physics = PhysicsSystem::Of(world_)) {
        for (Collider* c : physics->LiveColliders()) {
            // Level geometry is what stays put: triggers, colliders on a body and character
            // controllers leave no mark in the mesh.
            if (c->isTrigger || c->AttachedBody() || dynamic_cast<CharacterController*>(c)) continue;
            // Each bit of walkableLayers stands for one layer, so layer 3 is tested as bit value
            // 8.
            if (!((settings.walkableLayers >> (c->Owner().Layer() & 31)) & 1u)) continue;
            // All colliders append to the same two lists and nothing renumbers the indices
            // afterwards, so they must refer to the shared vertex list.
            c->AppendTriangles(vertices, g.triangles);
        }
    }
    if (g.triangles.empty()) return false;
    for (const Vec3& v : vertices) g.vertices.insert(g.vertices.end(), {v.x, v.y, v.z});
    // Counts the live links alone, so an id is a position in the link lists of Geometry, not in
    // the search result.
    unsigned int id = 0;
    for (JumpLink* link : world_.FindObjectsOfType<JumpLink>()) {
        if (!link->IsLive()) continue;
        const Vec3 a = link->StartPosition(), b = link->EndPosition();
        g.linkVertices.insert(g.linkVertices.end(), {a.x, a.y, a.z, b.x, b.y, b.z});
        g.linkRadii.push_back(std::max(link->radius, 0.05f));
        g.linkDirections.push_back(link->bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
        g.linkAreas.push_back(kJumpArea);
        g.linkFlags.push_back(AreaFlag(kJumpArea));
        g.linkIds.push_back(id++);
    }

    // Areas and flags are the same for every link and the ids follow from the number of links, so
    // they add nothing to the hash.
    Hasher h;
    h.Vector(g.vertices);
    h.Vector(g.triangles);
    h.Vector(g.linkVertices);
    h.Vector(g.linkRadii);
    h.Vector(g.linkDirections);
    h.Bytes(&settings, sizeof settings);
    auto& cache = BuiltMeshes();
    auto it = cache.find(h.h);
    // An empty result is stored too, so input with nothing walkable is not run through Recast
    // again.
    if (it == cache.end()) it = cache.emplace(h.h, BuildTile(g, settings)).first;
    const std::vector<unsigned char>& tile = it->second;
    if (tile.empty()) return false;

    // The mesh gets a copy of its own because Detour writes links into the tile's memory and, with
    // DT_TILE_FREE_DATA, frees it along with the mesh. The cached bytes stay as built.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM));
    std::memcpy(data, tile.data(), tile.size());
    mesh_ = dtAllocNavMesh();
    if (dtStatusFailed(mesh_->init(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA))) {
        dtFree(data);
        Clear();
        return false;
    }
    query_ = dtAllocNavMeshQuery();
    query_->init(mesh_, kMaxNodes);
    // Leaves room for agents to join before the crowd must grow: 10 agents give 64 slots, 100 give
    // 200.
    ResetCrowd(std::max<int>(64, static_cast<int>(agents_.size()) * 2));
    return true;
}

// A Detour crowd has a fixed number of slots, so a larger one means a new crowd with every agent
// placed afresh. The mesh must exist by now.
void NavigationSystem::ResetCrowd(int capacity) {
    dtFreeCrowd(crowd_);
    crowd_ = dtAllocCrowd();
    crowdCapacity_ = capacity;
    crowd_->init(capacity, kMaxAgentRadius, mesh_);
    dtObstacleAvoidanceParams avoid = *crowd_->getObstacleAvoidanceParams(0);
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 2;
    crowd_->setObstacleAvoidanceParams(0, &avoid);
    // The masks describe the filters of the crowd just freed; keeping them would make FilterFor
    // return slots that were never set up in the new one.
    filterMasks_.clear();
    for (NavAgent* a : agents_) {
        // The old slot is void, and AddAgent places an agent only when its index is negative. The
        // agent is already listed, so AddAgent does not grow the list during this loop.
        a->index_ = -1;
        AddAgent(*a);
    }
}

// Position i in filterMasks_ is also the crowd's filter slot i, so entries are appended and never
// reordered. If the first request has mask -1 and the next has 1, they get slots 0 and 1, and a
// later -1 gets 0 again.
int NavigationSystem::FilterFor(int areaMask) {
    for (std::size_t i = 0; i < filterMasks_.size(); ++i)
        if (filterMasks_[i] == areaMask) return static_cast<int>(i);
    if (filterMasks_.size() >= DT_CROWD_MAX_QUERY_FILTER_TYPE) return 0;
    filterMasks_.push_back(areaMask);
    *crowd_->getEditableFilter(static_cast<int>(filterMasks_.size() - 1)) = MakeFilter(areaMask);
    return static_cast<int>(filterMasks_.size() - 1);
}

// May be called repeatedly: the list takes an agent once, and one that already has a slot keeps
// it. Without a mesh the agent is just registered and waits for ResetCrowd.
void NavigationSystem::AddAgent(NavAgent& agent) {
    if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.push_back(&agent);
    agent.system_ = this;
    if (agent.index_ < 0) Place(agent);
}

// Puts the agent into the crowd where its object stands (again, when it was there already). The
// list of agents is left as it is, so this may run while the list is walked.
void NavigationSystem::Place(NavAgent& agent) {
    if (!crowd_) return;
    if (agent.index_ >= 0) {
        crowd_->removeAgent(agent.index_);
        agent.index_ = -1;
    }
    // Counted after the agent gave up its own slot. With 64 slots all in use, placing one of those
    // agents again counts 63 and fits, while a 65th agent counts 64 and doubles the crowd to 128.
    const auto placed = std::count_if(agents_.begin(), agents_.end(), [](const NavAgent* a) { return a->index_ >= 0; });
    if (placed >= crowdCapacity_) {
        ResetCrowd(crowdCapacity_ * 2);  // places every agent again, this one included
        return;
    }
    NavMeshHit hit;
    // The mesh is searched at the feet, so the origin's height above it is taken off here and put
    // back when the object is moved. With a baseOffset of 1, an object at y 3 is looked up from y
    // 2.
    const Vec3 feet = agent.GetTransform().Position() - Vec3(0.0f, agent.baseOffset, 0.0f);
    // An agent with no mesh within its height, or within 1 metre if it is shorter, stays
    // registered without a slot.
    if (!SamplePosition(feet, hit, std::max(agent.height, 1.0f), agent.areaMask)) return;
    dtCrowdAgentParams p{};
    agent.CrowdParameters(p);
    const float pos[3] = {hit.position.x, hit.position.y, hit.position.z};
    agent.index_ = crowd_->addAgent(pos, &p);
    if (agent.index_ < 0) return;
    agent.placed_ = hit.position + Vec3(0.0f, agent.baseOffset, 0.0f);
    agent.GetTransform().SetPosition(agent.placed_);
    // A new slot knows nothing of an earlier target, so a destination set before the move or
    // rebuild is requested again.
    if (agent.hasDestination_) agent.RequestTarget();
}

// Shortens the list, so unlike Place it must not be called while the list is being walked.
void NavigationSystem::RemoveAgent(NavAgent& agent) {
    if (crowd_ && agent.index_ >= 0) crowd_->removeAgent(agent.index_);
    agent.index_ = -1;
    std::erase(agents_, &agent);
}

void NavigationSystem::Advance(float dt, float) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!crowd_ || !(dt > 0.0f)) return;
    for (NavAgent* a : agents_)
        if (a->index_ >= 0) a->BeforeUpdate();
    // Agents pass their wishes to the crowd before it moves and read the outcome after it, so the
    // two loops cannot be merged around this call.
    crowd_->update(dt, nullptr);
    for (NavAgent* a : agents_)
        if (a->index_ >= 0) a->AfterUpdate(dt);
}

// Detour searches a box reaching maxDistance along each axis, and the distance check then narrows
// that to a sphere. With maxDistance 1, a nearest point offset by 0.9 in x and z lies in the box
// but about 1.27 away, and is refused.
bool NavigationSystem::SamplePosition(Vec3 source, NavMeshHit& hit, float maxDistance, int areaMask) const {
    hit = {};
    if (!query_ || !(maxDistance >= 0.0f)) return false;
    const dtQueryFilter filter = MakeFilter(areaMask);
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    const float center[3] = {source.x, source.y, source.z};
    dtPolyRef ref = 0;
    float nearest[3];
    // A search that finds nothing still counts as a success in Detour, which is why the reference
    // is tested as well.
    if (dtStatusFailed(query_->findNearestPoly(center, extents, &filter, &ref, nearest)) || ref == 0) return false;
    const Vec3 p{nearest[0], nearest[1], nearest[2]};
    const float d = glm::length(p - source);
    if (d > maxDistance) return false;
    hit = {p, d, true};
    return true;
}

bool NavigationSystem::CalculatePath(Vec3 from, Vec3 to, int areaMask, NavPath& path) const {
    // Emptied in place, so that a caller who passes the same path again reuses its storage.
    path.status = NavPathStatus::Invalid;
    path.corners.clear();
    if (!query_) return false;
    const dtQueryFilter filter = MakeFilter(areaMask);
    const float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    query_->findNearestPoly(a, kEndSearch, &filter, &startRef, start);
    query_->findNearestPoly(b, kEndSearch, &filter, &endRef, end);
    // The references start at 0 and remain so when nothing is found, so this covers both searches.
    if (!startRef || !endRef) return false;
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    if (dtStatusFailed(query_->findPath(startRef, endRef, start, end, &filter, polys, &count, kMaxPathPolys)) ||
        count == 0)
        return false;
    // Detour also reports success for a path that stops short, so the last polygon decides. A path
    // cut off at kMaxPathPolys ends elsewhere as well and counts as partial.
    const bool reached = polys[count - 1] == endRef;
    float target[3];
    dtVcopy(target, end);
    // The wanted end lies outside the last polygon reached, so the path is aimed at the nearest
    // point on that polygon instead.
    if (!reached) query_->closestPointOnPoly(polys[count - 1], end, target, nullptr);
    float straight[kMaxPathPolys * 3];
    int corners = 0;
    // Pulls the chain of polygons tight into the corner points where the route turns, with both
    // ends included.
    query_->findStraightPath(start, target, polys, count, straight, nullptr, nullptr, &corners, kMaxPathPolys);
    for (int i = 0; i < corners; ++i) path.corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    path.status = reached ? NavPathStatus::Complete : NavPathStatus::Partial;
    return true;
}

NavMeshSettings NavigationSystem::ReadSettings(const World& world, const Json& settings, const std::string& label) {
    NavMeshSettings out;
    if (!settings.is_object() || !settings.contains("navigation")) return out;
    const std::string base = label + ": settings.navigation";
    const Json& n = settings["navigation"];
    if (!n.is_object()) throw ContentError(base + ": expected an object");
    // Metres (the slope in degrees). The ranges keep the build's cell counts within what Recast
    // stores: an agent 20 m tall is 2,000 cells of the finest height, and the finest cells are 1 cm.
    struct Number {
        const char* name;
        float* field;
        double min, max;
    };
    const Number numbers[] = {
        {"agentRadius", &out.agentRadius, 0.0, 10.0},  {"agentHeight", &out.agentHeight, 0.0, 20.0},
        {"agentMaxClimb", &out.agentMaxClimb, 0.0, 20.0}, {"agentMaxSlope", &out.agentMaxSlope, 0.0, 90.0},
        {"cellSize", &out.cellSize, 0.01, 10.0},      {"cellHeight", &out.cellHeight, 0.01, 10.0},
    };
    // Walks the keys of the file rather than the table, so that a misspelt name is reported
    // instead of silently leaving a default.
    for (auto it = n.begin(); it != n.end(); ++it) {
        const std::string where = base + "." + it.key();
        const Json& v = it.value();
        bool known = false;
        for (const Number& number : numbers) {
            if (it.key() != number.name) continue;
            known = true;
            *number.field = SettingNumber(v, where, number.min, number.max);
        }
        if (it.key() == "walkableLayers") {
            known = true;
            if (!v.is_array()) throw ContentError(where + ": expected a list of layer names");
            // The list replaces the default of all layers. Layers 0 and 3 give 1 + 8 = 9, and an
            // empty list leaves no level geometry at all.
            out.walkableLayers = 0;
            for (std::size_t i = 0; i < v.size(); ++i) {
                // An entry that is not a string takes the same negative value as an unknown name,
                // so both end in the error below.
                const int layer = v[i].is_string() ? world.LayerByName(v[i].get<std::string>()) : -1;
                if (layer < 0) throw ContentError(where + "[" + std::to_string(i) + "]: expected the name of a layer");
                out.walkableLayers |= 1u << layer;
            }
        }
        if (!known) throw ContentError(where + ": unknown setting");
    }
    return out;
}

bool NavMesh::SamplePosition(Vec3 source, NavMeshHit& hit, float maxDistance, int areaMask) {
    World* w = World::CurrentOrNull();
    NavigationSystem* n = w ? NavigationSystem::Of(*w) : nullptr;
    // Cleared here as well, so that a caller without a current world or navigation system does not
    // read an old hit.
    hit = {};
    return n && n->SamplePosition(source, hit, maxDistance, areaMask);
}

bool NavMesh::CalculatePath(Vec3 from, Vec3 to, int areaMask, NavPath& path) {
    World* w = World::CurrentOrNull();
    NavigationSystem* n = w ? NavigationSystem::Of(*w) : nullptr;
    path = {};
    return n && n->CalculatePath(from, to, areaMask, path);
}

}  // namespace gloam
