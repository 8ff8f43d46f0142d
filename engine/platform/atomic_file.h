#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace gloam {

// Replaces `file` by `contents` so that a crash or a kill at any moment leaves either the old or the
// new file whole: a uniquely named temporary file in the same folder (".NAME.XXXXXX", six letters or
// digits) is written and flushed, renamed over `file`, and the folder is flushed. The temporary file
// is locked (flock) from its creation until it has been renamed, so that a cleaner can tell a live
// write from one whose process died. The folder is made when missing. Returns an empty string on
// success, or what went wrong (naming the file); the old file is then untouched and the temporary
// file removed.
std::string WriteFileAtomically(const std::filesystem::path& file, std::string_view contents);

// Removes what writes of `file` killed before their rename left behind: regular files in the
// folder of `file` named exactly as WriteFileAtomically names its temporary files, and not locked
// by a write in progress (of this or another process). Nothing else is touched, `file` least of
// all. Returns how many files were removed.
int RemoveStaleTemporaryFiles(const std::filesystem::path& file);

}  // namespace gloam
