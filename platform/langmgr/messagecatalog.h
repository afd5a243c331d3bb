#pragma once

// One language's message texts, parsed from a UTF-8 catalog file:
//
//   # comment
//   @font Noto Sans CJK KR
//   51249153 Tag Manager
//
// A text runs from the first non-blank character after the number to the end of the line; the
// escapes \n, \t and \\ stand for a line break, a tab and a backslash. Blank lines are skipped.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace langmgr {

enum CatalogStatus {
    catalog_ok,
    catalog_bad_number,   // a line that is neither blank, a comment, a setting nor "<number> <text>"
    catalog_duplicate,    // a message number given twice
    catalog_bad_setting,  // an unknown @setting
    catalog_bad_escape,   // a backslash not followed by n, r, t, xHH or backslash
    catalog_invalid_utf8,
};

struct [[nodiscard]] CatalogParseResult {
    CatalogStatus status = catalog_ok;
    std::size_t line = 0;  // 1-based line of the fault, 0 when ok

    explicit operator bool() const { return status == catalog_ok; }
    const char* Description() const;
};

class MessageCatalog {
public:
    CatalogParseResult Parse(std::string_view utf8);

    // The text of a message, or nothing when the catalog has no such number.
    const std::wstring* Find(int messageNumber) const;
    const std::map<int, std::wstring>& Texts() const { return texts_; }
    const std::wstring& FontFace() const { return fontFace_; }

private:
    std::map<int, std::wstring> texts_;
    std::wstring fontFace_;
};

}  // namespace langmgr
