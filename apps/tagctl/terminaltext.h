#pragma once

// Texts from files (names, comments, paths, reasons) as tagctl prints them for people. Such a text
// may hold anything, so nothing in it reaches the terminal as a control: C0 controls, DEL and C1
// controls are shown as escapes, and so is what is not UTF-8, which keeps every line valid UTF-8.
//   \\ for a backslash (so every escape reads one way), \n \r \t,
//   \xHH for another C0 control, DEL or a byte that starts no UTF-8 sequence,
//   \uHHHH for a C1 control (U+0080..U+009F) or a lone surrogate (the library's wide texts keep them).
// Other characters are printed as they are. JSON output does not take this: its own escapes are exact.

#include <string>
#include <string_view>

namespace tagctl {

std::string TerminalText(std::string_view utf8);
std::string TerminalText(std::wstring_view text);

}  // namespace tagctl
