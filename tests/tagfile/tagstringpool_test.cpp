/*
 * Checks CTagStringPool, which gives each distinct non-empty text an index in order of first use.
 * Each index is filed in one of 1021 buckets chosen by HashBucket over the text's UTF-16 code
 * units. Parameterized cases cover the hash, interning, lookup, and the cut of long texts to the
 * 65535 units a length field holds. The last test feeds InternStored the stored form from
 * AppendTagText and checks that it reaches the same indices, entries and buckets as Intern on the
 * wide text, whichever is called first.
 */
#include "tagfile/tagstringpool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tagfile/tagdatatestdata.h"

#include "platform/text/tagtext.h"
#include "tagfile/tagdataformat.h"

namespace {

using devodi2::CTagStringPool;
using devodi2::tagdata::kEmptyText;
using testing::ElementsAre;

// One hash expectation; label names the generated test through CaseLabel and PrintTo.
struct HashCase {
    const char* label;
    std::u16string units;
    std::uint32_t bucket;
};

// gtest prints this label for a failing parameter instead of the raw bytes of the struct.
void PrintTo(const HashCase& c, std::ostream* os) {
    *os << c.label;
}

class HashBucketTest : public testing::TestWithParam<HashCase> {};

TEST_P(HashBucketTest, RunsOverTheUtf16CodeUnits) {
    EXPECT_EQ(CTagStringPool::HashBucket(GetParam().units), GetParam().bucket);
}

// The empty text hashes to 0, and a single unit below 1021 hashes to its own value, as A does at
// 65.
INSTANTIATE_TEST_SUITE_P(
    Texts, HashBucketTest,
    testing::Values(HashCase{"abc", u"abc", 402},  // (97*137 + 98)*137 + 99 = 1834118; mod 1021 = 402
                    HashCase{"empty", u"", 0}, HashCase{"one_unit", u"A", 65},
                    HashCase{"surrogate_pair", u"\xD83D\xDE00", 598}),  // (0xD83D*137 + 0xDE00) mod 1021
    tagfiletest::CaseLabel());

// Forty steps of h*137 + 0xFFFF overflow 32 bits many times; the expected value uses the same
// unsigned wraparound, so the pool must keep its hash in 32 bits.
TEST(HashBucket, WrapsLikeUnsigned32BitArithmetic) {
    std::uint32_t h = 0;
    for (int i = 0; i < 40; ++i) h = h * 137u + 0xFFFFu;
    EXPECT_EQ(CTagStringPool::HashBucket(std::u16string(40, u'\xFFFF')), h % 1021);
}

// Buckets 0 and 1020 are the first and last of kBucketCount.
TEST(TagStringPool, HasAll1021BucketsEmptyFromTheStart) {
    CTagStringPool pool;
    EXPECT_EQ(CTagStringPool::kBucketCount, 1021u);
    EXPECT_TRUE(pool.Bucket(0).empty());
    EXPECT_TRUE(pool.Bucket(1020).empty());
    EXPECT_EQ(pool.Count(), 0u);
}

struct InternCase {
    const char* label;
    std::vector<std::wstring> texts;      // interned in this order
    std::vector<std::uint32_t> indices;   // what each Intern returns
    std::vector<std::u16string> entries;  // the pool afterwards
};

void PrintTo(const InternCase& c, std::ostream* os) {
    *os << c.label;
}

class InternTest : public testing::TestWithParam<InternCase> {};

TEST_P(InternTest, GivesEachDistinctNonEmptyTextOneIndexInOrderOfFirstUse) {
    CTagStringPool pool;
    std::vector<std::uint32_t> indices;
    for (const auto& text : GetParam().texts) indices.push_back(pool.Intern(text.c_str()));
    EXPECT_EQ(indices, GetParam().indices);
    EXPECT_EQ(pool.Entries(), GetParam().entries);
}

// This short alias keeps the index lists readable; kEmptyText is what Intern returns for an empty
// text, and it never names a pool entry.
const std::uint32_t E = kEmptyText;

// The wide text is read as a C string, so L"ab\0cd" pools as "ab"; case is significant, characters
// above U+FFFF become a surrogate pair, and a lone surrogate stays one unit.
INSTANTIATE_TEST_SUITE_P(
    Texts, InternTest,
    testing::Values(InternCase{"empty_never_pooled", {L"", L"", L"x", L""}, {E, E, 0, E}, {u"x"}},
                    InternCase{"shared_text_stored_once",
                               {L"a.csv", L"Motor", L"a.csv"},
                               {0, 1, 0},
                               {u"a.csv", u"Motor"}},
                    InternCase{"case_different_twice",
                               {L"Motor", L"motor", L"MOTOR"},
                               {0, 1, 2},
                               {u"Motor", u"motor", u"MOTOR"}},
                    InternCase{"cut_at_first_zero", {std::wstring(L"ab\0cd", 5), L"ab"}, {0, 0}, {u"ab"}},
                    InternCase{"above_ffff_as_surrogate_pair", {L"\U0001F600x"}, {0}, {u"\xD83D\xDE00x"}},
                    InternCase{"lone_surrogate_kept",
                               {std::wstring{wchar_t(0xDC00), L'a'}},
                               {0},
                               {u"\xDC00"
                                u"a"}}),
    tagfiletest::CaseLabel());

// A null pointer is treated as the empty text: kEmptyText, and no entry is added.
TEST(TagStringPool, NullTextIsTheEmptyText) {
    CTagStringPool pool;
    EXPECT_EQ(pool.Intern(nullptr), kEmptyText);
    EXPECT_EQ(pool.Count(), 0u);
}

TEST(TagStringPool, CollidingTextsAreSeparateEntriesInOneBucketInOrderOfFirstUse) {
    // One code unit hashes to itself, so A (65) and U+043E (65 + 1021) share bucket 65.
    CTagStringPool pool;
    // Interned first, U+043E (1086 = 65 + 1021) takes index 0 and A takes index 1; repeats return
    // the earlier index, and the shared bucket lists both in that order.
    EXPECT_EQ(pool.Intern(L"\u043E"), 0u);
    EXPECT_EQ(pool.Intern(L"A"), 1u);
    EXPECT_EQ(pool.Intern(L"A"), 1u);
    EXPECT_EQ(pool.Intern(L"\u043E"), 0u);
    EXPECT_THAT(pool.Bucket(65), ElementsAre(0u, 1u));
}

// Buckets 402 and 598 are the values worked out in the hash cases for these texts.
TEST(TagStringPool, EachEntryIsInTheBucketOfItsHash) {
    CTagStringPool pool;
    pool.Intern(L"abc");
    pool.Intern(L"\U0001F600");
    EXPECT_THAT(pool.Bucket(402), ElementsAre(0u));
    EXPECT_THAT(pool.Bucket(598), ElementsAre(1u));
}

// Index 1 is past the single entry and kEmptyText is never an entry, so both give nullopt.
TEST(TagStringPool, GetStringGivesNothingForTheEmptyIndexAndBeyondTheEntries) {
    CTagStringPool pool;
    pool.Intern(L"x");
    EXPECT_EQ(pool.GetString(0), u"x");
    EXPECT_EQ(pool.GetString(1), std::nullopt);
    EXPECT_EQ(pool.GetString(kEmptyText), std::nullopt);
}

struct LongTextCase {
    const char* label;
    std::wstring text;
    std::size_t pooledUnits;
};

void PrintTo(const LongTextCase& c, std::ostream* os) {
    *os << c.label;
}

class LongTextTest : public testing::TestWithParam<LongTextCase> {};

// After Intern the entry holds at most 65535 units and never ends in a high surrogate.
TEST_P(LongTextTest, IsCutToWhatALengthFieldCanHoldWithoutSplittingAPair) {
    CTagStringPool pool;
    const std::uint32_t index = pool.Intern(GetParam().text.c_str());
    ASSERT_EQ(index, 0u);
    const std::u16string entry = pool.Entries().at(0);
    EXPECT_EQ(entry.size(), GetParam().pooledUnits);
    EXPECT_FALSE(entry.back() >= 0xD800 && entry.back() <= 0xDBFF) << "a pair was split";
    // A second text with the same beginning pools onto the cut entry.
    std::wstring longer = GetParam().text + L"zzz";
    // The longer text is cut at the same place, so it equals the stored entry and gets the same
    // index instead of a new one.
    EXPECT_EQ(pool.Intern(longer.c_str()), index);
}

// In pair_before_the_cut, 65533 + 2 units = 65535 exactly, so only the trailing b is dropped.
INSTANTIATE_TEST_SUITE_P(
    Lengths, LongTextTest,
    testing::Values(LongTextCase{"exactly_65535", std::wstring(65535, L'a'), 65535},
                    LongTextCase{"longer", std::wstring(70000, L'a'), 65535},
                    // The pair would occupy units 65534 and 65535: the cut falls before it.
                    LongTextCase{"pair_across_the_cut", std::wstring(65534, L'a') + L"\U0001F600", 65534},
                    // The pair fits in units 65533 and 65534.
                    LongTextCase{"pair_before_the_cut", std::wstring(65533, L'a') + L"\U0001F600b", 65535}),
    tagfiletest::CaseLabel());

// Texts as a tag list stores them pool exactly as their wide form does: same indices, same entries,
// same buckets, whichever form comes first. The ASCII ones are pooled without conversion; the
// others (and ASCII too long for an entry) through UTF-16, where forms that differ as stored but not
// as UTF-16 meet.
TEST(TagStringPool, StoredTextsPoolAsTheirWideForm) {
    // The texts mix ASCII, an embedded zero, non-ASCII BMP text with a newline, surrogate pairs, a
    // value past U+10FFFF, texts over the 65535-unit limit, the empty text and repeats.
    const std::vector<std::wstring> texts = {
        L"Program:Main.Motor_1",
        L"Motor 1 drive",
        L"Program:Main.Motor_1",
        std::wstring(L"ab\0cd", 5),
        L"ab",
        L"\uBAA8\uD130 \uC804\uC6D0\nline 2",
        L"\U0001F600x",
        std::wstring{wchar_t(0xD83D), wchar_t(0xDE00), L'x'},  // the same UTF-16 units, stored apart
        std::wstring{wchar_t(0x110000)},                       // U+FFFD in UTF-16
        L"\uFFFD",
        L"\u043E",
        L"A",
        std::wstring(70000, L'a'),
        std::wstring(65535, L'a'),
        std::wstring(65536, L'a') + L"\u00E9",
        L"",
        L"Motor 1 drive",
    };
    CTagStringPool wide;
    CTagStringPool stored;
    CTagStringPool mixed;
    // Even and odd positions decide which form the mixed pool sees first, so both orders are
    // covered; the repeated texts check that an existing entry is found from either form.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::string form;
        // form is declared afresh each round, so it holds only this text's stored form.
        devodi2::AppendTagText(texts[i], form);
        // The wide pool gives the reference index that both other pools must match.
        const std::uint32_t index = wide.Intern(texts[i].c_str());
        EXPECT_EQ(stored.InternStored(form), index) << "text " << i;
        if (i % 2 == 0) {
            EXPECT_EQ(mixed.InternStored(form), index) << "text " << i;
            EXPECT_EQ(mixed.Intern(texts[i].c_str()), index) << "text " << i;
        } else {
            EXPECT_EQ(mixed.Intern(texts[i].c_str()), index) << "text " << i;
            EXPECT_EQ(mixed.InternStored(form), index) << "text " << i;
        }
    }
    // Equal entry lists show the pools created the same entries in the same order.
    EXPECT_EQ(stored.Entries(), wide.Entries());
    EXPECT_EQ(mixed.Entries(), wide.Entries());
    // All 1021 buckets are compared, not only those the texts hash to, so a stray index anywhere
    // fails.
    for (std::size_t bucket = 0; bucket < CTagStringPool::kBucketCount; ++bucket) {
        EXPECT_EQ(stored.Bucket(bucket), wide.Bucket(bucket)) << "bucket " << bucket;
        EXPECT_EQ(mixed.Bucket(bucket), wide.Bucket(bucket)) << "bucket " << bucket;
    }
}

}  // namespace
