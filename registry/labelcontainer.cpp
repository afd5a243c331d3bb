#include "registry/labelcontainer.h"

#include <algorithm>
#include <iterator>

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
    for (auto& label : labels) {
        CutAtZero(label.name);
        CutAtZero(label.comment);
    }
    // The whole delivery, without touching a tag; unless it left more than half its room unused,
    // which a list would keep as long as it lives.
    if (tags_.empty() && labels.capacity() - labels.size() <= labels.size()) {
        tags_.swap(labels);
        return;
    }
    tags_.reserve(tags_.size() + labels.size());
    std::move(labels.begin(), labels.end(), std::back_inserter(tags_));
}

CVIROdozovAzaza& LabelService() {
    return replacement != nullptr ? *replacement : *CVIROdozovAzaza::GetInstance();
}

void ReplaceLabelServiceForTesting(CVIROdozovAzaza* service) {
    replacement = service;
}

}  // namespace devodi2
