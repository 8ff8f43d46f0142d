#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace gloam {

class SceneObject;

struct TraceRecord {            // one state change of one object
    std::int64_t frame = 0;     // Time frame count when it happened
    std::string object;         // the object's name
    std::string from, to;       // situation names
    std::string cause;          // "saw", "heard", "lost", "alerted", "arrived", "scanned", "left", "set-up" ...
};

// What the characters of a run decided and when: each change of situation, with the reason the
// deciding code gave. Off unless a run asked for a trace file or a test keeps the records, so that
// callers can test Enabled() and skip building a record at all.
class TraceLog {
public:
    bool Enabled() const { return keep_ || file_.is_open(); }
    // Keeps every record in memory from now on (tests); false forgets them and stops keeping.
    void Keep(bool keep);
    // Writes each record from now on as one JSON line of `path`, flushed as it is written, so a run
    // that crashes leaves its trace up to the crash. A file that cannot be opened logs one error and
    // writes nothing; an empty path stops writing.
    void WriteTo(std::string path);
    // The frame is that of the object's world.
    void Record(const SceneObject& object, std::string_view from, std::string_view to, std::string_view cause);
    const std::vector<TraceRecord>& Records() const { return records_; }

    // The JSON line of one record, without its newline.
    static std::string JsonLine(const TraceRecord& record);

private:
    bool keep_ = false;
    std::vector<TraceRecord> records_;
    std::ofstream file_;
    std::string path_;
};

}  // namespace gloam
