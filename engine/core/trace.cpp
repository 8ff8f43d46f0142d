/*
 * Records state changes as they are reported, to memory, to a file of JSON lines, or to both. Keep
 * and WriteTo switch the two outputs independently, and Record does nothing while both are off.
 * Each record is built once, turned into text by JsonLine for the file, then moved into the kept
 * list.
 */
#include "engine/core/trace.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace gloam {

namespace {

// Appends `text` as a JSON string: quotes, backslashes and control characters escaped; other bytes
// (UTF-8 names) pass through.
void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (const char ch : text) {
        switch (ch) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(ch) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(ch));
                    out += escaped;
                } else {
                    out += ch;
                }
        }
    }
    out += '"';
}

}  // namespace

void TraceLog::Keep(bool keep) {
    keep_ = keep;
    if (!keep) records_.clear();
}

void TraceLog::WriteTo(std::string path) {
    // Opening a stream that is already open fails, so the previous file is closed first.
    if (file_.is_open()) file_.close();
    path_ = std::move(path);
    if (path_.empty()) return;
    file_.open(path_, std::ios::trunc);
    if (!file_) {
        // A fresh stream drops the error state that the failed open left behind.
        file_ = std::ofstream();
        Log::Error("trace: cannot write the trace file " + path_);
    }
}

void TraceLog::Record(const SceneObject& object, std::string_view from, std::string_view to, std::string_view cause) {
    if (!Enabled()) return;
    TraceRecord record{object.GetWorld().Clock().frameCount, object.Name(), std::string(from), std::string(to),
                       std::string(cause)};
    // The line must be written before the move below empties the record's strings; endl does the
    // flushing.
    if (file_.is_open()) file_ << JsonLine(record) << std::endl;
    if (keep_) records_.push_back(std::move(record));
}

std::string TraceLog::JsonLine(const TraceRecord& record) {
    std::string line = "{\"frame\":" + std::to_string(record.frame) + ",\"object\":";
    AppendJsonString(line, record.object);
    line += ",\"from\":";
    AppendJsonString(line, record.from);
    line += ",\"to\":";
    AppendJsonString(line, record.to);
    line += ",\"cause\":";
    AppendJsonString(line, record.cause);
    line += '}';
    return line;
}

}  // namespace gloam
