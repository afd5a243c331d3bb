#pragma once

// Tags as a table for people: name, type, dimensions, comment on one line each.

#include <string>
#include <vector>

#include "registry/tagstore.h"

namespace tagctl {

// Prints a heading, one line per tag and the count, each line starting with indent.
void PrintTagTable(const devodi2::TagStore& tags, const char* indent);

}  // namespace tagctl
