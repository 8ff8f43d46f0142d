#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gloam {

// Where a findable thing stands in creation order: its object's place in the world's object list,
// then, for a component, its place among the components added to that object. The order of the
// world's scans is exactly this order, so the indexes give what a scan would, in the same order.
struct FindKey {
    std::uint64_t object = 0;
    std::uint64_t component = 0;
    auto operator<=>(const FindKey&) const = default;
};

// The findable members of one tag or one component type, in creation order. A member that leaves
// keeps its entry as a hole, so a member that comes back (an object deactivated and activated again)
// takes its old place without moving the others; holes are dropped once they are most of the list.
template <class T>
class FindList {
public:
    void Add(FindKey key, T* item) {
        if (entries_.empty() || entries_.back().key < key) {
            entries_.push_back({key, item});
            return;
        }
        auto it = LowerBound(key);
        if (it != entries_.end() && it->key == key) {
            if (!it->item) --holes_;
            it->item = item;
            return;
        }
        entries_.insert(it, {key, item});
    }

    void Remove(FindKey key) {
        auto it = LowerBound(key);
        if (it == entries_.end() || it->key != key || !it->item) return;
        it->item = nullptr;
        ++holes_;
        if (holes_ > 32 && holes_ * 2 > entries_.size()) {
            std::erase_if(entries_, [](const Entry& e) { return !e.item; });
            holes_ = 0;
        }
    }

    T* First() const {
        for (const Entry& e : entries_)
            if (e.item) return e.item;
        return nullptr;
    }

    template <class F>
    void ForEach(F&& f) const {
        for (const Entry& e : entries_)
            if (e.item) f(e.item);
    }

    std::size_t Size() const { return entries_.size() - holes_; }

private:
    struct Entry {
        FindKey key;
        T* item;
    };

    typename std::vector<Entry>::iterator LowerBound(FindKey key) {
        return std::lower_bound(entries_.begin(), entries_.end(), key,
                                [](const Entry& e, const FindKey& k) { return e.key < k; });
    }

    std::vector<Entry> entries_;
    std::size_t holes_ = 0;
};

}  // namespace gloam
