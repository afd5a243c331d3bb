#pragma once

// JSON written as it goes, for outputs too large to build as a document first. The text is the same
// as DumpJson would give for the same document (tablejson.h): two-space indentation, UTF-8.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "registry/taginfo.h"

namespace tagctl {

// Appends the text as a JSON string, quotes included, escaped as DumpJson escapes it: quote,
// backslash and control characters; a character that UTF-8 cannot carry (an unpaired surrogate)
// becomes U+FFFD once for each byte of its three-byte form, as the replacing dump does.
void AppendJsonString(std::string& out, std::wstring_view text);

// Prints {"tags": [...]} and a line end on the file, in chunks; false when writing failed.
bool WriteTagsJson(std::FILE* file, const std::vector<devodi2::TagInfo>& tags);

}  // namespace tagctl
