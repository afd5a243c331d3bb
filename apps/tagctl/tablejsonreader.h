#pragma once

// tagctl pack's reading of a table in JSON form, as the text goes by: no document is built, so the
// memory taken is that of the table, and a text that describes more tags and lists than its size can
// hold in real tables is refused before the table takes it.

#include <string_view>

#include "registry/taglistinfotable.h"

namespace tagctl {

// The table of the JSON text (the form tablejson.h describes). Throws JsonSyntaxError for text that
// is not JSON, and otherwise std::runtime_error naming the field that is missing or of the wrong kind,
// or saying that the text describes more than it may take.
devodi2::TagListInfoTable ReadTableJson(std::string_view text);

}  // namespace tagctl
