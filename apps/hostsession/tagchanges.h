#pragma once

// What the last refresh of lists changed in their tags, as rows for people and for files, the same in
// taghost and tagctl: read through the library's export GetTagChanges, counted in one line, written as
// CSV for a spreadsheet and as text for the clipboard.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hostsession {

struct TagChangeRow {
    std::wstring list;
    std::int32_t kind = 0;  // as STTagChange2: 1 added ... 6 renamed
    std::wstring name;
    std::wstring before;
    std::wstring after;
};

constexpr std::int32_t kFirstChangeKind = 1;
constexpr std::int32_t kLastChangeKind = 6;

// The changes the list's last refresh recorded, one row each; nothing when it recorded none (its first
// load).
std::optional<std::vector<TagChangeRow>> ReadTagChanges(std::uint32_t listIndex);

// "12 added, 3 removed, 2 data type changed" in the order of the kinds; "no tag changed" for none.
std::string CountChanges(const std::vector<TagChangeRow>& rows);

// The kind in the words of the Tag Changes pane, in lower case, as the count and tagctl use them:
// "added", "removed", "data type changed", "dimensions changed", "comment changed", "renamed".
const char* ChangeKindKeyword(std::int32_t kind);

// The words a report is written in: the pane's, in the session's language (taghost), or the same
// words in English (tagctl, and CSV written without a session).
struct ChangeWords {
    std::vector<std::wstring> headings;  // list, change, tag, before, after
    std::vector<std::wstring> kinds;     // by kind - 1
    std::wstring empty;                  // an empty comment: "(empty)"
    std::wstring none;                   // no dimensions (a scalar): "(none)"
};
const ChangeWords& EnglishChangeWords();

// A before or after value as people read it: an empty one marked (words.none for the dimensions of a
// scalar, words.empty for an empty comment), on one line (EscapedText). The value of a field that an
// added or removed tag does not have stays empty.
std::wstring ShownChangeValue(const TagChangeRow& row, const std::wstring& value, const ChangeWords& words);

// A text on one line that reads one way: a backslash as two backslashes, line feed, carriage return
// and tab as backslash and n, r, t.
std::wstring EscapedText(const std::wstring& text);

// Both forms below are read by spreadsheets, so every field is safe there: a field that starts with
// "=", "+", "-", "@", a tab or a carriage return gets a leading "'" (so a comment is never run as a
// formula), and a lone surrogate becomes U+FFFD (so the text is valid Unicode).

// A CSV file for a spreadsheet: UTF-8 with a byte order mark, a header line and the kinds in the words
// given, CRLF line ends, fields quoted where they hold a comma, quote or line break. The values are
// the data as they are (an empty comment is an empty field).
std::string ChangesCsv(const std::vector<TagChangeRow>& rows,
                       const ChangeWords& words = EnglishChangeWords());

// Lines of tab-separated fields for the clipboard, with the kinds in the words given (by kind - 1);
// tabs and line breaks inside a field become spaces.
std::wstring ChangesText(const std::vector<TagChangeRow>& rows, const std::vector<std::wstring>& kindWords);

}  // namespace hostsession
