#pragma once

// JSON written as it goes, for outputs too large to build as a document first. The text is the same
// as DumpJson would give for the same document (jsontext.h): two-space indentation, UTF-8, strings
// through AppendJsonString.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "registry/taginfo.h"

namespace tagctl {

// Prints {"tags": [...]} and a line end on the file, in chunks; false when writing failed.
bool WriteTagsJson(std::FILE* file, const std::vector<devodi2::TagInfo>& tags);

}  // namespace tagctl
