#pragma once

namespace gloam {
class TypeRegistry;
}

namespace CorvaneFramework {

// The save, analytics and ads providers and the analytics trigger.
void RegisterServices(gloam::TypeRegistry& registry);

}  // namespace CorvaneFramework
