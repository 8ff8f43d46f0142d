#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/block_pool.h"

namespace gloam {

// A generational index into the table of live engine objects. A handle whose generation no longer
// matches its slot points at something destroyed.
struct Handle {
    std::uint32_t index = 0;       ///< 0 is the empty handle
    std::uint32_t generation = 0;

    bool operator==(const Handle&) const = default;
};

class Object;

// The table behind every Ref. Slots are reused; generations make stale handles read as empty.
class ObjectTable {
public:
    static Handle Add(Object* object);
    static void Remove(Handle handle);
    static Object* Lookup(Handle handle) {
        if (handle.index == 0 || handle.index >= size_) return nullptr;
        const Slot& slot = slots_[handle.index];
        return slot.generation == handle.generation ? slot.object : nullptr;
    }

private:
    struct Slot {
        Object* object;
        std::uint32_t generation;
        std::uint32_t nextFree;
    };
    static Slot* slots_;
    static std::uint32_t size_;
    static std::uint32_t capacity_;
    static std::uint32_t freeHead_;
};

// Base of everything a Ref can point at: scene objects, transforms, components and data assets.
class Object {
public:
    Object() : handle_(ObjectTable::Add(this)) {}
    virtual ~Object() { ObjectTable::Remove(handle_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Scene objects and components come and go all game long (a creature spawned from a template,
    // destroyed a few seconds later): their storage is reused by size. The handle is new each time,
    // so a Ref to what was there before reads empty.
    static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { BlockPool::Free(block, size); }
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* block, std::size_t, std::align_val_t align) noexcept {
        ::operator delete(block, align);
    }

    Handle GetHandle() const { return handle_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

private:
    Handle handle_;
    std::string name_;
};

// Thrown when an empty Ref is dereferenced. The frame loop catches it at the callback boundary.
class MissingReference : public std::runtime_error {
public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

[[noreturn]] void ThrowMissingReference(const char* typeName);

// A weak, checked reference. It reads as empty once its target is destroyed, so "if the field is
// empty, use its twin" is a plain test. Dereferencing an empty Ref throws MissingReference.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? static_cast<const Object*>(target)->GetHandle() : Handle{}) {}
    Ref(T& target) : handle_(static_cast<const Object&>(target).GetHandle()) {}
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& other) : handle_(other.GetHandle()) {}

    // The target, or nullptr when empty or destroyed.
    T* Get() const { return static_cast<T*>(ObjectTable::Lookup(handle_)); }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* other) const { return Get() == other; }

    Handle GetHandle() const { return handle_; }

private:
    T* Checked() const {
        T* t = Get();
        if (!t) ThrowMissingReference(typeid(T).name());
        return t;
    }
    Handle handle_;
};

}  // namespace gloam
