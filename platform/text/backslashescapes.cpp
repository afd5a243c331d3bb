/*
 * Turns arbitrary bytes into a single line of printable text and back: EscapeBackslashes writes
 * backslash sequences for the backslash and control bytes, and UnescapeBackslashes reads them
 * back, giving nothing on any sequence it does not know.
 */
#include "platform/text/backslashescapes.h"

#include "platform/text/ascii.h"

namespace text {

std::string EscapeBackslashes(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The output is at least as long as the input; each backslash or control byte grows to two or
    // four bytes.
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> UnescapeBackslashes(std::string_view escaped) {
    std::string out;
    out.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '\\') {
            out += escaped[i];
            continue;
        }
        // A backslash as the last byte has nothing to escape.
        if (++i == escaped.size()) return std::nullopt;
        switch (escaped[i]) {
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'x': {
                // Both hex digits must lie inside the text: a "\x4" at the end fails, "\x41" gives
                // the byte 0x41; digits of either case are accepted.
                if (i + 2 >= escaped.size()) return std::nullopt;
                const int high = HexDigitValue(escaped[i + 1]);
                const int low = HexDigitValue(escaped[i + 2]);
                if (high < 0 || low < 0) return std::nullopt;
                // Any byte value can come back this way, not only the control bytes the escaper
                // writes.
                out += static_cast<char>(high * 16 + low);
                i += 2;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return out;
}

}  // namespace text
