#pragma once

// Reading a whole file into memory under one rule for every file the project reads: only a regular
// file is read (a pipe or device is refused before a byte is read, and it is opened without blocking,
// so a FIFO cannot hang the open); a file larger than its kind allows is refused; the first bytes are
// checked against the kind's header before the rest is read. The file's size tells how much room to
// take, and the bytes are read straight into it (a file that grows meanwhile is read only up to the
// limit).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace fileapi {

// What a kind of file may be.
struct ReadRule {
    const char* kind = "file";            // for messages: "tag data file", "project file", ...
    std::uint64_t maxBytes = 1ULL << 30;  // larger files are refused
    // Checks the first bytes (up to headerBytes of them; fewer when the file is shorter) before the rest
    // is read. Returns the reason the file is not of this kind, or nullptr when it may be.
    std::size_t headerBytes = 0;
    const char* (*checkHeader)(std::string_view first) = nullptr;
};

// A file's bytes in memory (malloc'd; large files' room asks for huge pages, so that reading tens of
// megabytes costs a few page faults instead of thousands).
struct FreeBytes {
    void operator()(char* bytes) const;
};
using Bytes = std::unique_ptr<char[], FreeBytes>;

struct WholeFile {
    Bytes data;
    std::size_t size = 0;

    std::string_view View() const { return {data.get(), size}; }
};

enum WholeFileStatus {
    whole_file_read,
    whole_file_cannot_open,  // errno tells why
    whole_file_read_error,   // errno tells why
    whole_file_folder,       // a folder
    whole_file_not_regular,  // a pipe, device or socket
    whole_file_too_large,
    whole_file_wrong_header,
};

struct [[nodiscard]] WholeFileResult {
    WholeFileStatus status = whole_file_read;
    int error = 0;                  // errno for cannot_open and read_error
    const char* headerReason = "";  // for wrong_header: what checkHeader said
    std::uint64_t size = 0;         // for too_large: the file's size
    std::uint64_t limit = 0;        // for too_large: the rule's limit

    explicit operator bool() const { return status == whole_file_read; }
    // The reason alone, for instance "not a regular file (a pipe or device); not read" or
    // "too large for a tag data file (5000000000 bytes, at most 4294967295)".
    std::string Reason(const ReadRule& rule) const;
};

// Reads the whole file at the native path, under the rule.
WholeFileResult ReadWholeFile(const std::string& nativePath, const ReadRule& rule, WholeFile& file);

// A file opened under the rule for a reader that takes its bytes in parts: every check of
// ReadWholeFile is made (a regular file, its size within the limit, its header), nothing more is read.
class CheckedFile {
public:
    CheckedFile() = default;
    ~CheckedFile();
    CheckedFile(CheckedFile&& other) noexcept;
    CheckedFile& operator=(CheckedFile&& other) noexcept;

    WholeFileResult Open(const std::string& nativePath, const ReadRule& rule);
    bool IsOpen() const { return fd_ >= 0; }
    std::uint64_t Size() const { return size_; }
    // Reads up to size bytes at the offset; fewer only at the end of the file. -1 on a read error.
    std::int64_t ReadAt(std::uint64_t offset, void* data, std::size_t size) const;
    // The file's bytes from the offset to its end, appended to those the file holds (which were read
    // from before the offset), up to the rule's limit; or, with `until`, only up to that offset.
    WholeFileResult ReadRest(std::uint64_t offset, const ReadRule& rule, WholeFile& file,
                             std::uint64_t until = UINT64_MAX) const;

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// One line naming the file and the reason: "PATH: REASON".
std::string RefusalLine(const std::string& nativePath, const ReadRule& rule, const WholeFileResult& result);

}  // namespace fileapi
