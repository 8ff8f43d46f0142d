#include "engine/core/block_pool.h"

#include <new>

namespace gloam {

namespace {

constexpr bool kPooling = BlockPool::kReuses;

// Classes of 16 bytes, so that every block keeps the heap's 16-byte alignment.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = BlockPool::kLargest / kGrain;

struct FreeBlock {
    FreeBlock* next;
};

// Plain data, so that it stays readable to the end of the thread, after the releaser below has run
// (a thing destroyed by a later thread-exit or static destructor then goes straight to the heap).
struct FreeLists {
    FreeBlock* heads[kClasses];
    bool closed;
};
thread_local FreeLists tFree{};

struct Releaser {
    ~Releaser() {
        tFree.closed = true;
        for (std::size_t k = 0; k < kClasses; ++k)
            for (FreeBlock* b = tFree.heads[k]; b;) {
                FreeBlock* next = b->next;
                ::operator delete(b);
                b = next;
            }
    }
};

// Made on the thread's first use of its lists, so that they are released when it ends.
void KeepReleaser() {
    thread_local Releaser releaser;
    (void)releaser;
}

std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }

}  // namespace

void* BlockPool::Allocate(std::size_t size) {
    if (!kPooling || size > kLargest) return ::operator new(size);
    const std::size_t k = ClassOf(size);
    if (FreeBlock* b = tFree.heads[k]; b && !tFree.closed) {
        tFree.heads[k] = b->next;
        return b;
    }
    return ::operator new((k + 1) * kGrain);
}

void BlockPool::Free(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (!kPooling || size > kLargest) {
        ::operator delete(block);
        return;
    }
    const std::size_t k = ClassOf(size);
    if (tFree.closed) {
        ::operator delete(block);
        return;
    }
    KeepReleaser();
    auto* b = static_cast<FreeBlock*>(block);
    b->next = tFree.heads[k];
    tFree.heads[k] = b;
}

}  // namespace gloam
