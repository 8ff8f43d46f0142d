#pragma once

namespace gloam {
class TypeRegistry;
}

// Cutscene triggers and buttons, the cut events inside cutscenes, the level end and the forced ambient light.
void RegisterCutscenes(gloam::TypeRegistry& registry);
