#pragma once

// Turns a file's tag declarations into delivered labels: scope prefixes, structure members, alias
// types. Shared by every reader so that one controller gives the same tags from any of its exports.

#include <string>
#include <vector>

#include "platform/labelservice/logix_types.h"
#include "platform/labelservice/tag_declaration.h"
#include "platform/labelservice/tagexport.h"

namespace labelservice {

// False with error set when the expansion would exceed maxLabels or maxTextChars (ReadOptions), so
// that a damaged or hostile file cannot run away.
bool BuildLabels(const std::vector<TagDeclaration>& tags, const TypeCatalog& types, const ReadOptions& limits,
                 std::vector<Label>& labels, std::string& error);

}  // namespace labelservice
