#pragma once

#include <string>

#include "game/framework/service_providers.h"

namespace CorvaneFramework {

// A design event's parameters as one JSON object text, keys in the order they were added: strings as
// strings, bools as true or false, integers as numbers, an absent double as null.
std::string ParametersJson(const AnalyticParameters& parameters);

// The analytics service over the mobile analytics SDK. Ad steps are not forwarded.
class MobileAnalyticProvider : public AnalyticProvider {
public:
    std::string apiKey;  ///< identifies the game to the service; a secret, never dumped or logged

    void Describe(gloam::Schema& s) override;

    void Init() override;
    void SendAdEvent(AnalyticAdType type, AnalyticAdAction action, const std::string& SDK,
                     const std::string& placement) override;
    void SendDesignEvent(const std::string& eventName, const AnalyticParameters& parameters) override;
    void SendDesignEvent(const std::string& eventName) override;
    void SendAdRevenue(double revenue, const std::string& id) override;
};

}  // namespace CorvaneFramework
