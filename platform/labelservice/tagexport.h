#pragma once

// Readers of PLC tag export files. Pure functions over bytes in memory: no file system, no state.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "labelbatch.h"

namespace labelservice {

// One delivered tag, as a container's AddLabel takes it.
struct Label {
    std::wstring name;
    std::int32_t dataType = 0;
    std::vector<std::int32_t> dimensions;
    std::wstring comment;

    bool operator==(const Label&) const = default;
};

// Logix exports (CSV, L5X, L5K), PLCopen XML projects and TwinCAT symbol files (.tpy).
enum class ExportFormat { csv, l5x, l5k, plcopen, tpy };

struct ReadOptions {
    // Preferred description language of multi-language L5X files (for example "en-US"); empty for
    // the file's current language.
    std::string language;
    // Files whose tags expand (with structure members) to more labels than this are refused.
    std::size_t maxLabels = 1'000'000;
    // Files whose labels' names and comments add up to more characters than this are refused: a
    // structure member's long description is copied into every tag of that type, so a small file
    // could otherwise make gigabytes. 0: LabelTextLimit of the file's size.
    std::uint64_t maxTextChars = 0;
};

// 2 characters per byte of the file, and 32 Mi more: real exports deliver less than one character
// per byte, and a million labels (maxLabels) from a small file still get 32 characters each. At 4
// bytes a character the texts then stay within 8 times the file and 128 MiB.
std::uint64_t LabelTextLimit(std::size_t fileBytes);

// The longest name or comment a tag data file holds whole: its length field counts 16 bits of UTF-16
// code units, and the writer cuts a longer text. The import refuses a label with a longer one.
inline constexpr std::size_t kMaxLabelTextUnits = 65535;

// How many characters the names and comments of one tag list's tags may add up to: 512 a tag on
// average, and in any case as much as one tag with the longest name and comment a tag data file holds.
// A Logix tag's name and description fit well within it, while a small file cannot make one list hold
// gigabytes by repeating a text (a structure member's description is copied into every tag of its
// type; a tag data file pools equal texts). The import refuses a list over it and the tag data reader
// reads none, so every list accepted reads back.
inline constexpr std::uint64_t kListTextCharsPerTag = 512;
inline constexpr std::uint64_t kListTextCharsMinimum = 2 * kMaxLabelTextUnits;
constexpr std::uint64_t ListTextLimit(std::uint64_t tagCount) {
    return std::max(kListTextCharsPerTag * tagCount, kListTextCharsMinimum);
}

// One line for people when a list of that many tags whose names and comments add up to that many
// characters is over ListTextLimit; empty when it fits.
std::string ListTextExcess(std::uint64_t chars, std::size_t tags);

// One line for people naming the first label whose name or comment is longer than
// kMaxLabelTextUnits; empty when none is.
std::string LabelTextTooLong(const LabelBatch& labels);

// The labels of a batch one by one, for callers that take them as values.
std::vector<Label> DecodeLabels(const LabelBatch& labels);

struct [[nodiscard]] ReadResult {
    bool ok = false;
    std::string error;  // one line for people when !ok
    LabelBatch labels;  // in delivery order; empty when !ok
    // What the export is when it is not a whole controller's, for people (such as "a Routine export
    // (Fill)"): its tags are then only those declared in the exported component.
    std::string component;
};

// Chooses the reader by the content where it tells (the root element of an L5X, a PLCopen project or
// a TwinCAT symbol file), else by the file name's extension (case-insensitive), else by the content.
ExportFormat DetectFormat(std::wstring_view fileName, std::string_view bytes);

ReadResult ReadTagExport(std::string_view bytes, ExportFormat format, const ReadOptions& options = {});
// The same on bytes that the reader may change: XML is parsed where it lies instead of in a copy.
ReadResult ReadTagExportInPlace(std::span<char> bytes, ExportFormat format, const ReadOptions& options = {});

}  // namespace labelservice
