#pragma once

// Heap allocations counted across the whole benchmark program: every form of operator new, and
// Bullet's allocator hook for the library's own blocks (it allocates with malloc, out of operator
// new's sight). A benchmark reads the count before and after the work it measures.
#include <cstddef>

namespace gloam::bench {

std::size_t Allocations();

}  // namespace gloam::bench
