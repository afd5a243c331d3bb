#pragma once

// The tag browser's choice as the export takes it in and hands it back, and the rules that tie a
// choice to the lists of the table: which list holds the previous choice, whether a tag takes a bit
// number. No widgets here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devodi2/devodi2.h"
#include "devodi2/zozudez2.h"

namespace devodi2 {

struct TagDialogChoice {
    std::wstring segment;
    std::wstring baseName;        // the tag's name without subscripts
    std::vector<int> subscripts;  // empty for a scalar tag
    std::int16_t bitResult = -1;  // -1: no bit

    bool operator==(const TagDialogChoice&) const = default;
};

// The caller's previous choice: its segment, its tag name parsed (name and subscripts stay empty
// when it does not parse) and the low 16 bits of its bit number.
TagDialogChoice ChoiceFromInfo(const STTagDialogInfo& info);

// Writes a confirmed choice into the caller's record: the segment, the name followed by
// "[" subscripts "]" for an element, and the bit number sign-extended.
void WriteChoiceToInfo(const TagDialogChoice& choice, STTagDialogInfo& info);

// The tag name as the caller gets it: Motor1, or Speeds[0,0] for an array element.
std::wstring FormatTagName(const std::wstring& baseName, const std::vector<int>& subscripts);

// True when a tag of that data type code, chosen under that data-type selector, takes a bit number:
// an INT tag picked for a bit.
bool TakesBitNumber(std::int32_t tagDataType, int dialogDataType);

// Where the previous choice is: the first list (in table order) whose segment equals the choice's
// exactly and that holds a tag of that name, read through the exported queries. The list's channel
// is not compared.
struct PreviousChoiceLocation {
    std::uint32_t listIndex = 0;
    std::uint32_t tagIndex = 0;
    STTagInfo2 tag;
};
std::optional<PreviousChoiceLocation> FindPreviousChoice(const std::wstring& segment,
                                                         const std::wstring& baseName);

}  // namespace devodi2
