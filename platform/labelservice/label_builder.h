#pragma once

// Turns a file's tag declarations into delivered labels: scope prefixes, structure members, alias
// types. Shared by every reader so that one controller gives the same tags from any of its exports.

#include <string>
#include <vector>

#include "platform/labelservice/logix_types.h"
#include "platform/labelservice/tag_declaration.h"
#include "platform/labelservice/tagexport.h"

namespace labelservice {

// More labels than any real controller holds; expansion beyond it is refused rather than run away.
inline constexpr std::size_t kMaxLabels = 2'000'000;

// False with error set when the expansion would exceed kMaxLabels.
bool BuildLabels(const std::vector<TagDeclaration>& tags, const TypeCatalog& types,
                 std::vector<Label>& labels, std::string& error);

}  // namespace labelservice
