#pragma once

#include <cstdint>

#include "platform/labelservice/tagexport.h"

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

// One tag exactly as the label service delivered it: the service's own label (name, data type,
// element count per dimension (empty for a scalar), comment), so that a list takes a delivery over
// whole instead of copying it tag by tag.
using TagInfo = labelservice::Label;

}  // namespace devodi2
