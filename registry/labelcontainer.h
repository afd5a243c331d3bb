#pragma once

#include <vector>

#include "platform/labelservice/labelservice.h"
#include "registry/tagstore.h"

namespace devodi2 {

// The container the label service fills: each AddLabel appends one tag; TakeBatch takes a whole
// delivery over, already in the compact form a list keeps.
class CVIROdozovAzazaContainerImpl final : public CVIROdozovAzazaContainer {
public:
    void AddLabel(const wchar_t* name, int dataType, std::vector<int>& dimensions,
                  const wchar_t* comment) override;
    void TakeBatch(labelservice::LabelBatch& labels) override;

    TagStore& Tags() { return tags_; }

private:
    TagStore tags_;
};

// The label service the library talks to: the service's singleton, unless a test put another in
// its place (null restores the singleton).
CVIROdozovAzaza& LabelService();
void ReplaceLabelServiceForTesting(CVIROdozovAzaza* service);

}  // namespace devodi2
