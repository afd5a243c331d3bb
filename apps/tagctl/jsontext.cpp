/*
 * Writes JSON text with two-space indentation, and reads JSON text as a stream of SAX events.
 * DumpJson walks a document recursively through Write, which prints objects, arrays, strings and
 * integers itself and leaves the other scalars to the library's dump. Every string goes through
 * AppendJsonString, which escapes quotes, backslashes and controls and emits UTF-8.
 * ParseJsonEvents runs EventParser, a recursive-descent reader with one position in the text. It
 * calls the sink's operations in document order and throws JsonSyntaxError with a line and column
 * at the first error.
 */
#include "apps/tagctl/jsontext.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "platform/text/text.h"

namespace tagctl {
namespace {

constexpr char kHex[] = "0123456789abcdef";
// Value(0) is the top value and each container adds one level. So 513 nested brackets pass, and
// the 514th throws before recursing further.
constexpr int kMaxDepth = 512;  // nesting beyond this is refused, so no input can exhaust the stack

void AppendEscape(std::string& out, unsigned unit) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(unit >> shift) & 0xF]);
}

}  // namespace

// Each wchar_t is taken as one code point, so surrogate units are never joined into pairs here.
void AppendJsonString(std::string& out, std::wstring_view text) {
    out.push_back('"');
    for (const wchar_t w : text) {
        const auto c = static_cast<char32_t>(w);
        switch (c) {
            case U'"':
                out += "\\\"";
                continue;
            case U'\\':
                out += "\\\\";
                continue;
            case U'\b':
                out += "\\b";
                continue;
            case U'\f':
                out += "\\f";
                continue;
            case U'\n':
                out += "\\n";
                continue;
            case U'\r':
                out += "\\r";
                continue;
            case U'\t':
                out += "\\t";
                continue;
            default:
                break;
        }
        if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF)) {
            AppendEscape(out, static_cast<unsigned>(c));
        } else if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            // A value above 0x10FFFF is not a Unicode code point, so it is written as U+FFFD.
            text::AppendUtf8(out, c > 0x10FFFF ? char32_t{0xFFFD} : c);
        }
    }
    out.push_back('"');
}

