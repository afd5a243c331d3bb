/*
 * Checks CTagDataReader as a little-endian cursor over a byte image. ReadUInt builds values lowest
 * byte first, and reads zeros past the end without moving the position. OpenSection reads a 32-bit
 * offset and returns a separate cursor. LoadStringTable fills the reader's string list from such a
 * cursor, and LoadFromFile fills the image from disk, with a status on failure. A test therefore
 * opens a section from the main reader and passes that cursor back to the main reader's
 * LoadStringTable.
 */
#include "tagfile/tagdatareader.h"

#include <gtest/gtest.h>

#include "support/testsupport.h"
#include "tagfile/tagdatatestdata.h"

namespace {

using devodi2::CTagDataReader;
using tagfiletest::Hex;
using tagfiletest::ImageBuilder;

TEST(TagDataReader, ReadUIntAssemblesLeastSignificantByteFirst) {
    // Nine bytes hold two 2-byte fields, one 4-byte field and a final byte, so once each is read
    // the position ends at 9.
    CTagDataReader reader(Hex("54 4D 03 00 EF CD AB 78 97"));
    // The bytes 54 4D are read low byte first, giving 0x4D54 rather than 0x544D.
    EXPECT_EQ(reader.ReadUInt(2), 0x4D54u);
    EXPECT_EQ(reader.ReadUInt(2), 3u);
    EXPECT_EQ(reader.ReadUInt(4), 0x78ABCDEFu);
    EXPECT_EQ(reader.ReadUInt(1), 0x97u);
    EXPECT_EQ(reader.Position(), 9u);
}

TEST(TagDataReader, BytesPastTheEndReadAsZeroAndThePositionStays) {
    CTagDataReader reader(Hex("11 22 33"));
    reader.ReadUInt(1);
    // Only two of the four requested bytes remain; the missing high bytes count as zero, so 22 33
    // gives 0x3322 and the position stops at 3 rather than running past the end.
    EXPECT_EQ(reader.ReadUInt(4), 0x3322u);
    EXPECT_EQ(reader.Position(), 3u);
    EXPECT_EQ(reader.ReadUInt(4), 0u);
    EXPECT_EQ(reader.Position(), 3u);
    EXPECT_EQ(reader.Remaining(), 0u);
}

TEST(TagDataReader, OpenSectionGivesNoCursorForOffsetZeroAndACursorAtTheOffsetOtherwise) {
    // Three 32-bit offsets sit at 0, 4 and 8, with a 2-byte value at 12; each OpenSection call
    // consumes one offset from the main reader.
    CTagDataReader reader(ImageBuilder().U32(0).U32(12).U32(1000).U16(0xABCD).Get());
    // Offset 0 means no section and gives null, yet the main reader still moves past those four
    // bytes, which is why its position ends at 12 after three calls.
    EXPECT_EQ(reader.OpenSection(), nullptr);
    const auto inside = reader.OpenSection();
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->Position(), 12u);
    EXPECT_EQ(inside->ReadUInt(2), 0xABCDu);
    const auto beyond = reader.OpenSection();  // past the end: a cursor that reads zeros
    ASSERT_NE(beyond, nullptr);
    EXPECT_EQ(beyond->Remaining(), 0u);
    EXPECT_EQ(beyond->ReadUInt(4), 0u);
    EXPECT_EQ(reader.Position(), 12u) << "section cursors move on their own";
}

TEST(TagDataReader, StringTableStopsAtTheFirstZeroLengthAndJoinsPairs) {
    // The offset 4 points just past itself; entries follow as a unit count and then the units, and
    // the zero count after the third entry ends the table, so the last entry is never loaded.
    CTagDataReader main(ImageBuilder()
                            .U32(4)  // the string section starts right after this offset
                            .Entry(u"Tags")
                            .Entry(u"\xD83D\xDE00!")
                            .Entry(u"\xDC00x")  // unpaired low surrogate
                            .U16(0)
                            .Entry(u"after the end")
                            .Get());
    const auto section = main.OpenSection();
    ASSERT_NE(section, nullptr);
    main.LoadStringTable(*section);
    ASSERT_EQ(main.StringCount(), 3u);
    EXPECT_EQ(main.GetString(0), L"Tags");
    // A high surrogate followed by a low one is joined into a single character.
    EXPECT_EQ(main.GetString(1), L"\U0001F600!");
    // A low surrogate with no high one before it is kept as the single unit 0xDC00.
    EXPECT_EQ(main.GetString(2), (std::wstring{wchar_t(0xDC00), L'x'}));
    // Any index at or past StringCount, up to 0xFFFFFFFF, gives an empty string instead of
    // failing.
    EXPECT_EQ(main.GetString(3), L"");
    EXPECT_EQ(main.GetString(0xFFFFFFFF), L"");
}

TEST(TagDataReader, AnEntryCutShortIsCompletedWithZeroUnits) {
    // The entry claims 4 units, but only 'a' and one byte of a second unit follow.
    CTagDataReader main(ImageBuilder().U32(4).U16(4).U16('a').U8('b').Get());
    const auto section = main.OpenSection();
    main.LoadStringTable(*section);
    ASSERT_EQ(main.StringCount(), 1u);
    // The two units with no bytes at all become zeros, so the string keeps the four units its
    // length field claimed.
    EXPECT_EQ(main.GetString(0), std::wstring(L"ab\0\0", 4))
        << "a unit missing its high byte keeps its low byte";
}

TEST(TagDataReader, LoadFromFileReadsTheWholeFileInChunks) {
    testsupport::TempDir dir;
    // Each byte is its index times 7, truncated to 8 bits, so any byte can be checked from its
    // position alone.
    std::string content(5000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
    content[0] = 'T';
    content[1] = 'M';
    const auto path = dir.Write("big.dat", content);
    CTagDataReader reader;
    ASSERT_TRUE(reader.LoadFromFile(path.wstring()));
    EXPECT_EQ(reader.Remaining(), 5000u);
    // Skipping four bytes makes the next read byte 4, whose value is 4 * 7 = 28.
    reader.ReadUInt(4);
    EXPECT_EQ(reader.ReadUInt(1), static_cast<std::uint8_t>(4 * 7));
}

TEST(TagDataReader, LoadFromFileTellsAMissingFileFromAFolder) {
    testsupport::TempDir dir;
    CTagDataReader reader;
    // A missing path and an existing folder give different statuses, and neither failure leaves
    // bytes behind to read.
    EXPECT_EQ(reader.LoadFromFile((dir.Path() / "missing.dat").wstring()).status,
              fileapi::whole_file_cannot_open);
    EXPECT_EQ(reader.LoadFromFile(dir.Path().wstring()).status, fileapi::whole_file_folder);
    EXPECT_EQ(reader.Remaining(), 0u);
}

}  // namespace
