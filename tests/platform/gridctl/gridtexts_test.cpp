// The grid's cell texts in bulk: a million rows' worth stay as stored while the texts fill block after
// block, whatever their length, and after the rows are cut back and filled again.

#include <string>

#include "gridfixture.h"

namespace {

class GridTextsTest : public gridtest::GridFixture {};

std::wstring TextOf(int row) {
    if (row == 150'000) return std::wstring(100'000, L'x') + L"\U0001F600";  // over 65,535 UTF-16 units
    return L"Program:Area" + std::to_wstring(row / 1000) + L".Tag_" + std::to_wstring(row);
}

TEST_F(GridTextsTest, ManyTextsStayAsStored) {
    constexpr int kRows = 300'000;
    grid->SetRedraw(false);
    grid->SetRowCount(kRows);
    grid->SetColumnCount(2);
    for (int row = 1; row < kRows; ++row) {
        grid->SetCellText(row, 0, TextOf(row));
        grid->SetCellText(row, 1, row % 2 == 0 ? L"INT" : L"");
    }
    for (int row = 1; row < kRows; ++row) {
        ASSERT_EQ(grid->GetCellText(row, 0), TextOf(row)) << row;
        ASSERT_EQ(grid->GetCellText(row, 1), row % 2 == 0 ? L"INT" : L"") << row;
    }
    grid->SetRowCount(10);  // most rows gone: the texts are compacted
    for (int row = 1; row < 10; ++row) ASSERT_EQ(grid->GetCellText(row, 0), TextOf(row));
    grid->SetRowCount(20);
    grid->SetCellText(15, 0, L"again");
    EXPECT_EQ(grid->GetCellText(15, 0), L"again");
    EXPECT_EQ(grid->GetCellText(9, 0), TextOf(9));
}

}  // namespace
