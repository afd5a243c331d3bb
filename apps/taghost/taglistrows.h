#pragma once

// The host's view of the library's tag lists, read through the exported query functions only, as
// a screen designer sees them: one row per list with its tag count and the state of its source.

#include <cstdint>
#include <string>
#include <vector>

namespace taghost {

enum SourceState {
    source_current,  // the tags were loaded from the file as it is now
    source_changed,  // the file was written since its tags were loaded (or they never were)
    source_missing,  // no file or folder at the source path
};

struct TagListRow {
    std::wstring name;
    std::int32_t channel = 0;
    std::wstring segment;
    std::wstring sourcePath;
    std::uint32_t tagCount = 0;
    SourceState source = source_current;
};

const char* SourceStateText(SourceState state);

// One row per list of the table, in table order.
std::vector<TagListRow> ReadTagListRows();

// What refreshing one list did.
enum RefreshOutcome {
    refresh_unchanged,  // the source has not changed: nothing to do
    refresh_missing,    // the source file is gone: the tags stay
    refresh_updated,
    refresh_failed,  // the label service could not read the source: the tags stay
};

// Reloads one list's tags when its source changed, as UpdateAllTags does for every list; the host
// goes list by list to show progress and to tell the user which lists failed.
RefreshOutcome RefreshList(std::uint32_t listIndex);

struct RefreshSummary {
    int updated = 0;
    int failed = 0;
    int missing = 0;
    int unchanged = 0;

    void Add(RefreshOutcome outcome);
    std::string Describe() const;
};

}  // namespace taghost
