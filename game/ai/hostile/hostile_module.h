#pragma once

namespace gloam {
class TypeRegistry;
}

// The hostile monster and the markers and relay its perception relies on.
void RegisterHostileAi(gloam::TypeRegistry& registry);
