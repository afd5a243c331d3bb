/*
 * Converts between the caller's STTagDialogInfo record and the browser's TagDialogChoice, and
 * formats a tag name with its subscripts. It also finds the list that holds a previous choice by
 * asking the exported queries one list at a time, in table order.
 */
#include "browser/tagdialogchoice.h"

#include "browser/tagnameparse.h"
#include "registry/taginfo.h"

namespace devodi2 {

TagDialogChoice ChoiceFromInfo(const STTagDialogInfo& info) {
    TagDialogChoice choice;
    choice.segment = info.segment;
    // A name that does not parse leaves the base name and subscripts empty, while the segment and
    // bit are still taken.
    if (auto parsed = ParseTagName(info.tagName)) {
        choice.baseName = std::move(parsed->baseName);
        choice.subscripts = std::move(parsed->subscripts);
    }
    // Keeps the low 16 bits and reads them as signed: 0xFFFF becomes -1 (no bit), and 0x10003
    // becomes 3.
    choice.bitResult = static_cast<std::int16_t>(static_cast<std::uint16_t>(info.bitNumber & 0xFFFF));
    return choice;
}

std::wstring FormatTagName(const std::wstring& baseName, const std::vector<int>& subscripts) {
    std::wstring name = baseName;
    // Speeds with subscripts {0, 2} gives Speeds[0,2]; without subscripts the bare name is
    // returned.
    if (subscripts.empty()) return name;
    name += L'[';
    for (std::size_t i = 0; i < subscripts.size(); ++i) {
        if (i > 0) name += L',';
        name += std::to_wstring(subscripts[i]);
    }
    name += L']';
    return name;
}

void WriteChoiceToInfo(const TagDialogChoice& choice, STTagDialogInfo& info) {
    info.bitNumber = choice.bitResult;
    info.segment = choice.segment;
    info.tagName = FormatTagName(choice.baseName, choice.subscripts);
}

bool TakesBitNumber(std::int32_t tagDataType, int dialogDataType) {
    return tagDataType == tagtype_int && dialogDataType == zozudez2_bit;
}

std::optional<PreviousChoiceLocation> FindPreviousChoice(const std::wstring& segment,
                                                         const std::wstring& baseName) {
    const std::uint32_t count = GetTagListCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        STTagListInfo2 list;
        // A list whose info cannot be read is skipped, just like a list of another segment.
        if (GetTagListInfo(i, &list) == 0 || list.segment != segment) continue;
        const std::uint32_t tagIndex = FindTag(i, baseName.c_str());
        // FindTag answers 0xFFFFFFFF when the list holds no such tag, and the search goes on to
        // the next list.
        if (tagIndex == 0xFFFFFFFFu) continue;
        PreviousChoiceLocation found{i, tagIndex, {}};
        // A tag that is found but cannot be read also moves the search on, so a later list of the
        // same segment can still match.
        if (GetTagIndexInfo(i, tagIndex, &found.tag) == 0) continue;
        return found;
    }
    return std::nullopt;
}

}  // namespace devodi2
