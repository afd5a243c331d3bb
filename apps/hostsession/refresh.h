#pragma once

// Refreshing a list's tags from its source, the one rule of every program: a list whose source is
// current is left alone, any other is loaded again (a missing source is not tried, and its tags stay).

#include <cstdint>
#include <string>

#include "apps/hostsession/liststate.h"

namespace hostsession {

// What refreshing one list did.
enum RefreshOutcome {
    refresh_unchanged,  // the source has not changed: nothing to do
    refresh_missing,    // the source file is gone: the tags stay
    refresh_updated,
    refresh_failed,  // the label service could not read the source: the tags stay
};

// Reloads one list's tags when its source is not current (changed, never loaded, a folder, or failed
// to load before), or whenever `always` is set; error says why a list was not updated. Hosts go list
// by list to show progress and to tell the user which lists failed and why.
RefreshOutcome RefreshList(std::uint32_t listIndex, LoadOutcomes& outcomes, bool always, std::string& error);

struct RefreshSummary {
    int updated = 0;
    int failed = 0;
    int missing = 0;
    int unchanged = 0;

    void Add(RefreshOutcome outcome);
    std::string Describe() const;
};

}  // namespace hostsession
