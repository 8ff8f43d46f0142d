/*
 * Parses JSON text and remembers the line on which each value starts, so that later errors can
 * point into the file. The JSON library builds the value tree without positions; a second pass
 * over the same text then records lines under JSON Pointer strings. Those keys are built by
 * PointerChild here and by the decoders that look them up, so both sides must use it for a lookup
 * to succeed. Failures surface as ContentErrors that start with the document's label.
 */
#include "engine/assets/json_document.h"

#include <fstream>
#include <sstream>

namespace gloam {

// Escapes as JSON Pointer does: the key "a/b~c" becomes "/a~1b~0c". Without it, a key "a/b" would
// share its pointer with "b" inside "a".
std::string PointerChild(const std::string& pointer, std::string_view key) {
    std::string out = pointer;
    out += '/';
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

std::string PointerChild(const std::string& pointer, std::size_t index) {
    return pointer + "/" + std::to_string(index);
}

namespace {

// Deeper nesting than any content needs; it keeps every recursive walk of a document (this one, the
// scene builder, error messages that quote a value) far from the end of the stack.
constexpr int kMaxDepth = 200;

// Walks well-formed JSON text and records the line on which each value starts.
class LineMapper {
public:
    LineMapper(std::string_view text, std::unordered_map<std::string, int>& lines) : text_(text), lines_(lines) {}

    // Returns the line of the first value nested deeper than kMaxDepth, or 0.
    int Run() {
        Value("", 0);
        return tooDeepLine_;
    }

private:
    // Yields '\0' past the end, so the walk can go on peeking and advancing there without reading
    // outside the text.
    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    void Advance() {
        if (Peek() == '\n') ++line_;
        ++pos_;
    }
    void SkipSpace() {
        while (pos_ < text_.size() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) Advance();
    }
    std::string String() {
        std::string out;
        Advance();  // opening quote
        while (pos_ < text_.size() && Peek() != '"') {
            // The escaped character is consumed together with its backslash, so that \" does not
            // end the string.
            if (Peek() == '\\') {
                Advance();
                if (Peek() == '"' || Peek() == '\\' || Peek() == '/') out += Peek();
                Advance();
                continue;
            }
            out += Peek();
            Advance();
        }
        Advance();  // closing quote
        return out;
    }
    void Value(const std::string& pointer, int depth) {
        SkipSpace();
        // Jumping to the end of the text stops the whole walk: every enclosing loop then sees '\0'
        // instead of a comma and leaves, so the line recorded here is not overwritten.
        if (depth > kMaxDepth) {
            tooDeepLine_ = line_;
            pos_ = text_.size();
            return;
        }
        // A repeated key overwrites the earlier line, which fits the parser keeping the last
        // value. Leading space is skipped first, so this is the line of the value itself, even if
        // its key stands on the line above.
        lines_[pointer] = line_;
        const char c = Peek();
        if (c == '{') {
            Advance();
            SkipSpace();
            if (Peek() == '}') return Advance();
            while (pos_ < text_.size()) {
                SkipSpace();
                const std::string key = String();
                SkipSpace();
                Advance();  // ':'
                Value(PointerChild(pointer, key), depth + 1);
                SkipSpace();
                const char sep = Peek();
                Advance();
                if (sep != ',') break;
            }
        } else if (c == '[') {
            Advance();
            SkipSpace();
            if (Peek() == ']') return Advance();
            for (std::size_t i = 0; pos_ < text_.size(); ++i) {
                Value(PointerChild(pointer, i), depth + 1);
                SkipSpace();
                const char sep = Peek();
                Advance();
                if (sep != ',') break;
            }
        } else if (c == '"') {
            String();
        } else {
            // A number, true, false or null: nothing in it matters here, so it is skipped up to
            // the next delimiter.
            while (pos_ < text_.size() && Peek() != ',' && Peek() != ']' && Peek() != '}' && Peek() != ' ' &&
                   Peek() != '\n' && Peek() != '\r' && Peek() != '\t')
                Advance();
        }
    }

    std::string_view text_;
    std::unordered_map<std::string, int>& lines_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int tooDeepLine_ = 0;
};

int LineAtByte(std::string_view text, std::size_t byte) {
    int line = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i)
        if (text[i] == '\n') ++line;
    return line;
}

}  // namespace

JsonDocument JsonDocument::Parse(std::string text, std::string label) {
    JsonDocument doc;
    doc.label_ = std::move(label);
    try {
        doc.root_ = Json::parse(text);
    } catch (const Json::parse_error& e) {
        // nlohmann's message ends with the detail after "syntax error while parsing value - ".
        std::string detail = e.what();
        if (auto cut = detail.find("- "); cut != std::string::npos) detail = detail.substr(cut + 2);
        // The parser counts bytes from 1, hence the minus one; 0 is kept apart because subtracting
        // from it would wrap to a huge offset.
        throw ContentError(doc.label_ + ":" + std::to_string(LineAtByte(text, e.byte == 0 ? 0 : e.byte - 1)) +
                           ": not valid JSON: " + detail);
    } catch (const Json::exception& e) {
        // A number too large for a double ("1e400") is an out_of_range error that carries no position;
        // its message quotes the number, so the line is where that text first appears.
        std::string detail = e.what();
        if (auto cut = detail.find("] "); cut != std::string::npos) detail = detail.substr(cut + 2);
        std::string where = doc.label_ + ": ";
        const auto open = detail.find('\'');
        const auto close = detail.rfind('\'');
        if (open != std::string::npos && close > open)
            if (auto at = text.find(detail.substr(open + 1, close - open - 1)); at != std::string::npos)
                where = doc.label_ + ":" + std::to_string(LineAtByte(text, at)) + ": ";
        throw ContentError(where + "not valid JSON: " + detail);
    }
    // Runs only after a successful parse, because LineMapper does not check syntax itself. The
    // root has depth 0, so a value at depth 200 is accepted and one at 201 is refused.
    if (const int line = LineMapper(text, doc.lines_).Run())
        throw ContentError(doc.label_ + ":" + std::to_string(line) + ": values are nested more than " +
                           std::to_string(kMaxDepth) + " deep");
    return doc;
}

JsonDocument JsonDocument::Load(const std::filesystem::path& path, std::string label) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(label + ": cannot read the file " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), std::move(label));
}

// No text means no lines: every lookup gives 0, and errors carry the label alone.
JsonDocument JsonDocument::FromJson(Json root, std::string label) {
    JsonDocument doc;
    doc.root_ = std::move(root);
    doc.label_ = std::move(label);
    return doc;
}

// Lines start at 1, so 0 can stand for an unknown pointer.
int JsonDocument::LineOf(const std::string& pointer) const {
    auto it = lines_.find(pointer);
    return it == lines_.end() ? 0 : it->second;
}

std::string JsonDocument::Where(const std::string& pointer) const {
    const int line = LineOf(pointer);
    return line > 0 ? label_ + ":" + std::to_string(line) + ": " : label_ + ": ";
}

}  // namespace gloam
