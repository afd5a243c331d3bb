// The label container: a batch handed over with TakeBatch ends up as AddLabel would store its labels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/tagtext.h"
#include "registry/labelcontainer.h"

namespace {

using labelservice::Label;
using labelservice::LabelBatch;

// Checks that handing a LabelBatch to TakeBatch leaves a container with the same tags as calling
// AddLabel once per label. TrickyLabels supplies the inputs, Batch encodes them into a batch, and
// AddedOneByOne builds the reference store that each test compares against. AddLabelOnly overrides
// only AddLabel, so the interface's default TakeBatch is the one exercised. Further tests check
// that a batch appends after earlier tags, is emptied when taken, and leaves no large unused
// capacity behind.
std::vector<Label> TrickyLabels() {
    return {
        {L"Motor", 151, {}, L""},
        {L"Program:P.Arr", 34, {4, 8, 2, 7}, L"line 1\nline 2 \u00b0C \U0001F600"},
        {std::wstring(1, static_cast<wchar_t>(0xD800)) + L"lone",
         512,
         {10},
         std::wstring(1, static_cast<wchar_t>(0x12FFFF))},
        {L"", 0, {}, L""},
        {std::wstring(80, L'x'), 768, {}, std::wstring(300, L'y')},
    };
}

// Each name and comment is encoded to narrow text with AppendTagText, and the combined wide length
// of both is passed as the last argument. A false return from Append fails the test but does not
// stop the loop, so later labels are still appended.
LabelBatch Batch(const std::vector<Label>& labels) {
    LabelBatch batch;
    for (const Label& label : labels) {
        std::string name;
        std::string comment;
        devodi2::AppendTagText(label.name, name);
        devodi2::AppendTagText(label.comment, comment);
        EXPECT_TRUE(batch.Append(label.dataType, label.dimensions, name, comment,
                                 label.name.size() + label.comment.size()));
    }
    return batch;
}

// Takes the labels by value and iterates by non-const reference because AddLabel takes the
// dimensions as a non-const vector reference.
devodi2::TagStore AddedOneByOne(std::vector<Label> labels) {
    devodi2::CVIROdozovAzazaContainerImpl added;
    for (Label& label : labels)
        added.AddLabel(label.name.c_str(), label.dataType, label.dimensions, label.comment.c_str());
    return added.Tags();
}

// A container that takes labels through AddLabel only, as the interface's default delivers them.
class AddLabelOnly final : public CVIROdozovAzazaContainer {
public:
    // Forwards every label to a real container so the test can compare what the default TakeBatch
    // delivered.
    void AddLabel(const wchar_t* name, int dataType, std::vector<int>& dimensions,
                  const wchar_t* comment) override {
        inner.AddLabel(name, dataType, dimensions, comment);
    }
    devodi2::CVIROdozovAzazaContainerImpl inner;
};

TEST(LabelContainer, TakeBatchStoresWhatAddLabelStores) {
    LabelBatch batch = Batch(TrickyLabels());
    devodi2::CVIROdozovAzazaContainerImpl taken;
    taken.TakeBatch(batch);
    // The reference store is built from a fresh TrickyLabels call, so nothing TakeBatch does to
    // the batch can affect it.
    EXPECT_EQ(taken.Tags(), AddedOneByOne(TrickyLabels()));
    // The second label has four dimensions, so this checks that more than three are kept alongside
    // the name and comment texts.
    EXPECT_EQ(taken.Tags()[1].dimensions, (std::vector<std::int32_t>{4, 8, 2, 7}))
        << "over three, beside the texts";
    // The third label's name starts with a lone 0xD800 unit, and its exact wide text must come
    // back out of the narrow batch.
    EXPECT_EQ(taken.Tags()[2].name, TrickyLabels()[2].name);
    // An empty batch after the call shows that TakeBatch moved the contents rather than copying
    // them.
    EXPECT_TRUE(batch.empty()) << "the batch is taken, not copied";
}

TEST(LabelContainer, DefaultTakeBatchCallsAddLabelInOrder) {
    LabelBatch batch = Batch(TrickyLabels());
    AddLabelOnly container;
    // Calling through the base reference picks the default TakeBatch, which must replay every
    // record through AddLabel in batch order.
    static_cast<CVIROdozovAzazaContainer&>(container).TakeBatch(batch);
    EXPECT_EQ(container.inner.Tags(), AddedOneByOne(TrickyLabels()));
}

TEST(LabelContainer, TakeBatchAppendsAfterEarlierTags) {
    devodi2::CVIROdozovAzazaContainerImpl container;
    std::vector<int> none;
    // AddLabel needs an lvalue vector for the dimensions, hence the named empty vector.
    container.AddLabel(L"first", 34, none, L"");
    LabelBatch batch = Batch({{L"second", 151, {3}, L"c"}, {L"third", 151, {1, 2, 3, 4}, L""}});
    container.TakeBatch(batch);
    ASSERT_EQ(container.Tags().size(), 3u);
    EXPECT_EQ(container.Tags()[0].name, L"first");
    EXPECT_EQ(container.Tags()[1], (devodi2::TagInfo{L"second", 151, {3}, L"c"}));
    EXPECT_EQ(container.Tags()[2], (devodi2::TagInfo{L"third", 151, {1, 2, 3, 4}, L""}));
}

// A delivery is taken over whole, but a list does not keep room the delivery reserved and never used.
TEST(LabelContainer, TakeBatchKeepsNoLargeUnusedRoom) {
    // Runs once with reserved room close to the need (4 records) and once far above it (1000
    // records, 100000 text units). In both cases the stored tags may hold at most 2 × 5 = 10
    // entries of capacity.
    for (const std::size_t reserved : {std::size_t{4}, std::size_t{1000}}) {
        LabelBatch batch = Batch(TrickyLabels());
        batch.records.reserve(reserved);
        batch.texts.reserve(reserved * 100);
        devodi2::CVIROdozovAzazaContainerImpl container;
        container.TakeBatch(batch);
        EXPECT_EQ(container.Tags().size(), 5u);
        EXPECT_LE(container.Tags().capacity(), 2 * container.Tags().size()) << reserved;
    }
}

}  // namespace
