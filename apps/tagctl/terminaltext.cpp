/*
 * Escapes a UTF-8 text for printing. Printable ASCII passes through, with each backslash doubled.
 * Any other byte is either decoded as a UTF-8 sequence and kept, or written as an escape. The wide
 * form converts to UTF-8 first.
 */
#include "apps/tagctl/terminaltext.h"

#include "platform/text/text.h"

namespace tagctl {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendHex(std::string& out, char32_t value, int digits) {
    // Writes exactly `digits` hex digits, highest first, so 0x9B with 4 digits gives "009b".
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

}  // namespace

std::string TerminalText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            if (byte == '\\') out += '\\';
            out += utf8[i++];
            continue;
        }
        if (byte == '\n' || byte == '\r' || byte == '\t') {
            out += byte == '\n' ? "\\n" : byte == '\r' ? "\\r" : "\\t";
            ++i;
            continue;
        }
        char32_t c = 0;
        // A byte below 0x80 that reaches here is a control or DEL and is never decoded; a length
        // of 0 is taken as no sequence starting at i.
        const std::size_t length = byte < 0x80 ? 0 : text::Utf8SequenceAt(utf8, i, c);
        if (length == 0) {
            out += "\\x";
            AppendHex(out, byte, 2);
            ++i;
        } else if ((c >= 0x80 && c <= 0x9F) || (c >= 0xD800 && c <= 0xDFFF)) {
            out += "\\u";
            AppendHex(out, c, 4);
            i += length;
        } else {
            out.append(utf8.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::string TerminalText(std::wstring_view text) {
    return TerminalText(text::ToUtf8(text));
}

}  // namespace tagctl
