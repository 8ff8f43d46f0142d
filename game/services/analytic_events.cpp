/*
 * Builds the ordered key-value lists for analytics events; sending them is left to the caller.
 * Both ad events put their own keys first and then share one helper for the ad's details.
 */
#include "game/services/analytic_events.h"

namespace CorvaneFramework {

namespace {

// Both revenue keys are added even when the optional holds no number.
void AppendAdInfo(AnalyticParameters& p, const AdInfo& info) {
    p.emplace_back("adUnit", info.adUnit);
    p.emplace_back("auctionId", info.auctionId);
    p.emplace_back("country", info.country);
    p.emplace_back("ab", info.ab);
    p.emplace_back("segmentName", info.segmentName);
    p.emplace_back("adNetwork", info.adNetwork);
    p.emplace_back("instanceName", info.instanceName);
    p.emplace_back("instanceId", info.instanceId);
    p.emplace_back("revenue", info.revenue);
    p.emplace_back("precision", info.precision);
    p.emplace_back("lifetimeRevenue", info.lifetimeRevenue);
    p.emplace_back("encryptedCPM", info.encryptedCPM);
}

}  // namespace

// Leaving a scene named "Cellar" early gives level_num "Cellar" and complete false.
AnalyticParameters FinishLevelParameters(const std::string& scene, bool complete) {
    return {{"level_num", scene}, {"complete", complete}};
}

AnalyticParameters LevelTriggerParameters(const std::string& scene, const std::string& id) {
    return {{"level_num", scene}, {"id", id}};
}

AnalyticParameters AdEventParameters(AnalyticAdAction action, const AdInfo& info,
                                     const std::optional<std::string>& placementId) {
    AnalyticParameters p;
    p.emplace_back("action", NameOf(action));
    AppendAdInfo(p, info);
    // With no placement the key is left out, not sent empty: 13 entries instead of 14.
    if (placementId) p.emplace_back("placementId", *placementId);
    return p;
}

AnalyticParameters AdErrorEventParameters(AnalyticAdAction action, std::int32_t errorCode, AnalyticAdType adType,
                                          const AdInfo* info) {
    AnalyticParameters p;
    p.emplace_back("action", NameOf(action));
    p.emplace_back("errorCode", errorCode);
    p.emplace_back("adType", NameOf(adType));
    // Without ad information the list stops at three entries; with it, twelve more follow.
    if (info) AppendAdInfo(p, *info);
    return p;
}

}  // namespace CorvaneFramework
