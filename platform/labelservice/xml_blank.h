#pragma once

// Elements a reader never looks at, taken out before the parse: each element of the given names, with
// all it holds, becomes a comment of the same length, which the parse skips without building a node.
// A Logix export's Data elements alone are half or more of its elements; a document tree without them
// is built in half the time and memory. Bytes keep their places (line breaks stay), so what the
// parse reports about the rest is unchanged. Whatever the scan does not follow (a document type
// declaration, an element not closed, text that is not UTF-8 or ASCII) ends it there and leaves the
// rest to the parse as it is. Inside a blanked element only elements of its name are counted: what
// else it holds is never read, so it is not checked either.

#include <initializer_list>
#include <span>
#include <string_view>

namespace labelservice {

void BlankElements(std::span<char> bytes, std::initializer_list<std::string_view> names);

}  // namespace labelservice
