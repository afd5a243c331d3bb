#pragma once

// The large tables the tag data benchmarks write and read: 8 lists of tags like a plant's.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/generatedlist.h"
#include "devodi2/devodi2.h"
#include "registry/taglistinfotable.h"

namespace benchsupport {

// Text that reads like a tag's, padded to the length.
inline std::wstring Padded(std::wstring text, std::size_t length) {
    static const wchar_t filler[] = L"_Feedback_Value_Motor_Valve_Setpoint_Alarm_Limit";
    for (std::size_t i = 0; text.size() < length; ++i)
        text += filler[i % (sizeof(filler) / sizeof(wchar_t) - 1)];
    return text;
}

inline std::vector<std::int32_t> DimensionsOf(int t) {
    if (t % 10 != 0) return {};
    switch (t / 10 % 3) {
        case 0:
            return {8};
        case 1:
            return {4, 6};
        default:
            return {2, 3, 4};
    }
}

// Fills the process-wide table with lists of generated tags. Every tenth tag is an array. "distinct":
// names and comments of 50 to 70 characters, none repeated; "shared" (sharedComments): names of about
// 50 characters, comments of about 47 that repeat in every list (the file pools them, the table may not).
inline void FillGeneratedTable(bool sharedComments, int lists, int tagsPerList) {
    devodi2::TagListInfoTable& table = devodi2::GetTagListInfoTable();
    table.Clear();
    const std::int32_t types[] = {34, 150, 151, 152, 512, 1234};
    for (int l = 0; l < lists; ++l) {
        devodi2::TagListInfo list = benchsupport::GeneratedList(l);
        for (int t = 0; t < tagsPerList; ++t) {
            devodi2::TagInfo tag;
            tag.dataType = types[t % 6];
            tag.dimensions = DimensionsOf(t);
            const std::wstring scope =
                L"Program:Cell_" + std::to_wstring(l) + L"_" + std::to_wstring(t / 1000);
            if (sharedComments) {
                tag.name = Padded(scope + L".Motor_" + std::to_wstring(t), 50);
                tag.comment = Padded(L"Motor " + std::to_wstring(t) + L" drive", 47);
            } else {
                tag.name = Padded(scope + L".Drive_" + std::to_wstring(t), 50 + (t * 7 + l) % 21);
                tag.comment = Padded(L"Line " + std::to_wstring(l) + L" motor " + std::to_wstring(t) + L" ",
                                     50 + (t * 11 + l) % 21);
            }
            list.tags.push_back(std::move(tag));
        }
        table.Append(std::move(list));
    }
}

// The same table written to the file; the process-wide table is left empty.
inline void WriteGeneratedTable(bool sharedComments, int lists, int tagsPerList, const std::wstring& path) {
    FillGeneratedTable(sharedComments, lists, tagsPerList);
    if (devodi2::TagDataFileWriteW(path.c_str()) != 1) std::fprintf(stderr, "cannot write the table\n");
    devodi2::ClearTagListInfoTable();
}

}  // namespace benchsupport
