#include "registry/labelcontainer.h"

#include <algorithm>
#include <string_view>

namespace devodi2 {
namespace {

CVIROdozovAzaza* replacement = nullptr;

}  // namespace

void CVIROdozovAzazaContainerImpl::AddLabel(const wchar_t* name, int dataType, std::vector<int>& dimensions,
                                            const wchar_t* comment) {
    tags_.Append(dataType, dimensions, name != nullptr ? name : L"", comment != nullptr ? comment : L"");
}

namespace {

// A text up to its first zero, as AddLabel takes it.
std::wstring_view UpToZero(const std::wstring& text) {
    return std::wstring_view(text).substr(0, std::min(text.find(L'\0'), text.size()));
}

}  // namespace

void CVIROdozovAzazaContainerImpl::TakeLabels(std::vector<labelservice::Label>& labels) {
    std::size_t chars = 0;
    for (const auto& label : labels) chars += label.name.size() + label.comment.size() + 2;
    tags_.reserve(tags_.size() + labels.size(), tags_.TextBytes() + chars);
    for (const auto& label : labels)
        tags_.Append(label.dataType, label.dimensions, UpToZero(label.name), UpToZero(label.comment));
    // The texts were reserved for Latin names; what the delivery did not use is given back.
    tags_.shrink_to_fit();
}

CVIROdozovAzaza& LabelService() {
    return replacement != nullptr ? *replacement : *CVIROdozovAzaza::GetInstance();
}

void ReplaceLabelServiceForTesting(CVIROdozovAzaza* service) {
    replacement = service;
}

}  // namespace devodi2
