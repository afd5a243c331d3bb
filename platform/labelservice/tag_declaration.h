#pragma once

// A tag as a reader found it in a file, before structure expansion and alias typing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace labelservice {

// Logix arrays have one to three dimensions; a tag with more is malformed.
inline constexpr std::size_t kMaxDimensions = 3;

struct TagDeclaration {
    std::string program;  // empty for controller scope
    std::string name;
    std::string typeName;  // empty for an alias
    std::vector<std::int32_t> dimensions;
    std::wstring description;
    bool alias = false;
    std::string aliasFor;  // the alias's target operand, such as "Tank.Level" or "Local:5:I.Data[2].3"
    // Member and element comments by operand in upper case: ".PRE", ".VALVE.OPEN", "[0].14".
    std::unordered_map<std::string, std::wstring> comments;
};

}  // namespace labelservice
