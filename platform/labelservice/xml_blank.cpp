#include "platform/labelservice/xml_blank.h"

#include <algorithm>
#include <cstring>

namespace labelservice {
namespace {

// Deeper than any export nests an element of a blanked name in another.
constexpr int kMostDepth = 256;

bool StartsWith(const char* at, const char* end, std::string_view text) {
    return static_cast<std::size_t>(end - at) >= text.size() &&
           std::memcmp(at, text.data(), text.size()) == 0;
}

bool IsNameEnd(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

// Whether the name at p is exactly name.
bool NameAt(const char* p, const char* end, std::string_view name) {
    return static_cast<std::size_t>(end - p) > name.size() && std::memcmp(p, name.data(), name.size()) == 0 &&
           IsNameEnd(p[name.size()]);
}

// After the first occurrence of text at or after at; nullptr when there is none.
const char* After(const char* at, const char* end, std::string_view text) {
    const char* found = std::search(at, end, text.begin(), text.end());
    return found == end ? nullptr : found + text.size();
}

// After the '>' that ends the tag at p, past quoted attribute values (which may hold '>'); nullptr
// when there is none.
const char* TagEnd(const char* p, const char* end) {
    while (p < end && *p != '>') {
        if (*p == '"' || *p == '\'') {
            p = static_cast<const char*>(std::memchr(p + 1, *p, static_cast<std::size_t>(end - p - 1)));
            if (p == nullptr) return nullptr;
        }
        ++p;
    }
    return p == end ? nullptr : p + 1;
}

// A comment, CDATA section or processing instruction at '<': after it. A document type declaration,
// or one of them not closed: nullptr. Anything else: at itself.
const char* SkipUnparsed(const char* at, const char* end) {
    if (at + 1 == end) return nullptr;
    if (at[1] == '?') return After(at + 2, end, "?>");
    if (at[1] != '!') return at;
    if (StartsWith(at, end, "<!--")) return After(at + 4, end, "-->");
    if (StartsWith(at, end, "<![CDATA[")) return After(at + 9, end, "]]>");
    return nullptr;  // left to the parse, which refuses a document type declaration
}

// After the end tag that closes the element named name whose start tag ends before at; nullptr when
// it is not closed. Only elements of the same name are counted: what lies between is never read.
const char* ElementEnd(const char* at, const char* end, std::string_view name) {
    int depth = 1;
    while (at < end) {
        at = static_cast<const char*>(std::memchr(at, '<', static_cast<std::size_t>(end - at)));
        if (at == nullptr) return nullptr;
        const char* next = SkipUnparsed(at, end);
        if (next == nullptr) return nullptr;
        if (next != at) {
            at = next;
        } else if (at[1] == '/' && NameAt(at + 2, end, name)) {
            at = TagEnd(at + 2, end);
            if (at == nullptr) return nullptr;
            if (--depth == 0) return at;
        } else if (NameAt(at + 1, end, name)) {
            at = TagEnd(at + 1, end);
            if (at == nullptr) return nullptr;
            if (at[-2] != '/' && ++depth > kMostDepth) return nullptr;
        } else {
            ++at;
        }
    }
    return nullptr;
}

// "<!--", spaces with the line breaks kept, "-->"; at least "<a></a>" long.
void Blank(char* from, char* to) {
    std::transform(from, to, from, [](char c) { return c == '\n' || c == '\r' ? c : ' '; });
    std::memcpy(from, "<!--", 4);
    std::memcpy(to - 3, "-->", 3);
}

// UTF-8 or ASCII, as far as its first bytes tell: no byte order mark of UTF-16, no zero bytes.
bool AsciiCompatible(std::span<const char> bytes) {
    const std::size_t n = std::min<std::size_t>(bytes.size(), 4);
    if (n >= 2 && ((bytes[0] == '\xFE' && bytes[1] == '\xFF') || (bytes[0] == '\xFF' && bytes[1] == '\xFE')))
        return false;
    return std::find(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n), '\0') ==
           bytes.begin() + static_cast<std::ptrdiff_t>(n);
}

}  // namespace

void BlankElements(std::span<char> bytes, std::initializer_list<std::string_view> names) {
    if (!AsciiCompatible(bytes)) return;
    char* at = bytes.data();
    char* const end = bytes.data() + bytes.size();
    while (at < end) {
        at = static_cast<char*>(std::memchr(at, '<', static_cast<std::size_t>(end - at)));
        if (at == nullptr) return;
        const char* next = SkipUnparsed(at, end);
        if (next == nullptr) return;
        if (next != at) {
            at = const_cast<char*>(next);
            continue;
        }
        const auto named = std::find_if(names.begin(), names.end(),
                                        [&](std::string_view name) { return NameAt(at + 1, end, name); });
        if (named == names.end()) {
            ++at;
            continue;
        }
        const char* tagEnd = TagEnd(at + 1, end);
        if (tagEnd == nullptr) return;
        if (tagEnd[-2] == '/') {  // <Data/>: nothing in it
            at = const_cast<char*>(tagEnd);
            continue;
        }
        const char* elementEnd = ElementEnd(tagEnd, end, *named);
        if (elementEnd == nullptr) return;
        Blank(at, const_cast<char*>(elementEnd));
        at = const_cast<char*>(elementEnd);
    }
}

}  // namespace labelservice
