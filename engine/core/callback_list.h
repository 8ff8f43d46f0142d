#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace gloam {

// A list of callbacks raised in the order they were added. Adding returns an id that removes that one
// entry again, so the same function can be listed twice and taken out once. A raise reaches every
// callback listed when it began, also when a callback adds or removes callbacks while it runs.
template <class... Args>
class CallbackList {
public:
    using Callback = std::function<void(Args...)>;
    using Id = std::uint64_t;  ///< never 0

    Id Add(Callback callback) {
        const Id id = ++lastId_;
        entries_.push_back({id, std::move(callback)});
        return id;
    }
    // Removes the entry of that id; false when it is not listed (0 is never listed).
    bool Remove(Id id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->id == id) {
                entries_.erase(it);
                return true;
            }
        return false;
    }
    bool Contains(Id id) const {
        for (const auto& e : entries_)
            if (e.id == id) return true;
        return false;
    }
    void Clear() { entries_.clear(); }
    bool Empty() const { return entries_.empty(); }
    std::size_t Size() const { return entries_.size(); }

    void Raise(Args... args) const {
        if (entries_.empty()) return;
        // A copy, so that callbacks may change the list under the raise.
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot)
            if (e.call) e.call(args...);
    }

private:
    struct Entry {
        Id id;
        Callback call;
    };
    std::vector<Entry> entries_;
    Id lastId_ = 0;
};

}  // namespace gloam
