/*
 * Passes each log line to a process-wide list of sinks, or sends warnings and errors to stderr
 * while that list is empty. AddSink hands out the id that RemoveSink later needs. LogCapture is
 * itself a sink, registered from construction to destruction, and its queries search the lines it
 * has stored.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace gloam {

namespace {

struct SinkEntry {
    int id;
    Log::Sink sink;
};

std::vector<SinkEntry>& Sinks() {
    static std::vector<SinkEntry> sinks;
    return sinks;
}

// Ids count upwards and are not reused, so a stale id cannot remove a newer sink.
int nextSinkId = 1;

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& sinks = Sinks();
    if (sinks.empty()) {
        if (level >= LogLevel::Warning)
            std::fprintf(stderr, "%s: %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
        return;
    }
    // A sink may add or remove sinks; iterate over a copy of the ids.
    std::vector<int> ids;
    ids.reserve(sinks.size());
    for (const auto& s : sinks) ids.push_back(s.id);
    for (int id : ids) {
        // Looked up afresh each time: a sink removed by an earlier one is skipped, and one added
        // meanwhile first hears the next line.
        auto it = std::find_if(sinks.begin(), sinks.end(), [id](const SinkEntry& s) { return s.id == id; });
        if (it != sinks.end()) it->sink(level, text);
    }
}

int Log::AddSink(Sink sink) {
    int id = nextSinkId++;
    Sinks().push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = Sinks();
    std::erase_if(sinks, [id](const SinkEntry& s) { return s.id == id; });
}

LogCapture::LogCapture()
    : sinkId_(Log::AddSink([this](LogLevel level, std::string_view text) {
          // The view is copied into a string because the caller's text may not outlive the call.
          lines_.push_back({level, std::string(text)});
      })) {}

LogCapture::~LogCapture() { Log::RemoveSink(sinkId_); }

// An empty fragment matches every text, so the default counts all lines of the level.
int LogCapture::Count(LogLevel level, std::string_view fragment) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) {
        return l.level == level && l.text.find(fragment) != std::string::npos;
    }));
}

bool LogCapture::Contains(std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& l) { return l.text.find(fragment) != std::string::npos; });
}

}  // namespace gloam
