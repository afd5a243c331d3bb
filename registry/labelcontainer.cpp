#include "registry/labelcontainer.h"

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

CVIROdozovAzaza& LabelService() {
    return replacement != nullptr ? *replacement : *CVIROdozovAzaza::GetInstance();
}

void ReplaceLabelServiceForTesting(CVIROdozovAzaza* service) {
    replacement = service;
}

}  // namespace devodi2
