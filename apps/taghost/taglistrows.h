#pragma once

// The host's view of the library's tag lists, read through the exported query functions only, as
// a screen designer sees them: one row per list with its tag count and the state of its source.

#include <cstdint>
#include <string>
#include <vector>

#include "apps/hostsession/liststate.h"

namespace taghost {

struct TagListRow {
    std::wstring name;
    std::int32_t channel = 0;
    std::wstring segment;
    std::wstring sourcePath;
    std::uint32_t tagCount = 0;
    hostsession::ListState state;
};

// One row per list of the table, in table order; the states say what the loads of this session found.
std::vector<TagListRow> ReadTagListRows(const hostsession::LoadOutcomes& outcomes);

// What refreshing one list did.
enum RefreshOutcome {
    refresh_unchanged,  // the source has not changed: nothing to do
    refresh_missing,    // the source file is gone: the tags stay
    refresh_updated,
    refresh_failed,  // the label service could not read the source: the tags stay
};

// Reloads one list's tags when its source changed (or never loaded, or failed to load before), as
// UpdateAllTags does for every list; the host goes list by list to show progress and to tell the
// user which lists failed and why (error).
RefreshOutcome RefreshList(std::uint32_t listIndex, hostsession::LoadOutcomes& outcomes, std::string& error);

struct RefreshSummary {
    int updated = 0;
    int failed = 0;
    int missing = 0;
    int unchanged = 0;

    void Add(RefreshOutcome outcome);
    std::string Describe() const;
};

}  // namespace taghost
