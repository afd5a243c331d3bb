/*
 * Computes a file's size and XXH3 64-bit checksum, and turns that pair into a three-line text
 * record and back. FingerprintOf maps the file read-only and hashes it in one pass.
 * FormatFingerprint writes the magic line, a decimal size line and a 16-digit hex checksum line.
 * ParseFingerprint accepts only that exact layout, so formatting and then parsing gives back an
 * equal fingerprint. DescribeFingerprint puts the same two numbers on one line for messages.
 */
#include "apps/hostsession/tagdatacheck.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>

namespace hostsession {
namespace {

constexpr std::string_view kMagic = "DevOdi2 tag data check 1\n";

// Consumes one "key number\n" line from the front of in. The number must end directly at a
// newline, so "size 12 \n" or a last line with no newline is refused. Signs and values beyond 64
// bits make from_chars fail; for example, "size 4096\n" yields 4096.
bool ReadNumber(std::string_view& in, std::string_view key, int base, std::uint64_t& value) {
    if (!in.starts_with(key)) return false;
    in.remove_prefix(key.size());
    const auto [end, error] = std::from_chars(in.data(), in.data() + in.size(), value, base);
    if (error != std::errc() || end == in.data() || end == in.data() + in.size() || *end != '\n')
        return false;
    in.remove_prefix(static_cast<std::size_t>(end - in.data()) + 1);
    return true;
}

}  // namespace

std::optional<TagDataFingerprint> FingerprintOf(const std::string& nativePath) {
    // With O_NONBLOCK, opening a FIFO does not wait for a writer; the S_ISREG check below then
    // refuses it.
    const int fd = ::open(nativePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // Set after close, so a directory or device reports EINVAL to the caller.
        errno = EINVAL;
        return std::nullopt;
    }
    TagDataFingerprint fingerprint;
    fingerprint.size = static_cast<std::uint64_t>(st.st_size);
    // A zero-length mmap fails, so an empty file is hashed as zero bytes without mapping it.
    if (fingerprint.size == 0) {
        fingerprint.checksum = XXH3_64bits(nullptr, 0);
        ::close(fd);
        return fingerprint;
    }
    void* bytes = ::mmap(nullptr, fingerprint.size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (bytes == MAP_FAILED) return std::nullopt;
    ::madvise(bytes, fingerprint.size, MADV_SEQUENTIAL);
    fingerprint.checksum = XXH3_64bits(bytes, fingerprint.size);
    ::munmap(bytes, fingerprint.size);
    return fingerprint;
}

std::string FormatFingerprint(const TagDataFingerprint& fingerprint) {
    char text[96];
    std::snprintf(text, sizeof text, "size %" PRIu64 "\nxxh3 %016" PRIx64 "\n", fingerprint.size,
                  fingerprint.checksum);
    return std::string(kMagic) + text;
}

std::optional<TagDataFingerprint> ParseFingerprint(std::string_view in) {
    TagDataFingerprint fingerprint;
    if (!in.starts_with(kMagic)) return std::nullopt;
    in.remove_prefix(kMagic.size());
    if (!ReadNumber(in, "size ", 10, fingerprint.size) ||
        !ReadNumber(in, "xxh3 ", 16, fingerprint.checksum) || !in.empty())
        return std::nullopt;
    return fingerprint;
}

std::string DescribeFingerprint(const TagDataFingerprint& fingerprint) {
    char text[64];
    std::snprintf(text, sizeof text, "%" PRIu64 " bytes, checksum %016" PRIx64, fingerprint.size,
                  fingerprint.checksum);
    return text;
}

}  // namespace hostsession
