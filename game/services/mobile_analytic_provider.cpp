/*
 * Forwards the game's analytics calls to the mobile SDK. The forwarding methods look up the
 * current SDK instance at each call and do nothing when there is none, so an event sent too early
 * is dropped, not queued. Init activates the SDK with the key, and events with parameters pass
 * through ParametersJson first.
 */
#include "game/services/mobile_analytic_provider.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/platform/analytics_sdk.h"

namespace CorvaneFramework {

std::string ParametersJson(const AnalyticParameters& parameters) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, value] : parameters) {
        // A structured binding cannot be captured by a lambda before C++20, so key gets a named
        // reference of its own here.
        std::visit(
            [&, &name = key](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                // The key is kept even without a usable number: 1.5 under "a" and infinity under
                // "b" give {"a":1.5,"b":null}.
                if constexpr (std::is_same_v<V, std::optional<double>>) {
                    // JSON has no number for infinities or NaN; they are sent as absent.
                    object[name] = v && std::isfinite(*v) ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr);
                } else {
                    object[name] = v;
                }
            },
            value.Get());
    }
    // The text is compact, and {} when there are no parameters. Strings must be valid UTF-8, since
    // dump() throws on others.
    return object.dump();
}

void MobileAnalyticProvider::Describe(gloam::Schema& s) { s.SecretField("apiKey", apiKey); }

void MobileAnalyticProvider::Init() {
    if (auto* sdk = gloam::AnalyticsSdk::Current()) sdk->Activate(gloam::AnalyticsConfig::FromApiKey(apiKey));
}

void MobileAnalyticProvider::SendAdEvent(AnalyticAdType, AnalyticAdAction, const std::string&, const std::string&) {}

void MobileAnalyticProvider::SendDesignEvent(const std::string& eventName, const AnalyticParameters& parameters) {
    if (auto* sdk = gloam::AnalyticsSdk::Current()) sdk->ReportEvent(eventName, ParametersJson(parameters));
}

void MobileAnalyticProvider::SendDesignEvent(const std::string& eventName) {
    if (auto* sdk = gloam::AnalyticsSdk::Current()) sdk->ReportEvent(eventName);
}

void MobileAnalyticProvider::SendAdRevenue(double revenue, const std::string& id) {
    if (auto* sdk = gloam::AnalyticsSdk::Current()) sdk->ReportAdRevenue(revenue, id);
}

}  // namespace CorvaneFramework
