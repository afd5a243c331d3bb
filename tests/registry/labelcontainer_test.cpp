// The label container: labels handed over with TakeLabels end up as AddLabel would store them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "registry/labelcontainer.h"

namespace {

using labelservice::Label;

std::vector<Label> TrickyLabels() {
    return {
        {L"Motor", 151, {}, L""},
        {L"Program:P.Arr", 34, {4, 8, 2, 7}, L"line 1\nline 2 \u00b0C \U0001F600"},
        {std::wstring(L"cut\0here", 8), 512, {10}, std::wstring(L"kept\0dropped", 12)},
        {L"", 0, {}, L""},
        {std::wstring(80, L'x'), 768, {}, std::wstring(300, L'y')},
    };
}

// A container that takes labels through AddLabel only, as the interface's default delivers them.
class AddLabelOnly final : public CVIROdozovAzazaContainer {
public:
    void AddLabel(const wchar_t* name, int dataType, std::vector<int>& dimensions,
                  const wchar_t* comment) override {
        inner.AddLabel(name, dataType, dimensions, comment);
    }
    devodi2::CVIROdozovAzazaContainerImpl inner;
};

TEST(LabelContainer, TakeLabelsStoresWhatAddLabelStores) {
    std::vector<Label> labels = TrickyLabels();
    devodi2::CVIROdozovAzazaContainerImpl taken;
    taken.TakeLabels(labels);

    devodi2::CVIROdozovAzazaContainerImpl added;
    for (Label& label : TrickyLabels())
        added.AddLabel(label.name.c_str(), label.dataType, label.dimensions, label.comment.c_str());

    EXPECT_EQ(taken.Tags(), added.Tags());
    ASSERT_EQ(taken.Tags().size(), 5u);
    EXPECT_EQ(taken.Tags()[2].name, L"cut");
    EXPECT_EQ(taken.Tags()[2].comment, L"kept");
}

TEST(LabelContainer, DefaultTakeLabelsCallsAddLabelInOrder) {
    std::vector<Label> labels = TrickyLabels();
    AddLabelOnly container;
    static_cast<CVIROdozovAzazaContainer&>(container).TakeLabels(labels);

    devodi2::CVIROdozovAzazaContainerImpl added;
    for (Label& label : TrickyLabels())
        added.AddLabel(label.name.c_str(), label.dataType, label.dimensions, label.comment.c_str());
    EXPECT_EQ(container.inner.Tags(), added.Tags());
}

TEST(LabelContainer, TakeLabelsAppendsAfterEarlierTags) {
    devodi2::CVIROdozovAzazaContainerImpl container;
    std::vector<int> none;
    container.AddLabel(L"first", 34, none, L"");
    std::vector<Label> labels = {{L"second", 151, {3}, L"c"}};
    container.TakeLabels(labels);
    ASSERT_EQ(container.Tags().size(), 2u);
    EXPECT_EQ(container.Tags()[0].name, L"first");
    EXPECT_EQ(container.Tags()[1], (devodi2::TagInfo{L"second", 151, {3}, L"c"}));
}

// A delivery is taken over whole, but a list does not keep room the delivery reserved and never used.
TEST(LabelContainer, TakeLabelsKeepsNoLargeUnusedRoom) {
    for (const std::size_t reserved : {std::size_t{4}, std::size_t{1000}}) {
        std::vector<Label> labels = TrickyLabels();
        labels.reserve(reserved);
        devodi2::CVIROdozovAzazaContainerImpl container;
        container.TakeLabels(labels);
        EXPECT_EQ(container.Tags().size(), 5u);
        EXPECT_LE(container.Tags().capacity(), 2 * container.Tags().size()) << reserved;
    }
}

}  // namespace
