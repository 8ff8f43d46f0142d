#pragma once

namespace gloam {
class TypeRegistry;
}

namespace CorvaneFramework {

// The framework's components and data assets, and the start-up of the service holder.
void RegisterFramework(gloam::TypeRegistry& registry);

}  // namespace CorvaneFramework
