/*
 * While debug drawing is on, each advance visits the world's AdvancedAiEnemy objects and draws
 * their ranges, remaining path and situation text from their live state. Install gives the current
 * world its one instance, and from then on Advance hands the objects it finds to DrawAi.
 */
#include "game/ai/hostile/ai_debug_overlay.h"

#include "engine/core/transform.h"
#include "engine/render/debug_draw.h"
#include "game/ai/hostile/advanced_ai_enemy.h"

void AiDebugOverlay::Advance(float, float) {
    gloam::DebugDraw* draw = world_.GetSystem<gloam::DebugDraw>();
    if (!draw || !draw->On()) return;
    world_.ForEachObjectOfType<AdvancedAiEnemy>([&](AdvancedAiEnemy* ai) { DrawAi(*draw, *ai); });
}

// The corners are drawn as soon as path_ is filled, because the next AI overwrites the same
// buffer. The agent tests come before CalculatePath, so no path is computed for a stopped or
// pathless agent.
void AiDebugOverlay::DrawAi(gloam::DebugDraw& draw, const AdvancedAiEnemy& ai) {
    const gloam::Transform& t = ai.GetTransform();
    const gloam::Vec3 at = t.Position();
    const AdvancedAiEnemy::navmov& ranges = ai.navigationRanges;
    // The sight sphere turns with the AI, as the sight test places it.
    draw.WireSphere(t.TransformPoint(ranges.viewSphereCenter), ranges.viewSphereRadius, kSightColor);
    // Centred on the AI's own position, so unlike the sight sphere these need no transforming.
    draw.WireSphere(at, ranges.goIdleRadius, kActivityColor);
    if (ai.generalParameters.canHear) draw.WireSphere(at, ranges.hearingDistance, kHearingColor);

    // The whole way left from where the agent stands to its destination on the mesh.
    if (const gloam::NavAgent* agent = ai.Agent(); agent && agent->HasPath() && !agent->isStopped &&
                                                   agent->CalculatePath(agent->Destination(), path_))
        draw.Polyline(path_.corners, kPathColor);

    const std::string_view situation = ai.Situation();
    if (!situation.empty()) draw.Text(at + gloam::Vec3(0.0f, kLabelHeight, 0.0f), situation, kLabelColor);
}

void AiDebugOverlay::Install() {
    gloam::World& world = gloam::World::Current();
    // A repeated call finds the existing system and adds nothing.
    if (!world.GetSystem<AiDebugOverlay>()) world.AddSystem<AiDebugOverlay>(world);
}
