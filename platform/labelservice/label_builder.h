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
                 LabelBatch& labels, std::string& error);

// Whether a reader that holds `declared` declarations may take one more. Every declaration is
// delivered as at least one label, so a file that declares more tags than maxLabels is refused while
// it is read (error set as BuildLabels sets it), before its declarations take the memory.
bool RoomForDeclaration(std::size_t declared, const ReadOptions& limits, std::string& error);

}  // namespace labelservice
