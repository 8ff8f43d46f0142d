#pragma once

// The benchmarks that load the game's own content need the engine's and the game's types in the
// global registry, once per benchmark program.
namespace gloam::bench {

void RegisterGameTypesOnce();

}  // namespace gloam::bench
