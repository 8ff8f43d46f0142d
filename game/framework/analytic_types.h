#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/describe.h"

namespace CorvaneFramework {

// Shared by the analytics and the ads services; member names are sent as text.
enum class AnalyticAdType : std::int32_t { INTERSTITIAL = 0, REWARDED = 1, BANNER = 2 };

// In declaration order; LOAD_FAILED was added later and kept its own number.
enum class AnalyticAdAction : std::int32_t {
    REQUESTED = 0,
    SHOWED = 1,
    SHOW_FAILED = 2,
    LOAD_FAILED = 7,
    ERROR = 3,
    CLICKED = 4,
    LOADED = 5,
    CLOSE = 6,
};

std::span<const gloam::EnumMember> EnumMembers(AnalyticAdType);
std::span<const gloam::EnumMember> EnumMembers(AnalyticAdAction);
// The member name, as analytics events carry it ("SHOW_FAILED").
const char* NameOf(AnalyticAdType type);
const char* NameOf(AnalyticAdAction action);

// One parameter value of a design event: a string, a bool, a 32-bit integer or a double that may be
// absent (written as null).
class AnalyticValue {
public:
    using Storage = std::variant<std::string, bool, std::int32_t, std::optional<double>>;

    AnalyticValue(std::string s) : value_(std::move(s)) {}
    AnalyticValue(const char* s) : value_(std::string(s)) {}
    AnalyticValue(bool b) : value_(b) {}
    AnalyticValue(std::int32_t i) : value_(i) {}
    AnalyticValue(std::optional<double> d) : value_(d) {}
    AnalyticValue(double d) : value_(std::optional<double>(d)) {}

    const Storage& Get() const { return value_; }
    bool operator==(const AnalyticValue&) const = default;

private:
    Storage value_;
};

// The named parameters of a design event, in the order the sender added them.
using AnalyticParameters = std::vector<std::pair<std::string, AnalyticValue>>;

}  // namespace CorvaneFramework
