#include "registry/labelcontainer.h"

#include <algorithm>
#include <type_traits>

namespace devodi2 {
namespace {

CVIROdozovAzaza* replacement = nullptr;

}  // namespace

void CVIROdozovAzazaContainerImpl::AddLabel(const wchar_t* name, int dataType, std::vector<int>& dimensions,
                                            const wchar_t* comment) {
    TagInfo tag;
    tag.name = name != nullptr ? name : L"";
    tag.dataType = dataType;
    tag.dimensions.assign(dimensions.begin(), dimensions.end());
    tag.comment = comment != nullptr ? comment : L"";
    tags_.push_back(std::move(tag));
}

namespace {

// A text up to its first zero, as AddLabel takes it.
void CutAtZero(std::wstring& text) {
    text.erase(std::min(text.find(L'\0'), text.size()));
}

}  // namespace

void CVIROdozovAzazaContainerImpl::TakeLabels(std::vector<labelservice::Label>& labels) {
    static_assert(std::is_same_v<decltype(TagInfo::dimensions), decltype(labelservice::Label::dimensions)>);
    tags_.reserve(tags_.size() + labels.size());
    for (auto& label : labels) {
        TagInfo& tag = tags_.emplace_back();
        tag.name = std::move(label.name);
        CutAtZero(tag.name);
        tag.dataType = label.dataType;
        tag.dimensions = std::move(label.dimensions);
        tag.comment = std::move(label.comment);
        CutAtZero(tag.comment);
    }
}

CVIROdozovAzaza& LabelService() {
    return replacement != nullptr ? *replacement : *CVIROdozovAzaza::GetInstance();
}

void ReplaceLabelServiceForTesting(CVIROdozovAzaza* service) {
    replacement = service;
}

}  // namespace devodi2
