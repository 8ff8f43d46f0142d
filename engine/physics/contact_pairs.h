#pragma once

// What the physics system keeps of contacts from step to step: the touching trigger and solid pairs,
// the ignored pairs, and one step's reports waiting for delivery. Private to the physics system.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"

namespace gloam {

// The key of an unordered pair of colliders, from their serials.
inline std::uint64_t PairKey(const Collider& a, const Collider& b) {
    const std::uint64_t x = a.Serial(), y = b.Serial();
    return x < y ? (x << 32) | y : (y << 32) | x;
}

// Pair keys to places in a list, in one open-addressed array (linear probing): looking a pair up
// every step, and adding one as it begins, allocates nothing once the array has grown to the level's
// busiest moment. Key 0 marks an empty slot; pair keys never are 0, as serials start at 1.
class KeyIndex {
public:
    std::uint32_t* Find(std::uint64_t key) {
        if (slots_.empty()) return nullptr;
        for (std::size_t i = Home(key);; i = (i + 1) & Mask()) {
            if (slots_[i].key == key) return &slots_[i].value;
            if (slots_[i].key == 0) return nullptr;
        }
    }
    void Insert(std::uint64_t key, std::uint32_t value) {
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        std::size_t i = Home(key);
        while (slots_[i].key != 0) i = (i + 1) & Mask();
        slots_[i] = {key, value};
        ++count_;
    }
    // Removes `key`, moving later keys of its run back so that no probe stops short of them.
    void Erase(std::uint64_t key) {
        if (slots_.empty()) return;
        std::size_t hole = Home(key);
        while (slots_[hole].key != key) {
            if (slots_[hole].key == 0) return;
            hole = (hole + 1) & Mask();
        }
        for (std::size_t j = (hole + 1) & Mask(); slots_[j].key != 0; j = (j + 1) & Mask()) {
            const std::size_t home = Home(slots_[j].key);
            // The key at j may fill the hole unless its home lies cyclically in (hole, j].
            const bool homeBetween = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
            if (homeBetween) continue;
            slots_[hole] = slots_[j];
            hole = j;
        }
        slots_[hole].key = 0;
        --count_;
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t value = 0;
    };
    std::size_t Mask() const { return slots_.size() - 1; }
    std::size_t Home(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & Mask();
    }
    void Grow() {
        std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(std::max<std::size_t>(64, slots_.size() * 2)));
        count_ = 0;
        for (const Slot& s : old)
            if (s.key != 0) Insert(s.key, s.value);
    }
    std::vector<Slot> slots_;  ///< a power of two long, at most half full
    std::size_t count_ = 0;
};

// The pairs that touched at the last step, kept from step to step: a pair goes in when it begins to
// touch and comes out when it stops, so a step looks each touching pair up once and sorts nothing.
class PairTable {
public:
    struct Pair {
        std::uint64_t key;
        Handle a, b;          ///< a is the older collider
        std::uint64_t seen;   ///< the last step that found the pair touching
    };

    Pair* Find(std::uint64_t key) {
        const std::uint32_t* at = index_.Find(key);
        return at ? &pairs_[*at] : nullptr;
    }
    void Add(const Pair& p) {
        index_.Insert(p.key, static_cast<std::uint32_t>(pairs_.size()));
        pairs_.push_back(p);
    }
    // Takes out every pair `drop` is true of, calling `dropped` on each first; the order of the
    // rest changes.
    template <class Drop, class Dropped>
    void RemoveIf(Drop&& drop, Dropped&& dropped) {
        for (std::size_t i = 0; i < pairs_.size();) {
            if (!drop(pairs_[i])) {
                ++i;
                continue;
            }
            dropped(pairs_[i]);
            index_.Erase(pairs_[i].key);
            if (i + 1 != pairs_.size()) {
                pairs_[i] = pairs_.back();
                *index_.Find(pairs_[i].key) = static_cast<std::uint32_t>(i);
            }
            pairs_.pop_back();
        }
    }
    template <class Drop>
    void RemoveIf(Drop&& drop) {
        RemoveIf(drop, [](const Pair&) {});
    }
    std::size_t Size() const { return pairs_.size(); }

private:
    std::vector<Pair> pairs_;
    KeyIndex index_;  ///< key to place in pairs_
};

struct PhysicsSystem::PairState {
    PairTable triggers;
    PairTable collisions;
    std::vector<std::uint64_t> ignored;  ///< sorted
    std::uint64_t step = 0;

    // One step's reports, kept between steps so that a step in a level full of contacts builds nothing.
    enum class Kind { Enter, Leave };
    struct Change {
        Kind kind;
        std::uint64_t key;
        Handle a, b;
    };
    struct Stay {
        Handle a, b;
    };
    struct Collide {
        Handle a, b;
        std::vector<ContactPoint> contacts;  ///< seen from a
        Vec3 relativeVelocity{0.0f};
    };
    std::vector<Change> changes;
    std::vector<Stay> stays;
    std::vector<Collide> collides;
};

}  // namespace gloam
