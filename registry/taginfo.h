#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace devodi2 {

// Data type codes that have a type word; every other code is kept and passed on unchanged.
enum TagDataType : std::int32_t {
    tagtype_bool = 34,
    tagtype_int = 150,
    tagtype_dint = 151,
    tagtype_real = 152,
    tagtype_string = 512,
};

// The type word of a code ("BOOL", "INT", ...), or an empty text for codes without one.
const wchar_t* TypeWord(std::int32_t dataType);

// One tag as a value: name, data type, element count per dimension (empty for a scalar), comment.
// A list keeps its tags in a compact form (TagStore) and gives and takes them as this.
struct TagInfo {
    std::wstring name;
    std::int32_t dataType = 0;
    std::vector<std::int32_t> dimensions;
    std::wstring comment;

    bool operator==(const TagInfo&) const = default;
};

}  // namespace devodi2
