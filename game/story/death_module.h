#pragma once

namespace gloam {
class TypeRegistry;
}

// The death triggers, their death scenes' switches and the bad end.
void RegisterDeathTriggers(gloam::TypeRegistry& registry);
