#pragma once

#include "engine/core/world.h"
#include "engine/navigation/navigation.h"

namespace gloam {
class DebugDraw;
}  // namespace gloam

class AdvancedAiEnemy;

// What each hostile AI perceives and intends, drawn on the debug overlay (F3): the sight sphere
// ahead of it, its activity range (the trigger sphere, outside which it goes idle), its hearing range
// when it hears, the path its agent follows and the name of its situation above it. A system of
// the world rather than a component, so that every level shows it without content carrying it;
// the game installs it at start-up. It draws at step 7, after the agents have moved, and does
// nothing while the overlay is off.
class AiDebugOverlay : public gloam::EngineSystem {
public:
    static constexpr gloam::Color kSightColor{1.0f, 0.85f, 0.1f, 1.0f};
    static constexpr gloam::Color kActivityColor{0.35f, 0.45f, 1.0f, 0.6f};
    static constexpr gloam::Color kHearingColor{0.2f, 0.9f, 0.9f, 0.8f};
    static constexpr gloam::Color kPathColor{0.2f, 1.0f, 0.3f, 1.0f};
    static constexpr gloam::Color kLabelColor{1.0f, 1.0f, 1.0f, 1.0f};
    // The situation label stands this far above the AI's origin, in metres.
    static constexpr float kLabelHeight = 2.5f;

    explicit AiDebugOverlay(gloam::World& world) : world_(world) {}

    void Advance(float dt, float unscaledDt) override;

    // Draws one AI's shapes; the system calls it for each AI found.
    void DrawAi(gloam::DebugDraw& draw, const AdvancedAiEnemy& ai);

    // Adds the overlay to the current world unless it has one; the game's start-up hook.
    static void Install();

private:
    gloam::World& world_;
    gloam::NavPath path_;  ///< reused from AI to AI and frame to frame
};
