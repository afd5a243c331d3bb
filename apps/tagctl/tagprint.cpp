/*
 * Prints a tag store as an aligned text table. The name column is as wide as the widest printed
 * name, at least 4, and the other columns have fixed minimum widths. Each text cell passes through
 * TerminalText, so no control character reaches the terminal.
 */
#include "apps/tagctl/tagprint.h"

#include <algorithm>
#include <cstdio>

#include "apps/tagctl/tablejson.h"
#include "apps/tagctl/terminaltext.h"

namespace tagctl {
namespace {

std::string DimensionsText(const std::vector<std::int32_t>& dims) {
    std::string out;
    for (std::size_t i = 0; i < dims.size(); ++i) {
        // Dimensions {3,4} become "[3,4]"; no dimensions give the empty string.
        out += i == 0 ? '[' : ',';
        out += std::to_string(dims[i]);
    }
    if (!dims.empty()) out += ']';
    return out;
}

// The type word, or the code for types without one.
std::string TypeText(std::int32_t code) {
    const std::string word = Utf8(devodi2::TypeWord(code));
    if (!word.empty()) return word;
    // A code with no type word, for example 7, is shown as "#7".
    std::string text = "#";
    text += std::to_string(code);
    return text;
}

// Columns are counted in characters, not in UTF-8 bytes.
std::size_t Characters(const std::string& utf8) {
    std::size_t count = 0;
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "é", which takes two
    // bytes, counts as one.
    for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

std::string Padded(const std::string& utf8, std::size_t width) {
    const std::size_t have = Characters(utf8);
    return have >= width ? utf8 : utf8 + std::string(width - have, ' ');
}

// Comments are shown on one line: line breaks and tabs as spaces, other controls escaped.
std::string OneLine(const std::wstring& comment) {
    std::wstring line = comment;
    for (wchar_t& c : line) {
        if (c == L'\n' || c == L'\r' || c == L'\t') c = L' ';
    }
    return TerminalText(line);
}

}  // namespace

void PrintTagTable(const devodi2::TagStore& tags, const char* indent) {
    std::size_t nameWidth = 4;
    // Widths are measured on the escaped name, the text actually printed, so an escape such as \n
    // takes two columns.
    for (const auto& tag : tags) nameWidth = std::max(nameWidth, Characters(TerminalText(tag.name)));
    std::printf("%s%s  %-8s  %-12s  %s\n", indent, Padded("NAME", nameWidth).c_str(), "TYPE", "DIMENSIONS",
                "COMMENT");
    for (const auto& tag : tags) {
        std::printf("%s%s  %-8s  %-12s  %s\n", indent, Padded(TerminalText(tag.name), nameWidth).c_str(),
                    TypeText(tag.dataType).c_str(), DimensionsText(tag.dimensions).c_str(),
                    OneLine(tag.comment).c_str());
    }
    std::printf("%s%zu tags\n", indent, tags.size());
}

}  // namespace tagctl
