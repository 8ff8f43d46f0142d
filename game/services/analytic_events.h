#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/framework/analytic_types.h"

namespace CorvaneFramework {

// The game's design events that carry parameters, built in the order their keys are sent.

// "finish_level": the level's end was reached (true) or the player quit it (false).
AnalyticParameters FinishLevelParameters(const std::string& scene, bool complete);
// "level_trigger": a scripted trigger fired, mostly the player's death.
AnalyticParameters LevelTriggerParameters(const std::string& scene, const std::string& id);

// What the ad-mediation SDK reports about one ad.
struct AdInfo {
    std::string adUnit;
    std::string auctionId;
    std::string country;
    std::string ab;
    std::string segmentName;
    std::string adNetwork;
    std::string instanceName;
    std::string instanceId;
    std::optional<double> revenue;
    std::string precision;
    std::optional<double> lifetimeRevenue;
    std::string encryptedCPM;
};

inline constexpr const char* kAdEvent = "ad_event";
inline constexpr const char* kAdErrorEvent = "add_error_event";

// "ad_event": an ad step. `placementId` is the last placement of that kind; banners have none.
AnalyticParameters AdEventParameters(AnalyticAdAction action, const AdInfo& info,
                                     const std::optional<std::string>& placementId);
// "add_error_event": an ad failed to load or show; the ad's information only when the SDK gave it.
AnalyticParameters AdErrorEventParameters(AnalyticAdAction action, std::int32_t errorCode, AnalyticAdType adType,
                                          const AdInfo* info);

}  // namespace CorvaneFramework
