#include "engine/platform/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace gloam {

namespace {

std::string Problem(const std::filesystem::path& file, const char* step, int error) {
    return file.string() + ": " + step + ": " + std::strerror(error);
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// ".NAME." followed by the six characters mkstemp puts in place of XXXXXX.
std::string TemporaryPrefix(const std::filesystem::path& file) { return "." + file.filename().string() + "."; }
constexpr std::size_t kUniqueLength = 6;

bool IsTemporaryName(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + kUniqueLength || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

}  // namespace

std::string WriteFileAtomically(const std::filesystem::path& file, std::string_view contents) {
    const std::filesystem::path folder = FolderOf(file);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return file.string() + ": cannot make the folder " + folder.string() + ": " + ec.message();

    std::string pattern = (folder / (TemporaryPrefix(file) + std::string(kUniqueLength, 'X'))).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return Problem(file, "cannot make a temporary file", errno);
    const std::string temp(name.data());
    // Held until the file is closed: the mark of a write in progress.
    ::flock(fd, LOCK_EX);

    auto fail = [&](const char* step) {
        const int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return Problem(file, step, error);
    };
    if (!WriteAll(fd, contents)) return fail("cannot write");
    if (::fsync(fd) != 0) return fail("cannot flush");
    // Renamed while still open, so that the lock covers the temporary name for as long as it exists.
    if (::rename(temp.c_str(), file.c_str()) != 0) return fail("cannot replace");
    // The data is on disk (fsync above) and in place: a late close error changes nothing.
    ::close(fd);
    // The rename is only durable once the folder's entry is on disk.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

int RemoveStaleTemporaryFiles(const std::filesystem::path& file) {
    const std::filesystem::path folder = FolderOf(file);
    const std::string prefix = TemporaryPrefix(file);
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return 0;
    int removed = 0;
    for (const std::filesystem::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        if (!IsTemporaryName(name, prefix) || !entry.is_regular_file(ec) || entry.is_symlink(ec)) continue;
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        // A write in progress holds the lock; a killed one left it free.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(entry.path().c_str()) == 0) ++removed;
        ::close(fd);
    }
    return removed;
}

}  // namespace gloam
