#pragma once

namespace gloam {
class TypeRegistry;
}

// Dialog bubbles shown from trigger volumes, the objective changer and the triggers that write objective texts.
void RegisterDialogs(gloam::TypeRegistry& registry);
