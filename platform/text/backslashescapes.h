#pragma once

// The backslash escapes of the line-based text files (the project file's names, the label service's
// source record, the message catalogs): `\\`, `\n`, `\r`, `\t` and `\xHH` for any other control
// byte, so that an escaped text is one line without tabs and every byte string round trips.

#include <optional>
#include <string>
#include <string_view>

namespace text {

std::string EscapeBackslashes(std::string_view bytes);
// The bytes again; nothing on a lone trailing backslash or an escape other than the five above.
std::optional<std::string> UnescapeBackslashes(std::string_view escaped);

}  // namespace text
