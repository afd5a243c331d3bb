/*
 * Fills a tag store from the label service, one tag per AddLabel or a whole batch per TakeBatch,
 * and picks which label service the library calls: the singleton, or whatever
 * ReplaceLabelServiceForTesting last stored.
 */
#include "registry/labelcontainer.h"

#include <utility>

namespace devodi2 {
namespace {

CVIROdozovAzaza* replacement = nullptr;

}  // namespace

void CVIROdozovAzazaContainerImpl::AddLabel(const wchar_t* name, int dataType, std::vector<int>& dimensions,
                                            const wchar_t* comment) {
    // A null name or comment is stored as an empty text.
    tags_.Append(dataType, dimensions, name != nullptr ? name : L"", comment != nullptr ? comment : L"");
}

void CVIROdozovAzazaContainerImpl::TakeBatch(labelservice::LabelBatch& labels) {
    tags_.Adopt(std::move(labels));
}

CVIROdozovAzaza& LabelService() {
    return replacement != nullptr ? *replacement : *CVIROdozovAzaza::GetInstance();
}

void ReplaceLabelServiceForTesting(CVIROdozovAzaza* service) {
    replacement = service;
}

}  // namespace devodi2
