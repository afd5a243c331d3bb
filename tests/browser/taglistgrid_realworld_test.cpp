// Every real export of the corpus, loaded through the label service, fills the browser grid with
// rows that map back to their tags and elements. Skips when the corpus folder is absent.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "browser/arrayelementcursor.h"
#include "browser/taglistgrid.h"
#include "browser/tagrowtext.h"
#include "devodi2/devodi2.h"
#include "registry/taglistinfotable.h"
#include "support/dialogharness.h"
#include "support/testsupport.h"

namespace {

using devodi2::CTagListGrid;

// Collects every regular file below the corpus folder except .md files, sorted so they run in a
// fixed order. An unset or missing folder gives an empty list, and the test then skips.
std::vector<std::filesystem::path> CorpusFiles() {
    std::vector<std::filesystem::path> files;
    const auto root = testsupport::RealworldDir();
    if (root.empty() || !std::filesystem::exists(root)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && extension != ".md") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Builds the element text the grid is expected to show; for example, {2,5} gives "[2,5]".
std::wstring Bracketed(const std::vector<std::int32_t>& values) {
    std::wstring text = L"[";
    for (std::size_t i = 0; i < values.size(); ++i) text += (i > 0 ? L"," : L"") + std::to_wstring(values[i]);
    return text + L"]";
}

class TagListGridRealworldTest : public dialogharness::DialogTest {};

TEST_F(TagListGridRealworldTest, EveryRowMapsBackToItsTagAndElement) {
    const auto files = CorpusFiles();
    if (files.empty()) GTEST_SKIP() << "the real-world corpus (DEVODI2_REALWORLD_DIR) is absent";
    int filled = 0;
    std::int64_t rows = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        // The table is cleared for each file, so list 0 is always this file's list.
        devodi2::ClearTagListInfoTable();
        devodi2::TagListInfo list;
        list.name = L"Corpus";
        list.channel = 1;
        list.segment = L"2-5";
        list.sourcePath = file.wstring();
        devodi2::GetTagListInfoTable().Append(list);
        // UpdateTags reads the source into list 0. A file that gives nothing, or no tags, is
        // passed over and not counted as filled.
        if (devodi2::UpdateTags(0) == 0 || devodi2::GetTagCount(0) == 0) continue;
        ++filled;

        QWidget dialog;
        CTagListGrid grid;
        ASSERT_TRUE(grid.Create(QRect(0, 0, 600, 400), &dialog));
        std::set<int> codes;
        std::vector<STTagInfo2> tags(devodi2::GetTagCount(0));
        // The count starts at 1 for the heading row.
        std::int64_t expectedRows = 1;
        for (std::uint32_t t = 0; t < tags.size(); ++t) {
            ASSERT_EQ(devodi2::GetTagIndexInfo(0, t, &tags[t]), 1);
            const STTagInfo2& tag = tags[t];
            codes.insert(tag.dataType);
            const std::int64_t total = devodi2::ArrayElementCursor(tag.dimensions).total;
            // A tag of up to 65535 elements adds its own row plus one row per element. A larger
            // one adds three rows: its node, its first element and its last. For example, 70000
            // elements add 3 rows and 65535 add 65536.
            expectedRows += total <= 65535 ? total + 1 : 3;
        }
        // Every type code found in the file is accepted, so the filter hides no tag.
        for (const int code : codes) grid.AddAcceptedType(code);
        grid.SetUpColumns();
        grid.ResetToHeading();
        grid.FillTagRows(0);

        gridctl::GridControl& control = grid.Grid();
        ASSERT_EQ(control.GetRowCount(), expectedRows);
        rows += expectedRows;
        // filledRows lists every row but the heading.
        ASSERT_EQ(grid.filledRows.size(), static_cast<std::size_t>(expectedRows - 1));
        // The heading row's height is taken as the standard height of one line.
        const int standard = control.GetRowHeight(0);
        std::wstring nodeName;
        for (const std::int32_t row : grid.filledRows) {
            const std::int64_t data = control.GetRowData(row);
            if (control.GetOutlineNode(row)) {
                // A tag's own row: an array's node (data -1) or a scalar tag (its reference).
                nodeName = control.GetCellText(row, 0);
                ASSERT_EQ(nodeName.rfind(L"2-5::", 0), 0u) << row;
                const std::wstring comment = control.GetCellText(row, 2);
                // A tag's own row is as many standard heights tall as its comment has lines.
                ASSERT_EQ(control.GetRowHeight(row), standard * devodi2::CommentLineCount(comment)) << row;
                if (data != -1) {
                    // A row's data indexes rowRefs, which gives the tag and element behind that
                    // row.
                    const devodi2::TagRowRef ref = grid.rowRefs.at(static_cast<std::size_t>(data));
                    const STTagInfo2& tag = tags.at(static_cast<std::size_t>(ref.tagIndex));
                    ASSERT_EQ(nodeName, L"2-5::" + tag.name);
                    ASSERT_EQ(comment, tag.comment);
                    ASSERT_EQ(control.GetCellText(row, 1),
                              devodi2::FormatTypeText(tag.dataType, tag.dimensions));
                }
                // Only element rows go on to the checks below.
                continue;
            }
            // An element row, hidden under its collapsed node.
            ASSERT_NE(data, -1) << row;
            const devodi2::TagRowRef ref = grid.rowRefs.at(static_cast<std::size_t>(data));
            const STTagInfo2& tag = tags.at(static_cast<std::size_t>(ref.tagIndex));
            ASSERT_EQ(nodeName, L"2-5::" + tag.name) << row;
            // The element index is turned into subscripts and back again, and both directions must
            // agree for every element shown.
            const std::vector<std::int32_t> subscripts =
                devodi2::SubscriptsFromElement(tag.dimensions, ref.elementIndex);
            ASSERT_EQ(control.GetCellText(row, 0), Bracketed(subscripts)) << row;
            ASSERT_EQ(devodi2::ElementFromSubscripts(tag.dimensions, subscripts), ref.elementIndex) << row;
            ASSERT_EQ(control.GetCellText(row, 1), devodi2::TypeWord(tag.dataType)) << row;
            // Element rows start hidden because their node is collapsed.
            ASSERT_TRUE(control.IsRowHidden(row)) << row;
        }
        // The last tag is found by its name.
        EXPECT_EQ(grid.FindText(0, (L"2-5::" + tags.back().name).substr(0, 120).c_str()), 1);
    }
    devodi2::ClearTagListInfoTable();
    EXPECT_GT(filled, 0);
    // The total row count is recorded as a property in the test report.
    RecordProperty("rows", std::to_string(rows));
}

}  // namespace
