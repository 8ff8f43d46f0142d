#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace gloam {

// What activation needs: the key that identifies the game to the analytics service. The key is a
// secret: the SDK never writes it to a report, a log line or a dump.
struct AnalyticsConfig {
    std::string apiKey;

    static AnalyticsConfig FromApiKey(std::string key) { return {std::move(key)}; }
};

// The local stand-in for the mobile analytics service. Each report becomes one JSON line, written to
// the run's events file (when the runner names one) and kept in memory for tests:
//     {"event": "load_level", "parameters": {"level_num": "Level01"}}
//     {"event": "start_game"}
//     {"revenue": {"amount": 0.25, "currency": "USD"}}
// Reports made before a successful activation are dropped, as the service would drop them.
class AnalyticsSdk : public EngineSystem {
public:
    // `eventsPath` empty: reports are only recorded in memory. The runner empties the file first.
    explicit AnalyticsSdk(std::filesystem::path eventsPath = {});

    // The SDK of the current world, or nullptr when the run has none.
    static AnalyticsSdk* Current();

    // Activation needs a non-empty key; a second activation changes nothing.
    void Activate(const AnalyticsConfig& config);
    bool Activated() const { return activated_; }

    void ReportEvent(const std::string& name);
    // `jsonText` is the event's parameters as a JSON object text; text that is not a JSON object is
    // sent as a string under "parameters".
    void ReportEvent(const std::string& name, const std::string& jsonText);
    void ReportAdRevenue(double amount, const std::string& currency);

    // Every line reported in this run, in order.
    const std::vector<std::string>& Recorded() const { return recorded_; }

private:
    void Write(const std::string& line);

    std::filesystem::path eventsPath_;
    std::ofstream file_;
    bool activated_ = false;
    bool warnedInactive_ = false;
    std::vector<std::string> recorded_;
};

}  // namespace gloam
