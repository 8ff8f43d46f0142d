#pragma once

#include <cstddef>

namespace gloam {

// Memory for the things a running game makes and destroys over and over (scene objects, components,
// routines and their frames), kept by size for reuse: once a block of a size class has been freed,
// the next thing of that size takes it back instead of asking the heap. Blocks are kept per thread
// and handed back to the heap when the thread ends. Sizes above kLargest go straight to the heap, as
// does everything in a build with AddressSanitizer, so that a use after free is still caught there.
class BlockPool {
public:
    static constexpr std::size_t kLargest = 2048;  ///< bytes
    // Whether freed blocks are reused: not under AddressSanitizer.
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool kReuses = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    static constexpr bool kReuses = false;
#else
    static constexpr bool kReuses = true;
#endif
#else
    static constexpr bool kReuses = true;
#endif

    static void* Allocate(std::size_t size);
    // `size` must be the size the block was allocated with.
    static void Free(void* block, std::size_t size) noexcept;
};

}  // namespace gloam
