/*
 * Pairs each ad type and ad action with its text name, one table per enum. The EnumMembers
 * overloads hand out a whole table, chosen by the argument's type and not its value, and the
 * NameOf overloads search the same tables, so the listed members and the returned names stay in
 * step.
 */
#include "game/framework/analytic_types.h"

namespace CorvaneFramework {

namespace {

constexpr std::array<gloam::EnumMember, 3> kAdTypes{{
    {"INTERSTITIAL", AnalyticAdType::INTERSTITIAL},
    {"REWARDED", AnalyticAdType::REWARDED},
    {"BANNER", AnalyticAdType::BANNER},
}};

constexpr std::array<gloam::EnumMember, 8> kAdActions{{
    {"REQUESTED", AnalyticAdAction::REQUESTED},
    {"SHOWED", AnalyticAdAction::SHOWED},
    {"SHOW_FAILED", AnalyticAdAction::SHOW_FAILED},
    {"LOAD_FAILED", AnalyticAdAction::LOAD_FAILED},
    {"ERROR", AnalyticAdAction::ERROR},
    {"CLICKED", AnalyticAdAction::CLICKED},
    {"LOADED", AnalyticAdAction::LOADED},
    {"CLOSE", AnalyticAdAction::CLOSE},
}};

// Compares values instead of indexing, because position and number differ: LOAD_FAILED is 7 but
// sits at index 3.
const char* MemberName(std::span<const gloam::EnumMember> members, std::int64_t value) {
    for (const auto& m : members)
        if (m.value == value) return m.name;
    // A number with no entry, such as action 8, ends here, so the result is never null.
    return "UNKNOWN";
}

}  // namespace

std::span<const gloam::EnumMember> EnumMembers(AnalyticAdType) { return kAdTypes; }
std::span<const gloam::EnumMember> EnumMembers(AnalyticAdAction) { return kAdActions; }

const char* NameOf(AnalyticAdType type) { return MemberName(kAdTypes, static_cast<std::int64_t>(type)); }
const char* NameOf(AnalyticAdAction action) { return MemberName(kAdActions, static_cast<std::int64_t>(action)); }

}  // namespace CorvaneFramework
