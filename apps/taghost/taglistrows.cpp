#include "apps/taghost/taglistrows.h"

#include "devodi2/devodi2.h"

namespace taghost {

const char* SourceStateText(SourceState state) {
    switch (state) {
        case source_current:
            return "current";
        case source_changed:
            return "changed";
        case source_missing:
            return "missing";
    }
    return "";
}

std::vector<TagListRow> ReadTagListRows() {
    std::vector<TagListRow> rows;
    const std::uint32_t count = devodi2::GetTagListCount();
    rows.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        STTagListInfo2 info;
        if (devodi2::GetTagListInfo(i, &info) == 0) continue;
        TagListRow row;
        row.name = info.name;
        row.channel = info.channel;
        row.segment = info.segment;
        row.sourcePath = info.sourcePath;
        row.tagCount = devodi2::GetTagCount(i);
        if (devodi2::CheckCsvExists(i) == 0) {
            row.source = source_missing;
        } else if (devodi2::CheckCsvTime(i) != 0) {
            row.source = source_changed;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

RefreshOutcome RefreshList(std::uint32_t listIndex) {
    if (devodi2::CheckCsvExists(listIndex) == 0) return refresh_missing;
    if (devodi2::CheckCsvTime(listIndex) == 0) return refresh_unchanged;
    return devodi2::UpdateTags(listIndex) != 0 ? refresh_updated : refresh_failed;
}

void RefreshSummary::Add(RefreshOutcome outcome) {
    switch (outcome) {
        case refresh_unchanged:
            ++unchanged;
            break;
        case refresh_missing:
            ++missing;
            break;
        case refresh_updated:
            ++updated;
            break;
        case refresh_failed:
            ++failed;
            break;
    }
}

std::string RefreshSummary::Describe() const {
    std::string text = std::to_string(updated) + " updated, " + std::to_string(unchanged) + " unchanged";
    if (missing > 0) text += ", " + std::to_string(missing) + " with a missing source";
    if (failed > 0) text += ", " + std::to_string(failed) + " could not be read";
    return text;
}

}  // namespace taghost
