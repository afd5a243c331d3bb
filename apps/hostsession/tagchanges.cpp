/*
 * Turns the library's recorded tag changes into rows and shows them as a count line, a CSV file
 * and tab-separated clipboard text. ReadTagChanges builds rows that carry the list's name.
 * CountChanges, ChangesCsv and ChangesText each read those rows on their own. Both file forms pass
 * every field through SpreadsheetCell. CSV then quotes where needed, while the clipboard form
 * turns tabs and line breaks into spaces. A kind maps to a word by kind - 1, with the English
 * keyword as fallback when the word list is short or the kind is out of range.
 */
#include "apps/hostsession/tagchanges.h"

#include <string_view>

#include "devodi2/devodi2.h"
#include "platform/text/text.h"

namespace hostsession {
namespace {

// Indexed by kind - 1, so 1 is "added" and 6 is "renamed". The order must follow the kind numbers.
constexpr const char* kKeywords[] = {"added",           "removed", "data type changed", "dimensions changed",
                                     "comment changed", "renamed"};

// What a cell holds for a spreadsheet: valid Unicode, and never a formula. A cell that starts with a
// character a spreadsheet reads as the start of a formula (or that it drops before one: tab, carriage
// return) gets a leading apostrophe, which spreadsheets take as "text" and do not show.
std::wstring SpreadsheetCell(const std::wstring& field) {
    std::wstring cell = text::ReplaceLoneSurrogates(field);
    // For example, "=SUM(A1)" and "-5" both get a leading apostrophe.
    if (!cell.empty() && std::wstring_view(L"=+-@\t\r").find(cell.front()) != std::wstring_view::npos) {
        cell.insert(cell.begin(), L'\'');
    }
    return cell;
}

void AppendCsvField(std::string& out, const std::wstring& field) {
    const std::string text = text::ToUtf8(SpreadsheetCell(field));
    // A field without a comma, quote or line break goes in bare. Any other is quoted, with each
    // quote doubled.
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// A tab or line break inside a field would break the clipboard's rows and columns.
std::wstring ClipboardCell(const std::wstring& field) {
    std::wstring cell = SpreadsheetCell(field);
    for (wchar_t& c : cell) {
        // A leading tab or return has already been prefixed by SpreadsheetCell, so it becomes a
        // space after the apostrophe.
        if (c == L'\t' || c == L'\n' || c == L'\r') c = L' ';
    }
    return cell;
}

}  // namespace

const char* ChangeKindKeyword(std::int32_t kind) {
    // A kind outside 1 to 6 gets the generic "changed" instead of an index past the table.
    return kind >= kFirstChangeKind && kind <= kLastChangeKind ? kKeywords[kind - 1] : "changed";
}

const ChangeWords& EnglishChangeWords() {
    // The function-local static is built once, on the first call, and the returned reference stays
    // valid for the whole program run.
    static const ChangeWords words{
        {L"Tag list", L"Change", L"Tag", L"Before", L"After"},
        {L"Added", L"Removed", L"Data type changed", L"Dimensions changed", L"Comment changed", L"Renamed"},
        L"(empty)",
        L"(none)",
    };
    return words;
}

std::wstring EscapedText(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    // Doubling the backslash keeps the mapping one to one. A real line feed becomes backslash and
    // n, while a backslash followed by n becomes two backslashes and n.
    for (const wchar_t c : text) {
        switch (c) {
            case L'\\':
                out += L"\\\\";
                break;
            case L'\n':
                out += L"\\n";
                break;
            case L'\r':
                out += L"\\r";
                break;
            case L'\t':
                out += L"\\t";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::wstring ShownChangeValue(const TagChangeRow& row, const std::wstring& value, const ChangeWords& words) {
    constexpr std::int32_t kResized = 4;
    constexpr std::int32_t kRecommented = 5;
    // A non-empty value is only escaped. The marks apply to empty values of kinds 4 and 5, and any
    // other kind's empty value stays empty.
    if (!value.empty()) return EscapedText(value);
    if (row.kind == kResized) return words.none;
    if (row.kind == kRecommented) return words.empty;
    return {};
}

std::optional<std::vector<TagChangeRow>> ReadTagChanges(std::uint32_t listIndex) {
    std::vector<STTagChange2> changes;
    // A zero result gives nullopt. A nonzero result with no changes gives an empty list of rows.
    if (devodi2::GetTagChanges(listIndex, &changes) == 0) return std::nullopt;
    STTagListInfo2 info;
    devodi2::GetTagListInfo(listIndex, &info);
    std::vector<TagChangeRow> rows;
    rows.reserve(changes.size());
    for (STTagChange2& change : changes) {
        rows.push_back({info.name, change.kind, std::move(change.name), std::move(change.before),
                        std::move(change.after)});
    }
    return rows;
}

std::string CountChanges(const std::vector<TagChangeRow>& rows) {
    // Sized kLastChangeKind + 1 so that the kind itself is the index. Slot 0 is unused, and
    // out-of-range kinds are not counted.
    std::size_t counts[kLastChangeKind + 1] = {};
    for (const TagChangeRow& row : rows) {
        if (row.kind >= kFirstChangeKind && row.kind <= kLastChangeKind) ++counts[row.kind];
    }
    std::string text;
    for (std::int32_t kind = kFirstChangeKind; kind <= kLastChangeKind; ++kind) {
        if (counts[kind] == 0) continue;
        if (!text.empty()) text += ", ";
        text += std::to_string(counts[kind]) + " " + ChangeKindKeyword(kind);
    }
    return text.empty() ? "no tag changed" : text;
}

std::string ChangesCsv(const std::vector<TagChangeRow>& rows, const ChangeWords& words) {
    std::string out = "\xEF\xBB\xBF";
    for (std::size_t i = 0; i < 5; ++i) {
        if (i > 0) out += ',';
        // Always five headings. A short words.headings is filled in from the English headings at
        // the same position.
        AppendCsvField(out, i < words.headings.size() ? words.headings[i] : EnglishChangeWords().headings[i]);
    }
    out += "\r\n";
    for (const TagChangeRow& row : rows) {
        AppendCsvField(out, row.list);
        out += ',';
        // A kind of 0 or less turns into a huge size_t, so the bounds test also sends it to the
        // English keyword.
        const auto kind = static_cast<std::size_t>(row.kind - 1);
        AppendCsvField(
            out, kind < words.kinds.size() ? words.kinds[kind] : text::FromUtf8(ChangeKindKeyword(row.kind)));
        // Name, before and after are written as they are, not through ShownChangeValue, so an
        // empty comment stays an empty field.
        for (const std::wstring* field : {&row.name, &row.before, &row.after}) {
            out += ',';
            AppendCsvField(out, *field);
        }
        out += "\r\n";
    }
    return out;
}

std::wstring ChangesText(const std::vector<TagChangeRow>& rows, const std::vector<std::wstring>& kindWords) {
    std::wstring out;
    for (const TagChangeRow& row : rows) {
        const auto kind = static_cast<std::size_t>(row.kind - 1);
        const std::wstring word =
            kind < kindWords.size() ? kindWords[kind] : text::FromUtf8(ChangeKindKeyword(row.kind));
        out += ClipboardCell(row.list) + L'\t' + ClipboardCell(word) + L'\t' + ClipboardCell(row.name) +
               L'\t' + ClipboardCell(row.before) + L'\t' + ClipboardCell(row.after) + L'\n';
    }
    return out;
}

}  // namespace hostsession
