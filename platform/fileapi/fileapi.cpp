/*
 * Carries out the file calls on POSIX: wide paths become bytes through text::PathToBytes, stat
 * times become FILETIME values, and the name and prefix helpers split on '/'.
 */
#include "fileapi.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/text/text.h"

namespace fileapi {
namespace {

// 100 ns ticks from 1601-01-01 to 1970-01-01.
constexpr std::uint64_t kUnixEpochInFileTime = 116444736000000000ULL;

}  // namespace

std::uint64_t ToFileTime(std::int64_t seconds, std::int64_t nanoseconds) {
    // 1 s and 500 ns give 10,000,005 ticks; nanoseconds below 100 are dropped.
    const std::int64_t ticks = seconds * 10000000LL + nanoseconds / 100;
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(kUnixEpochInFileTime) + ticks);
}

std::string NativePath(const std::wstring& path) {
    return text::PathToBytes(path);
}

std::optional<std::uint64_t> ReadLastWriteTime(const std::wstring& path) {
    if (path.empty()) return std::nullopt;
    // Without blocking: a FIFO with no writer would otherwise hang the open.
    const int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<std::uint64_t> result;
    // fstat reads the file that was actually opened; a folder opens but yields nothing.
    if (::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode)) {
        result = ToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    }
    ::close(fd);
    return result;
}

bool Exists(const std::wstring& path) {
    struct stat st {};
    // stat follows a symbolic link, so a link that leads nowhere counts as not existing.
    return !path.empty() && ::stat(NativePath(path).c_str(), &st) == 0;
}

bool IsDirectory(const std::wstring& path) {
    struct stat st {};
    return !path.empty() && ::stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRelative(const std::wstring& path) {
    // An empty path counts as relative.
    return path.empty() || path.front() != L'/';
}

std::wstring FileName(const std::wstring& path) {
    const auto slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring RemoveExtension(const std::wstring& name) {
    const auto dot = name.find_last_of(L'.');
    const auto slash = name.find_last_of(L'/');
    // A dot in a folder name or at the very start is no extension: ".profile" comes back
    // unchanged.
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash) || dot == 0) return name;
    return name.substr(0, dot);
}

bool MovePathPrefix(std::wstring& path, const std::wstring& from, const std::wstring& to) {
    if (from.empty() || to.empty()) return false;
    // The trailing '/' keeps /a/bc from moving under from /a/b: path /a/b/c, from /a/b and to /x
    // give /x/c, and path /a/b itself does not move.
    const std::wstring prefix = from.back() == L'/' ? from : from + L'/';
    if (!path.starts_with(prefix)) return false;
    path = (to.back() == L'/' ? to : to + L'/') + path.substr(prefix.size());
    return true;
}

}  // namespace fileapi
