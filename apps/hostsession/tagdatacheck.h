#pragma once

// What a project records of the tag data file it saved (its size and a checksum), in a small file
// beside it, so that opening finds a tag data file that is not the one last saved even where the
// reader cannot tell: another file put in its place, or blocks the disk lost (read back as zeros).
// The tag data file's own bytes stay as the format has them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hostsession {

struct TagDataFingerprint {
    std::uint64_t size = 0;
    std::uint64_t checksum = 0;  // XXH3, 64 bits
    bool operator==(const TagDataFingerprint&) const = default;
};

// The fingerprint of the file at the native path; nothing (errno set) when it cannot be read.
std::optional<TagDataFingerprint> FingerprintOf(const std::string& nativePath);

// The record's text, and the fingerprint read back from it (nothing when it is not such a record).
std::string FormatFingerprint(const TagDataFingerprint& fingerprint);
std::optional<TagDataFingerprint> ParseFingerprint(std::string_view text);

// "N bytes, checksum HEX" for messages.
std::string DescribeFingerprint(const TagDataFingerprint& fingerprint);

}  // namespace hostsession
