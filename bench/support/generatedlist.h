#pragma once

// The list records of the generated tables the tag data benchmarks read and write: list l has its
// own name, source file and segment, channels 1 to 4 in turn, and a source time of its own.

#include <cstdint>
#include <string>

#include "registry/taglistinfo.h"

namespace benchsupport {

inline devodi2::TagListInfo GeneratedList(int l) {
    devodi2::TagListInfo list;
    list.name = L"Line " + std::to_wstring(l);
    list.sourcePath = L"/projects/plant/plc" + std::to_wstring(l) + L".L5X";
    list.segment = L"2-" + std::to_wstring(l + 1);
    list.channel = l % 4 + 1;
    list.sourceTime = 0x01D2345678ABCDEFull + static_cast<std::uint64_t>(l);
    return list;
}

}  // namespace benchsupport
