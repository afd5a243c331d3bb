/*
 * Tests of CTagDataBuffer as a growable byte image: little-endian integer writes, in-place
 * patches, reserved four-byte slots whose child sections are appended on commit with their offset
 * written into the slot, and appending one buffer to another. Expected bytes are written as hex
 * text and turned into bytes by tagfiletest::Hex.
 */
#include "tagfile/tagdatabuffer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tagfile/tagdatatestdata.h"

namespace {

using devodi2::CTagDataBuffer;
using tagfiletest::Bytes;
using tagfiletest::Hex;
using testing::ElementsAreArray;

// Copies the bytes into a Bytes vector so the gmock matchers can compare them.
Bytes BytesOf(const CTagDataBuffer& buffer) {
    return {buffer.Bytes().begin(), buffer.Bytes().end()};
}

struct WriteCase {
    const char* label;
    unsigned width;
    std::uint32_t value;
    const char* bytes;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.label;
}

class WriteUIntTest : public testing::TestWithParam<WriteCase> {};

TEST_P(WriteUIntTest, AppendsLeastSignificantByteFirstAndDropsHigherBits) {
    CTagDataBuffer buffer;
    // The leading 0xAA shows that the value is appended after what is there, never written over
    // it.
    buffer.WriteUInt(1, 0xAA);
    buffer.WriteUInt(GetParam().width, GetParam().value);
    Bytes expected = Hex("AA");
    const Bytes value = Hex(GetParam().bytes);
    expected.insert(expected.end(), value.begin(), value.end());
    EXPECT_THAT(BytesOf(buffer), ElementsAreArray(expected));
}

// A width keeps that many low bytes, lowest first: width 2 with 0xFFFF0097 stores 97 then 00, and
// width 0 appends nothing.
INSTANTIATE_TEST_SUITE_P(
    Widths, WriteUIntTest,
    testing::Values(WriteCase{"byte", 1, 0x01, "01"}, WriteCase{"byte_cut", 1, 0x1234, "34"},
                    WriteCase{"word", 2, 0x4D54, "54 4D"}, WriteCase{"word_cut", 2, 0xFFFF0097, "97 00"},
                    WriteCase{"dword", 4, 0x01D23456, "56 34 D2 01"}, WriteCase{"none", 0, 0x12345678, ""}),
    tagfiletest::CaseLabel());

struct PatchCase {
    const char* label;
    std::size_t offset;
    unsigned width;
    const char* expected;
};

void PrintTo(const PatchCase& c, std::ostream* os) {
    *os << c.label;
}

class PatchUIntTest : public testing::TestWithParam<PatchCase> {};

TEST_P(PatchUIntTest, OverwritesOnlyWithinTheBytes) {
    CTagDataBuffer buffer;
    // Six zero bytes, so a patch can land only within offsets 0 through 5.
    buffer.WriteUInt(4, 0);
    buffer.WriteUInt(2, 0);
    buffer.PatchUInt(GetParam().offset, GetParam().width, 0xA1B2C3D4);
    EXPECT_THAT(BytesOf(buffer), ElementsAreArray(Hex(GetParam().expected)));
}

// A patch writes only when offset plus width is at most 6: "one_past_end" (3 + 4 = 7) and "at_end"
// (6 + 1 = 7) change no byte at all, not even the part that would fit.
INSTANTIATE_TEST_SUITE_P(Bounds, PatchUIntTest,
                         testing::Values(PatchCase{"start", 0, 4, "D4 C3 B2 A1 00 00"},
                                         PatchCase{"last_two", 4, 2, "00 00 00 00 D4 C3"},
                                         PatchCase{"one_past_end", 3, 4, "00 00 00 00 00 00"},
                                         PatchCase{"at_end", 6, 1, "00 00 00 00 00 00"},
                                         PatchCase{"far_beyond", 1000, 4, "00 00 00 00 00 00"},
                                         PatchCase{"width_zero", 0, 0, "00 00 00 00 00 00"}),
                         tagfiletest::CaseLabel());

TEST(TagDataBuffer, CommittedSectionsLandAfterEachOtherWithTheirPositionsInTheSlots) {
    CTagDataBuffer image;
    image.WriteUInt(2, 0xBEEF);
    // Each reservation appends a zeroed four-byte slot and returns a child buffer; here the slots
    // sit at offsets 2 and 6, making the image 10 bytes long.
    CTagDataBuffer* first = image.ReserveSection();
    CTagDataBuffer* second = image.ReserveSection();
    EXPECT_THAT(BytesOf(image), ElementsAreArray(Hex("EF BE 00 00 00 00 00 00 00 00")));
    second->WriteUInt(1, 0x22);
    first->WriteUInt(2, 0x1111);
    // Commit order, not reservation order, sets placement: first's two bytes land at 10 (0x0A),
    // then second's byte at 12 (0x0C).
    image.CommitSection(first);
    image.CommitSection(second);
    EXPECT_THAT(BytesOf(image), ElementsAreArray(Hex("EF BE 0A 00 00 00 0C 00 00 00 11 11 22")));
}

TEST(TagDataBuffer, SectionWithoutBytesKeepsZeroAndTakesNoRoom) {
    CTagDataBuffer image;
    CTagDataBuffer* empty = image.ReserveSection();
    CTagDataBuffer* full = image.ReserveSection();
    full->WriteUInt(1, 7);
    // The empty section appends nothing and its slot stays 0; full lands at 8, right after the two
    // slots.
    image.CommitSection(empty);
    image.CommitSection(full);
    EXPECT_THAT(BytesOf(image), ElementsAreArray(Hex("00 00 00 00 08 00 00 00 07")));
}

TEST(TagDataBuffer, NestedSectionsPatchRelativeToTheirParentAndUncommittedGrandchildrenAreDropped) {
    CTagDataBuffer image;
    CTagDataBuffer* child = image.ReserveSection();
    CTagDataBuffer* grandchild = child->ReserveSection();
    child->ReserveSection();  // never committed
    grandchild->WriteUInt(1, 0x33);
    child->CommitSection(grandchild);
    image.CommitSection(child);
    // The grandchild's slot holds 8, its offset inside child (it is at 12 inside image); child's
    // second slot keeps its zeros; child itself lands at 4.
    EXPECT_THAT(BytesOf(image), ElementsAreArray(Hex("04 00 00 00 08 00 00 00 00 00 00 00 33")));
}

TEST(TagDataBuffer, CommittingABufferThatIsNotAReservedChildChangesNothing) {
    CTagDataBuffer image;
    image.WriteUInt(4, 0);
    CTagDataBuffer stranger;
    stranger.WriteUInt(1, 9);
    image.CommitSection(&stranger);
    EXPECT_THAT(BytesOf(image), ElementsAreArray(Hex("00 00 00 00")));
    // The stranger is neither moved nor emptied.
    EXPECT_EQ(stranger.Length(), 1u);
}

TEST(TagDataBuffer, AppendBufferCopiesAllBytesAlsoOfItself) {
    CTagDataBuffer a;
    CTagDataBuffer b;
    a.WriteUInt(1, 1);
    b.WriteUInt(2, 0x0302);
    a.AppendBuffer(b);
    // Appending a to itself copies its three bytes once, as they were before the call.
    a.AppendBuffer(a);
    EXPECT_THAT(BytesOf(a), ElementsAreArray(Hex("01 02 03 01 02 03")));
}

}  // namespace
