#pragma once

// Text as tag exports write it: byte encodings, `$`-escapes of Logix strings and line ends. Texts go
// out as UTF-8; bytes that are not valid UTF-8 pass through unchanged (what reads them later makes
// each one U+FFFD), since every escape and line end is ASCII.

#include <string>
#include <string_view>

namespace labelservice {

std::string_view StripUtf8Bom(std::string_view bytes);

// Windows-1252 bytes as UTF-8; the five unassigned bytes map to the C1 controls of the same value.
std::string FromWindows1252(std::string_view bytes);

// Decodes the escapes of a Logix string: $N and $L newline, $R carriage return, $T tab, $P form feed,
// $Q and $" double quote, $' single quote, $$ dollar, $hhhh a character by four hex digits (or $hh by
// two). A `$` before anything else is kept as it stands. Line ends come out as "\n".
std::string DecodeDollarEscapes(std::string_view text);

// CRLF and lone CR become LF.
std::string NormalizeLineEnds(std::string_view text);

}  // namespace labelservice
