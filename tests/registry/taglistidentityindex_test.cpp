// The identity index answers as FindTagList does: exact, case-sensitive, first match.

#include "registry/taglistidentityindex.h"

#include <gtest/gtest.h>

namespace {

using devodi2::TagListInfo;

// Sets only the three fields that the index and FindTagList match on: channel, segment and source
// path.
TagListInfo List(std::int32_t channel, std::wstring segment, std::wstring path) {
    TagListInfo list;
    list.channel = channel;
    list.segment = std::move(segment);
    list.sourcePath = std::move(path);
    return list;
}

TEST(TagListIdentityIndex, FindsWhatFindTagListFinds) {
    devodi2::TagListInfoTable table;
    table.Append(List(1, L"", L"/a.csv"));
    table.Append(List(1, L"2-5", L"/a.csv"));
    table.Append(List(2, L"", L"/a.csv"));
    table.Append(List(1, L"", L"/A.csv"));
    table.Append(List(1, L"", L"/a.csv"));  // same identity as the first: the first is found
    table.Append(List(1, L"", L""));
    const devodi2::TagListIdentityIndex index(table);
    // Each miss differs from a stored list in one field: channel 3, segment "2-6", the path's
    // case, or a trailing space.
    const std::tuple<std::int32_t, std::wstring, std::wstring> queries[] = {
        {1, L"", L"/a.csv"}, {1, L"2-5", L"/a.csv"}, {2, L"", L"/a.csv"}, {1, L"", L"/A.csv"},  {1, L"", L""},
        {3, L"", L"/a.csv"}, {1, L"2-6", L"/a.csv"}, {1, L"", L"/a.CSV"}, {1, L"", L"/a.csv "},
    };
    for (const auto& [channel, segment, path] : queries) {
        EXPECT_EQ(index.Find(channel, segment, path), table.FindTagList(channel, segment, path))
            << channel << " " << testing::PrintToString(segment) << " " << testing::PrintToString(path);
    }
    // Of two equal identities the earlier one is found, here index 0; a miss gives -1.
    EXPECT_EQ(index.Find(1, L"", L"/a.csv"), 0);
    EXPECT_EQ(index.Find(3, L"", L"/a.csv"), -1);
}

}  // namespace
