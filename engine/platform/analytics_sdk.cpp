/*
 * Turns each report into one line of JSON and passes it to Write, the single gate that checks
 * activation, keeps the line in memory and appends it to the events file if that is open. Activate
 * therefore has to succeed before the first report.
 */
#include "engine/platform/analytics_sdk.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace gloam {

using OrderedJson = nlohmann::ordered_json;

AnalyticsSdk::AnalyticsSdk(std::filesystem::path eventsPath) : eventsPath_(std::move(eventsPath)) {
    if (eventsPath_.empty()) return;
    file_.open(eventsPath_, std::ios::app);
    if (!file_) Log::Error("analytics: cannot write the events file " + eventsPath_.string());
}

AnalyticsSdk* AnalyticsSdk::Current() {
    World* world = World::CurrentOrNull();
    return world ? world->GetSystem<AnalyticsSdk>() : nullptr;
}

void AnalyticsSdk::Activate(const AnalyticsConfig& config) {
    if (activated_) return;
    if (config.apiKey.empty()) {
        Log::Warning("analytics: activation refused: the API key is empty");
        return;
    }
    activated_ = true;
}

void AnalyticsSdk::ReportEvent(const std::string& name) {
    OrderedJson line = OrderedJson::object();
    line["event"] = name;
    Write(line.dump());
}

void AnalyticsSdk::ReportEvent(const std::string& name, const std::string& jsonText) {
    OrderedJson line = OrderedJson::object();
    line["event"] = name;
    // With exceptions turned off, malformed text parses to a discarded value. That is no object,
    // and neither is valid JSON such as [1], so both go out as a plain string.
    OrderedJson parameters = OrderedJson::parse(jsonText, nullptr, false);
    line["parameters"] = parameters.is_object() ? std::move(parameters) : OrderedJson(jsonText);
    Write(line.dump());
}

void AnalyticsSdk::ReportAdRevenue(double amount, const std::string& currency) {
    OrderedJson line = OrderedJson::object();
    // JSON has no NaN or infinity, so such an amount becomes null.
    line["revenue"] = {{"amount", std::isfinite(amount) ? OrderedJson(amount) : OrderedJson(nullptr)},
                       {"currency", currency}};
    Write(line.dump());
}

void AnalyticsSdk::Write(const std::string& line) {
    if (!activated_) {
        if (!warnedInactive_) Log::Warning("analytics: reports before activation are dropped");
        warnedInactive_ = true;
        return;
    }
    recorded_.push_back(line);
    // Flushed per line, so that earlier reports survive a later crash of the game.
    if (file_.is_open()) file_ << line << '\n' << std::flush;
}

}  // namespace gloam
