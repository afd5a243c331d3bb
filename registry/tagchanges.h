#pragma once

// What a refresh changed in a list: the tags it held before against those its source gives now, by
// tag name (exact, as every name comparison of the library). Among the removed and the added tags,
// likely renames are paired:
//  - a tag moved to another program scope ("Program:A.X" to "Program:B.X", or to or from the
//    controller's scope) with the same data type and dimensions;
//  - else a removed and an added tag of the same data type and dimensions whose comments are equal
//    and not empty.
//  - else a removed and an added structure tag whose members have the same names, data types and
//    dimensions (two tags of one structure type).
// A pair is made only where it is the one candidate on both sides; ambiguous ones stay removed and
// added. A structure tag's members ("Tag.Member" after it, as the label service delivers them) follow
// it: an added, removed or retyped structure is one change, without its members; a renamed one is
// one change, followed only by what changed in its members besides their names.

#include <cstdint>
#include <string>
#include <vector>

#include "devodi2/devodi2.h"
#include "registry/tagstore.h"

namespace devodi2 {

// The label service's code of every structure type (user-defined, built-in, Add-On Instruction).
constexpr std::int32_t kStructureType = 768;

struct TagChange {
    TagChangeKind kind = TagChangeKind::added;
    std::wstring name;
    std::wstring before;
    std::wstring after;

    bool operator==(const TagChange&) const = default;
};

// The changes from `before` to `after`: first those of the tags kept (in the order of `before`, but
// for tags that moved far in the order), then the removed tags (in the order of `before`), then the
// renamed and the added ones (in the order of `after`); a tag's own changes in the order of the kinds
// above.
std::vector<TagChange> DiffTags(const TagStore& before, const TagStore& after);

// "DINT"; for the label service's other codes their documented names ("UINT", "LREAL",
// "time or date", "structure", "unknown type"); "type 1234" for a code without a name.
std::wstring TypeName(std::int32_t dataType);
// TypeName with the dimensions: "DINT[4,8]".
std::wstring TypeText(std::int32_t dataType, const std::vector<int>& dimensions = {});
// "[4,8]", empty for a scalar.
std::wstring DimensionText(const std::vector<int>& dimensions);

}  // namespace devodi2
