#pragma once

// A tag as a reader found it in a file, before structure expansion and alias typing.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace labelservice {

// Logix arrays have one to three dimensions; a tag with more is malformed.
inline constexpr std::size_t kMaxDimensions = 3;

// Member and element comments by operand in upper case: ".PRE", ".VALVE.OPEN", "[0].14".
using OperandComments = std::unordered_map<std::string, std::string>;

// How tags are found by program and name, without regard to case.
std::uint64_t ScopeHash(std::string_view program, std::string_view name);

// The texts are UTF-8 views of what the reader keeps until the labels are built: the file's bytes or
// parsed document where a text stands there as it is, else DeclarationTexts. A tag is many labels'
// source, so its texts are not copied while it waits.
struct TagDeclaration {
    // Sets program and name, and hashes them while they are at hand.
    void SetScope(std::string_view programName, std::string_view tagName) {
        program = programName;
        name = tagName;
        scopeHash = ScopeHash(program, name);
    }

    std::string_view program;  // empty for controller scope
    std::string_view name;
    std::uint64_t scopeHash = 0;
    std::string_view typeName;  // empty for an alias
    std::vector<std::int32_t> dimensions;
    std::string_view description;  // line ends as LF
    bool alias = false;
    std::string_view aliasFor;  // the alias's target operand, such as "Tank.Level" or "Local:5:I.Data[2].3"
    const OperandComments* comments = nullptr;  // kept in DeclarationTexts; most tags have none
};

// Texts that a reader made (decoded escapes, another encoding): they stay where they are until the
// reader is done.
class DeclarationTexts {
public:
    std::string_view Keep(std::string text) { return kept_.emplace_back(std::move(text)); }
    const OperandComments* Keep(OperandComments comments) {
        return &comments_.emplace_back(std::move(comments));
    }

private:
    // Deques: what is kept does not move as more is.
    std::deque<std::string> kept_;
    std::deque<OperandComments> comments_;
};

// A Logix string's text with its escapes decoded (text_decoding.h): the text itself when it has none.
std::string_view KeepDecoded(std::string_view text, DeclarationTexts& texts);

}  // namespace labelservice
