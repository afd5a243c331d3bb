#pragma once

// The few file-system calls the library needs, in the shape of the Windows file API it was written
// against: last-write times as 64-bit FILETIME values (100 ns ticks since 1601-01-01 UTC).

#include <cstdint>
#include <optional>
#include <string>

namespace fileapi {

// Opens an existing regular file for reading (a folder does not open), reads its last-write time
// and closes it again. Nothing when the file cannot be opened or its time cannot be read.
std::optional<std::uint64_t> ReadLastWriteTime(const std::wstring& path);

// Whether the path names anything: a file, a folder or another entry.
bool Exists(const std::wstring& path);
bool IsDirectory(const std::wstring& path);
bool IsRelative(const std::wstring& path);

// Moves a path that lies under the folder `from` to the same place under `to`; true when it did.
bool MovePathPrefix(std::wstring& path, const std::wstring& from, const std::wstring& to);

// The last path component, and a name without its extension.
std::wstring FileName(const std::wstring& path);
std::wstring RemoveExtension(const std::wstring& name);

// The native form of a path: its bytes (UTF-8, with undecodable bytes restored; text::PathToBytes).
std::string NativePath(const std::wstring& path);

// Converts a POSIX time (seconds and nanoseconds since 1970) to a FILETIME value.
std::uint64_t ToFileTime(std::int64_t seconds, std::int64_t nanoseconds);

}  // namespace fileapi
