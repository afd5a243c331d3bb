/*
 * Splits a tag name into its base name and int subscripts. A tokenizer cuts the text into words
 * and the single characters [ ] and comma, reading number words as int values. ParseTagName takes
 * a name token, optionally followed by numbers between brackets and separated by commas, and stops
 * at the closing bracket.
 */
#include "browser/tagnameparse.h"

#include <climits>
#include <cstdint>

namespace devodi2 {
namespace {

enum class TokenKind { end, open, close, comma, number, name, bad_number };

struct Token {
    TokenKind kind = TokenKind::end;
    std::wstring_view text;
    int value = 0;
};

bool IsSeparator(wchar_t c) {
    return c == L' ' || c == L'\t';
}

bool IsPunctuation(wchar_t c) {
    return c == L'[' || c == L']' || c == L',';
}

bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

bool AllDigits(std::wstring_view text) {
    for (const wchar_t c : text) {
        if (!IsDigit(c)) return false;
    }
    return true;
}

// A word that reads as a subscript: "0", [1-9][0-9]*, or "-" followed by digits (none included).
bool IsNumberWord(std::wstring_view word) {
    // Words here are never empty, so front() is valid; 01 or 1a reads as a name, and a lone -
    // reads as 0.
    if (word == L"0") return true;
    if (word.front() >= L'1' && word.front() <= L'9') return AllDigits(word.substr(1));
    if (word.front() == L'-') return AllDigits(word.substr(1));
    return false;
}

// The decimal value of a number word, or nothing when it does not fit an int.
std::optional<int> NumberValue(std::wstring_view word) {
    const bool negative = word.front() == L'-';
    if (negative) word.remove_prefix(1);
    // The limit is 2147483648 for a negative word, so -2147483648 fits and 2147483648 does not;
    // checking after each digit keeps value far inside int64.
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT_MIN) : INT_MAX;
    std::int64_t value = 0;
    for (const wchar_t c : word) {
        value = value * 10 + (c - L'0');
        if (value > limit) return std::nullopt;
    }
    return static_cast<int>(negative ? -value : value);
}

// Hands out the tokens of a text one by one; the parser stops reading at the closing bracket, so
// nothing after it is examined.
class Tokenizer {
public:
    explicit Tokenizer(std::wstring_view text) : text_(text) {}

    Token Next() {
        while (pos_ < text_.size() && IsSeparator(text_[pos_])) ++pos_;
        if (pos_ == text_.size()) return {};
        const wchar_t c = text_[pos_];
        if (IsPunctuation(c)) {
            ++pos_;
            // Punctuation tokens carry no text; a word ends at a blank, tab or punctuation, so
            // Motor1[3] gives Motor1, [, 3 and ].
            return {c == L'[' ? TokenKind::open : c == L']' ? TokenKind::close : TokenKind::comma, {}, 0};
        }
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !IsSeparator(text_[pos_]) && !IsPunctuation(text_[pos_])) ++pos_;
        const std::wstring_view word = text_.substr(start, pos_ - start);
        if (!IsNumberWord(word)) return {TokenKind::name, word, 0};
        const auto value = NumberValue(word);
        // A number too large for an int becomes bad_number, which the parser rejects like any
        // other subscript that is not a number.
        if (!value) return {TokenKind::bad_number, word, 0};
        return {TokenKind::number, word, *value};
    }

private:
    std::wstring_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

std::optional<ParsedTagName> ParseTagName(std::wstring_view text) {
    Tokenizer tokens(text);
    const Token name = tokens.Next();
    // Text that starts with a number, a bracket or nothing gives nothing.
    if (name.kind != TokenKind::name) return std::nullopt;
    ParsedTagName parsed{std::wstring(name.text), {}};

    Token token = tokens.Next();
    if (token.kind == TokenKind::end) return parsed;
    if (token.kind != TokenKind::open) return std::nullopt;
    while (true) {
        token = tokens.Next();
        // Every subscript must be a number followed by a comma or the closing bracket, so Motor1[]
        // and Motor1[3,] give nothing.
        if (token.kind != TokenKind::number) return std::nullopt;
        parsed.subscripts.push_back(token.value);
        token = tokens.Next();
        if (token.kind == TokenKind::close) return parsed;
        if (token.kind != TokenKind::comma) return std::nullopt;
    }
}

}  // namespace devodi2
