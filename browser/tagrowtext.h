#pragma once

// The texts of the tag browser's grid rows: type texts with dimensions, subscripts of element rows,
// and the number of lines a comment takes. Type words come from the registry (TypeWord).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "browser/arrayelementcursor.h"
#include "registry/taginfo.h"

namespace devodi2 {

// The type word followed, for an array, by its dimensions: DINT[10,20], or [3] for a code without word.
std::wstring FormatTypeText(int code, const std::vector<std::int32_t>& dimensions);
// The cursor's subscripts as [0,4]; empty for a scalar. At most 256 characters.
std::wstring FormatSubscripts(const ArrayElementCursor& cursor);
// Lines of a comment for its row height: 1 for an empty text, else the lines split at line feeds;
// a line longer than 255 characters ends the count after it.
int CommentLineCount(std::wstring_view comment);

}  // namespace devodi2