namespace {

// Depth 2 gives a line break followed by four spaces.
void Indent(std::string& out, int depth) {
    out.push_back('\n');
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

// A nonempty container puts each member on its own line at depth+1 and its closing bracket at
// depth. An empty container stays "{}" or "[]" on one line.
void Write(std::string& out, const Json& value, int depth) {
    switch (value.type()) {
        case Json::value_t::object: {
            if (value.empty()) {
                out += "{}";
                return;
            }
            out.push_back('{');
            bool first = true;
            for (const auto& [key, item] : value.items()) {
                if (!first) out.push_back(',');
                first = false;
                Indent(out, depth + 1);
                // The key is UTF-8, so it goes through the string_view overload, which widens it
                // before escaping.
                AppendJsonString(out, key);
                out += ": ";
                Write(out, item, depth + 1);
            }
            Indent(out, depth);
            out.push_back('}');
            return;
        }
        case Json::value_t::array: {
            if (value.empty()) {
                out += "[]";
                return;
            }
            out.push_back('[');
            bool first = true;
            for (const Json& item : value) {
                if (!first) out.push_back(',');
                first = false;
                Indent(out, depth + 1);
                Write(out, item, depth + 1);
            }
            Indent(out, depth);
            out.push_back(']');
            return;
        }
        case Json::value_t::string:
            AppendJsonString(out, value.get_ref<const std::string&>());
            return;
        case Json::value_t::number_integer:
            out += std::to_string(value.get<std::int64_t>());
            return;
        case Json::value_t::number_unsigned:
            out += std::to_string(value.get<std::uint64_t>());
            return;
        default:
            out += value.dump();
            return;  // null, booleans, floating-point numbers
    }
}

// Reads JSON text and hands each value to a sink with nlohmann's SAX operations (json_sax), so
// that a reader can take what it needs as the text goes by instead of holding a document.
template <typename Sink>
class EventParser {
public:
    EventParser(std::string_view text, Sink& sink) : text_(text), sink_(sink) {}

    // A document is one value followed only by whitespace: "1 2" fails at the 2 with "unexpected
    // text after the value".
    void Document() {
        Value(0);
        SkipSpace();
        if (pos_ != text_.size()) Throw("unexpected text after the value");
    }

private:
    [[noreturn]] void Throw(const std::string& what) const {
        std::size_t line = 1;
        std::size_t column = 1;
        for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i) {
            if (text_[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        throw JsonSyntaxError("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
                              what);
    }

    void SkipSpace() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r')) {
            ++pos_;
        }
    }

    // Skips whitespace first, so callers need not. On a mismatch, pos_ stays after the skipped
    // whitespace.
    bool Take(char c) {
        SkipSpace();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    void Expect(char c, const char* what) {
        if (!Take(c)) Throw(pos_ < text_.size() ? std::string("expected ") + what : "unexpected end of text");
    }

    void Value(int depth) {
        if (depth > kMaxDepth) Throw("nested too deeply");
        SkipSpace();
        if (pos_ >= text_.size()) Throw("unexpected end of text");
        const char c = text_[pos_];
        if (c == '{') return Object(depth);
        if (c == '[') return Array(depth);
        if (c == '"') {
            std::string text = StringText();
            sink_.string(text);
            return;
        }
        if (c == '-' || (c >= '0' && c <= '9')) return Number();
        if (Literal("true")) {
            sink_.boolean(true);
        } else if (Literal("false")) {
            sink_.boolean(false);
        } else if (Literal("null")) {
            sink_.null();
        } else {
            Throw("expected a value");
        }
    }

    // Compares bytes without checking what follows. "nullx" reads as null, and the caller then
    // fails at the x, for example with "expected ',' or ']'" inside an array.
    bool Literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    void Object(int depth) {
        ++pos_;
        // -1 is the SAX convention for an unknown number of elements.
        sink_.start_object(static_cast<std::size_t>(-1));
        if (Take('}')) {
            sink_.end_object();
            return;
        }
        do {
            SkipSpace();
            // A trailing comma, as in {"a":1,}, fails here with "expected a member name".
            if (pos_ >= text_.size() || text_[pos_] != '"') Throw("expected a member name");
            std::string key = StringText();
            Expect(':', "':'");
            sink_.key(key);
            Value(depth + 1);
        } while (Take(','));
        Expect('}', "',' or '}'");
        sink_.end_object();
    }

    // A trailing comma, as in [1,], fails in Value with "expected a value".
    void Array(int depth) {
        ++pos_;
        sink_.start_array(static_cast<std::size_t>(-1));
        if (Take(']')) {
            sink_.end_array();
            return;
        }
        do {
            Value(depth + 1);
        } while (Take(','));
        Expect(']', "',' or ']'");
        sink_.end_array();
    }

    // Reads exactly four hex digits of either case; "00E9" gives 0xE9. On a bad digit, pos_ steps
    // back so the reported column points at that digit.
    unsigned HexUnit() {
        if (pos_ + 4 > text_.size()) Throw("incomplete \\u escape");
        unsigned unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = text_[pos_++];
            unit <<= 4;
            if (h >= '0' && h <= '9') {
                unit |= static_cast<unsigned>(h - '0');
            } else if (h >= 'a' && h <= 'f') {
                unit |= static_cast<unsigned>(h - 'a' + 10);
            } else if (h >= 'A' && h <= 'F') {
                unit |= static_cast<unsigned>(h - 'A' + 10);
            } else {
                --pos_;
                Throw("\\u must be followed by four hexadecimal digits");
            }
        }
        return unit;
    }

    // The text of the string at pos_ (UTF-8 as given; escapes decoded).
    std::string StringText() {
        ++pos_;
        std::string out;
        while (true) {
            if (pos_ >= text_.size()) Throw("unterminated string");
            const char c = text_[pos_];
            if (c == '"') {
                ++pos_;
                return out;
            }
            // JSON forbids raw controls below 0x20 in strings. Other bytes are copied unchanged,
            // so the result is UTF-8 only as far as the input is.
            if (static_cast<unsigned char>(c) < 0x20) Throw("control character in a string");
            if (c != '\\') {
                out.push_back(c);
                ++pos_;
                continue;
            }
            if (++pos_ >= text_.size()) Throw("unterminated string");
            const char e = text_[pos_++];
            switch (e) {
                case '"':
                    out.push_back('"');
                    break;
                case '\\':
                    out.push_back('\\');
                    break;
                case '/':
                    out.push_back('/');
                    break;
                case 'b':
                    out.push_back('\b');
                    break;
                case 'f':
                    out.push_back('\f');
                    break;
                case 'n':
                    out.push_back('\n');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                case 'u':
                    text::AppendUtf8(out, EscapedCodePoint());
                    break;
                default:
                    --pos_;
                    Throw(std::string("invalid escape \\") + e);
            }
        }
    }

    // After "\u": the unit, joined with a following "\uXXXX" low surrogate when it is a high one.
    char32_t EscapedCodePoint() {
        const unsigned unit = HexUnit();
        if (unit < 0xD800 || unit > 0xDBFF) return unit;
        if (text_.substr(pos_, 2) != "\\u") return unit;
        const std::size_t before = pos_;
        pos_ += 2;
        const unsigned low = HexUnit();
        if (low < 0xDC00 || low > 0xDFFF) {
            pos_ = before;  // not a pair: the next escape stands alone
            return unit;
        }
        return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }

    // Scans the JSON number grammar by hand so that each error has a position. Plain integers go
    // to from_chars; everything else goes to Json::parse.
    void Number() {
        const std::size_t start = pos_;
        if (text_[pos_] == '-') ++pos_;
        const auto digits = [&] {
            const std::size_t from = pos_;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
            return pos_ - from;
        };
        const std::size_t intStart = pos_;
        if (digits() == 0) Throw("expected a digit");
        // "0", "-0" and "0.5" pass. "012" fails, with the error placed at the second digit.
        if (text_[intStart] == '0' && pos_ - intStart > 1) {
            pos_ = intStart + 1;
            Throw("a number does not start with 0");
        }
        bool integer = true;
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            integer = false;
            if (digits() == 0) Throw("expected a digit after '.'");
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            integer = false;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            if (digits() == 0) Throw("expected a digit in the exponent");
        }
        const std::string_view token = text_.substr(start, pos_ - start);
        // An integer that fits in 64 bits goes straight to the sink: unsigned when non-negative,
        // signed when negative. A larger one, such as 99999999999999999999, falls through to
        // Json::parse.
        if (integer) {
            const char* first = token.data();
            const char* last = token.data() + token.size();
            if (token.front() != '-') {
                std::uint64_t u = 0;
                if (std::from_chars(first, last, u).ec == std::errc{}) {
                    sink_.number_unsigned(u);
                    return;
                }
            } else {
                std::int64_t i = 0;
                if (std::from_chars(first, last, i).ec == std::errc{}) {
                    sink_.number_integer(i);
                    return;
                }
            }
        }
        // Fractions, exponents and integers beyond 64 bits; one beyond a double (1e999) is refused.
        Json number;
        try {
            number = Json::parse(token);
        } catch (const Json::exception&) {
            // The error is reported at the number's first character.
            pos_ = start;
            Throw("a number beyond the range of a double");
        }
        if (number.is_number_float()) {
            // The float event also carries the number's original text.
            sink_.number_float(number.get<double>(), std::string(token));
        } else if (number.is_number_unsigned()) {
            sink_.number_unsigned(number.get<std::uint64_t>());
        } else {
            sink_.number_integer(number.get<std::int64_t>());
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    Sink& sink_;
};

}  // namespace

// Both overloads share one escaping path through the wide-text version.
void AppendJsonString(std::string& out, std::string_view utf8) {
    AppendJsonString(out, text::FromUtf8(utf8));
}

std::string DumpJson(const Json& json) {
    std::string out;
    Write(out, json, 0);
    return out;
}

// The sink's boolean results are ignored, so a sink cannot stop the parse early. Exceptions thrown
// by the sink pass through to the caller.
void ParseJsonEvents(std::string_view text, nlohmann::json_sax<Json>& sink) {
    EventParser<nlohmann::json_sax<Json>>(text, sink).Document();
}

}  // namespace tagctl
