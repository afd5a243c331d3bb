#pragma once

#include <vector>

#include "platform/labelservice/labelservice.h"
#include "registry/taginfo.h"

namespace devodi2 {

// The container the label service fills: each AddLabel appends one tag, TakeLabels
// moves them in, unchanged.
class CVIROdozovAzazaContainerImpl final : public CVIROdozovAzazaContainer {
public:
    void AddLabel(const wchar_t* name, int dataType, std::vector<int>& dimensions,
                  const wchar_t* comment) override;
    void TakeLabels(std::vector<labelservice::Label>& labels) override;

    std::vector<TagInfo>& Tags() { return tags_; }

private:
    std::vector<TagInfo> tags_;
};

// The label service the library talks to: the service's singleton, unless a test put another in
// its place (null restores the singleton).
CVIROdozovAzaza& LabelService();
void ReplaceLabelServiceForTesting(CVIROdozovAzaza* service);

}  // namespace devodi2
