#pragma once

// A whole JSON document read through tagctl's event reader, for tests that look at what tagctl wrote.

#include <string_view>

#include "apps/tagctl/jsontext.h"

namespace testsupport {

// The document the text holds, read by tagctl::ParseJsonEvents (an escaped surrogate that is not part
// of a pair kept as its three-byte sequence). Throws tagctl::JsonSyntaxError.
tagctl::Json ParseJson(std::string_view text);

}  // namespace testsupport
