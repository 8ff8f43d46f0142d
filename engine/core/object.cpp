/*
 * Keeps live objects in one shared table of reusable slots, where a handle's index finds the slot
 * and its generation tells whether the object there is still the one it was made for.
 */
#include "engine/core/object.h"

#include "engine/core/type_registry.h"

namespace gloam {

ObjectTable::Slot* ObjectTable::slots_ = nullptr;
std::uint32_t ObjectTable::size_ = 0;
std::uint32_t ObjectTable::capacity_ = 0;
std::uint32_t ObjectTable::freeHead_ = 0;

Handle ObjectTable::Add(Object* object) {
    std::uint32_t index;
    // Slot 0 is never handed out, so a free head of 0 means that no slot is waiting for reuse.
    if (freeHead_ != 0) {
        index = freeHead_;
        freeHead_ = slots_[index].nextFree;
    } else {
        if (size_ == 0) size_ = 1;  // slot 0 stays the empty handle
        if (size_ >= capacity_) {
            capacity_ = capacity_ ? capacity_ * 2 : 1024;
            auto* grown = static_cast<Slot*>(std::realloc(slots_, capacity_ * sizeof(Slot)));
            if (!grown) throw std::bad_alloc();
            slots_ = grown;
        }
        index = size_++;
        slots_[index].generation = 1;
    }
    slots_[index].object = object;
    slots_[index].nextFree = 0;
    return {index, slots_[index].generation};
}

void ObjectTable::Remove(Handle handle) {
    if (Lookup(handle) == nullptr) return;
    Slot& slot = slots_[handle.index];
    slot.object = nullptr;
    // Outdates the handles to this slot: the first object gets {1, 1}, and once it is removed the
    // next Add returns {1, 2}.
    ++slot.generation;
    slot.nextFree = freeHead_;
    freeHead_ = handle.index;
}

void ThrowMissingReference(const char* typeName) {
    throw MissingReference("a reference to " + DemangledName(typeName) + " is empty or its target was destroyed");
}

}  // namespace gloam
