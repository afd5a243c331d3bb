/*
 * Tests the plain conversions between the dialog's stored choice and its parsed form.
 * ChoiceFromInfo splits a tag name into a base name and subscripts and keeps the low 16 bits of
 * the bit number as a signed value. WriteChoiceToInfo and FormatTagName write them back, and
 * TakesBitNumber tells when a bit field applies. FindPreviousChoice looks a segment and name up in
 * the shared tag list table, which the fixture clears before and after each test.
 */
#include "browser/tagdialogchoice.h"

#include <gtest/gtest.h>

#include "registry/taglistinfotable.h"

namespace {

using namespace devodi2;

TEST(ChoiceFromInfo, ParsesTheNameAndKeepsTheLowBitsOfTheBitNumber) {
    const auto choice = ChoiceFromInfo({L"2-5", L"Speeds [2, 5]", 3});
    EXPECT_EQ(choice, (TagDialogChoice{L"2-5", L"Speeds", {2, 5}, 3}));

    EXPECT_EQ(ChoiceFromInfo({L"", L"Motor1", -1}).bitResult, -1);
    // 0x1FFFF keeps 0xFFFF, which read as a signed 16-bit value is -1. 0x10014 keeps 0x0014, which
    // is 20.
    EXPECT_EQ(ChoiceFromInfo({L"", L"Motor1", 0x1FFFF}).bitResult, -1);  // low 16 bits 0xFFFF
    EXPECT_EQ(ChoiceFromInfo({L"", L"Motor1", 0x10014}).bitResult, 20);
    EXPECT_EQ(ChoiceFromInfo({L"", L"Motor1", 20}).bitResult, 20);
}

TEST(ChoiceFromInfo, ANameThatDoesNotParseLeavesNoName) {
    // A space inside the name does not parse, so the base name and subscripts stay empty while the
    // segment and bit are still copied.
    const auto choice = ChoiceFromInfo({L"2-5", L"Motor 1", 4});
    EXPECT_TRUE(choice.baseName.empty());
    EXPECT_TRUE(choice.subscripts.empty());
    EXPECT_EQ(choice.segment, L"2-5");
    EXPECT_EQ(choice.bitResult, 4);
}

TEST(WriteChoiceToInfo, FormatsSubscriptsAndSignExtendsTheBit) {
    STTagDialogInfo info{L"old", L"old", 7};
    // Subscripts are written comma-separated with no spaces, even though the parser above accepts
    // "[2, 5]" with a space.
    WriteChoiceToInfo({L"2-5", L"Speeds", {0, 0}, -1}, info);
    EXPECT_EQ(info.segment, L"2-5");
    EXPECT_EQ(info.tagName, L"Speeds[0,0]");
    EXPECT_EQ(info.bitNumber, -1);

    WriteChoiceToInfo({L"", L"Motor1", {}, 12}, info);
    EXPECT_EQ(info.tagName, L"Motor1");
    EXPECT_EQ(info.bitNumber, 12);

    // Negative and large subscripts are written as plain decimals.
    EXPECT_EQ(FormatTagName(L"A", {-1, 70000}), L"A[-1,70000]");
}

TEST(TakesBitNumber, OnlyAnIntTagPickedForABit) {
    EXPECT_TRUE(TakesBitNumber(tagtype_int, zozudez2_bit));
    EXPECT_FALSE(TakesBitNumber(tagtype_bool, zozudez2_bit));
    EXPECT_FALSE(TakesBitNumber(tagtype_int, zozudez2_word));
    EXPECT_FALSE(TakesBitNumber(tagtype_dint, zozudez2_dword));
    EXPECT_FALSE(TakesBitNumber(tagtype_int, zozudez2_string));
}

class FindPreviousChoiceTest : public ::testing::Test {
protected:
    void SetUp() override { GetTagListInfoTable().Clear(); }
    void TearDown() override { GetTagListInfoTable().Clear(); }

    static void AddList(int channel, std::wstring segment, std::vector<std::wstring> names) {
        TagListInfo list;
        // Naming each list from the table's count keeps the list names distinct.
        list.name = L"list " + std::to_wstring(GetTagListInfoTable().Count());
        list.channel = channel;
        list.segment = std::move(segment);
        // Every tag is an INT array [4,8], so the found tag's dimensions can be checked against
        // the table.
        for (auto& name : names) list.tags.push_back({std::move(name), tagtype_int, {4, 8}, L""});
        GetTagListInfoTable().Append(std::move(list));
    }
};

TEST_F(FindPreviousChoiceTest, FirstListWithTheSegmentAndTheName) {
    AddList(1, L"2-5", {L"Other"});
    // Segments compare as exact strings, so both "2-05" and "2-5 " with a trailing space differ
    // from "2-5".
    AddList(1, L"2-05", {L"Speeds"});  // another spelling of the route is another segment
    AddList(1, L"2-5 ", {L"Speeds"});  //
    AddList(1, L"2-5", {L"A", L"Speeds"});
    AddList(1, L"2-5", {L"Speeds"});

    const auto found = FindPreviousChoice(L"2-5", L"Speeds");
    ASSERT_TRUE(found);
    // Lists 0 to 2 do not match, so list 3 is found before list 4. Speeds is its second tag, index
    // 1.
    EXPECT_EQ(found->listIndex, 3u);
    EXPECT_EQ(found->tagIndex, 1u);
    EXPECT_EQ(found->tag.name, L"Speeds");
    EXPECT_EQ(found->tag.dimensions, (std::vector<std::int32_t>{4, 8}));

    EXPECT_FALSE(FindPreviousChoice(L"2-5", L"speeds"));  // names compare exactly too
    // An empty segment or an empty name finds nothing here, because no list has that segment or
    // that tag name.
    EXPECT_FALSE(FindPreviousChoice(L"", L"Speeds"));
    EXPECT_FALSE(FindPreviousChoice(L"2-5", L""));
}

TEST_F(FindPreviousChoiceTest, TheChannelIsNotCompared) {
    AddList(2, L"", {L"Motor1"});
    // Both lists match by segment and name; list 0 is on channel 2, so finding it shows the
    // channel plays no part.
    AddList(1, L"", {L"Motor1"});
    const auto found = FindPreviousChoice(L"", L"Motor1");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->listIndex, 0u);
}

}  // namespace
