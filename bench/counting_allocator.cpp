// The replacement global operator new and delete behind Allocations(). They live in a file of their
// own, so no benchmark sees their bodies: GCC otherwise inlines a new beside a delete, finds malloc
// paired with free, and warns that they mismatch (-Wmismatched-new-delete) when they do not.
#include "bench/counting_allocator.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Relaxed: the HTTP benchmark's server thread allocates too, and only the total matters.
std::atomic<std::size_t> g_allocations{0};

void* Counted(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}

void* CountedAligned(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(align);
    // aligned_alloc wants the size a multiple of the alignment.
    return std::aligned_alloc(a, (size + a - 1) / a * a);
}

void* OrThrow(void* p) {
    if (!p) throw std::bad_alloc();
    return p;
}

void* CountedBulletAlloc(std::size_t size) { return Counted(size); }

// Installed before main, so every block the library hands out and takes back goes through it.
const bool g_bulletCounted = [] {
    btAlignedAllocSetCustom(CountedBulletAlloc, std::free);
    return true;
}();

}  // namespace

std::size_t gloam::bench::Allocations() { return g_allocations.load(std::memory_order_relaxed); }

void* operator new(std::size_t size) { return OrThrow(Counted(size)); }
void* operator new[](std::size_t size) { return OrThrow(Counted(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Counted(size); }
void* operator new(std::size_t size, std::align_val_t align) { return OrThrow(CountedAligned(size, align)); }
void* operator new[](std::size_t size, std::align_val_t align) { return OrThrow(CountedAligned(size, align)); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return CountedAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return CountedAligned(size, align);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
