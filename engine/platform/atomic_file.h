#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace gloam {

// Replaces `file` by `contents` so that a crash or a kill at any moment leaves either the old or the
// new file whole: a uniquely named temporary file in the same folder is written and flushed, renamed
// over `file`, and the folder is flushed. The folder is made when missing. Returns an empty string on
// success, or what went wrong (naming the file); the old file is then untouched and the temporary
// file removed.
std::string WriteFileAtomically(const std::filesystem::path& file, std::string_view contents);

}  // namespace gloam
