#include "apps/taghost/taglistrows.h"

#include <filesystem>

#include "devodi2/devodi2.h"
#include "platform/text/text.h"

namespace taghost {

std::vector<TagListRow> ReadTagListRows(const hostsession::LoadOutcomes& outcomes) {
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
        row.state = hostsession::ListStateOf(i, outcomes);
        rows.push_back(std::move(row));
    }
    return rows;
}

RefreshOutcome RefreshList(std::uint32_t listIndex, hostsession::LoadOutcomes& outcomes, std::string& error) {
    if (devodi2::CheckCsvExists(listIndex) == 0) {
        STTagListInfo2 info;
        devodi2::GetTagListInfo(listIndex, &info);
        error = text::PathToBytes(info.sourcePath) + ": the source file is missing";
        return refresh_missing;
    }
    // Only a current list is left alone: a folder or a file that cannot be read is tried, and fails.
    if (hostsession::ListStateOf(listIndex, outcomes).state == hostsession::SourceState::current)
        return refresh_unchanged;
    return outcomes.Load(listIndex, &error) ? refresh_updated : refresh_failed;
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
