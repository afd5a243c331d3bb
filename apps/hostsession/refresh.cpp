/*
 * Applies the refresh rule to one list and tallies the results. RefreshList turns away a missing
 * source without loading it. Unless always is set, it skips a list that ListStateOf finds current.
 * Any other list is loaded through LoadOutcomes, whose record later ListStateOf calls see.
 * RefreshSummary counts the outcomes, and Describe puts them on one line.
 */
#include "apps/hostsession/refresh.h"

#include "devodi2/devodi2.h"

namespace hostsession {

RefreshOutcome RefreshList(std::uint32_t listIndex, LoadOutcomes& outcomes, bool always, std::string& error) {
    if (devodi2::CheckCsvExists(listIndex) == 0) {
        STTagListInfo2 info;
        // The info is read only for the source path in the message.
        devodi2::GetTagListInfo(listIndex, &info);
        error = MissingSourceReason(info.sourcePath);
        return refresh_missing;
    }
    // Only a current list is left alone: a folder or a file that cannot be read is tried, and fails.
    if (!always && ListStateOf(listIndex, outcomes).state == SourceState::current) return refresh_unchanged;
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
    // Missing and failed counts appear only when nonzero, for example "2 updated, 5 unchanged, 1
    // could not be read".
    if (missing > 0) text += ", " + std::to_string(missing) + " with a missing source";
    if (failed > 0) text += ", " + std::to_string(failed) + " could not be read";
    return text;
}

}  // namespace hostsession
