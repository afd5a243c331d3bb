/*
 * Turns a catalog's bytes into a map from message number to wide text plus an optional font face,
 * line by line, stopping at the first fault with its status and 1-based line number; Find and the
 * accessors then read what was parsed.
 */
#include "platform/langmgr/messagecatalog.h"

#include <charconv>
#include <limits>

#include "platform/text/ascii.h"
#include "platform/text/backslashescapes.h"
#include "platform/text/text.h"

namespace langmgr {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

constexpr std::string_view kSpace = " \t\r";

}  // namespace

// The return after the switch covers a status value outside the enumeration.
const char* CatalogParseResult::Description() const {
    switch (status) {
        case catalog_ok:
            return "no error";
        case catalog_bad_number:
            return "line does not start with a message number";
        case catalog_duplicate:
            return "message number given twice";
        case catalog_bad_setting:
            return "unknown setting";
        case catalog_bad_escape:
            return "unknown escape after a backslash";
        case catalog_invalid_utf8:
            return "catalog is not valid UTF-8";
    }
    return "unknown error";
}

CatalogParseResult MessageCatalog::Parse(std::string_view utf8) {
    // Earlier contents are dropped first; on a fault, the texts and font of the lines before it
    // stay.
    texts_.clear();
    fontFace_.clear();
    // A UTF-8 byte order mark is dropped so that it does not become part of the first key.
    if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
    if (!text::IsValidUtf8(utf8)) return {catalog_invalid_utf8, 1};

    std::size_t lineNumber = 0;
    while (!utf8.empty()) {
        ++lineNumber;
        const auto end = utf8.find('\n');
        std::string_view line = utf8.substr(0, end);
        // A last line without a line break is taken whole; a carriage return before a break falls
        // to the trim below.
        utf8.remove_prefix(end == std::string_view::npos ? utf8.size() : end + 1);

        line = text::Trim(line, kSpace);
        if (line.empty() || line.front() == '#') continue;

        // The key runs to the first space or tab: "51249153 Tag Manager" gives key "51249153" and
        // value "Tag Manager".
        std::size_t keyEnd = 0;
        while (keyEnd < line.size() && !IsBlank(line[keyEnd])) ++keyEnd;
        const std::string_view key = line.substr(0, keyEnd);
        const std::string_view value = text::Trim(line.substr(keyEnd), kSpace);

        // The trim leaves a non-empty line that starts with a non-blank byte, so the key has at
        // least one character.
        if (key.front() == '@') {
            if (key != "@font") return {catalog_bad_setting, lineNumber};
            // A later @font line replaces an earlier one.
            fontFace_ = text::FromUtf8(value);
            continue;
        }

        long long number = 0;
        const auto [next, error] = std::from_chars(key.data(), key.data() + key.size(), number);
        // The key must be digits filling it whole and fit an int: "12a", "-5" and "3000000000" are
        // all bad numbers.
        if (error != std::errc() || next != key.data() + key.size() || number < 0 ||
            number > std::numeric_limits<int>::max()) {
            return {catalog_bad_number, lineNumber};
        }
        const auto unescaped = text::UnescapeBackslashes(value);
        if (!unescaped) return {catalog_bad_escape, lineNumber};
        // emplace keeps the first text and reports a repeated number, which ends the parse.
        if (!texts_.emplace(static_cast<int>(number), text::FromUtf8(*unescaped)).second) {
            return {catalog_duplicate, lineNumber};
        }
    }
    return {};
}

const std::wstring* MessageCatalog::Find(int messageNumber) const {
    const auto it = texts_.find(messageNumber);
    // The pointer is into the map, valid until the next Parse or the catalog's destruction.
    return it != texts_.end() ? &it->second : nullptr;
}

}  // namespace langmgr
