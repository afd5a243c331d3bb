// The exported refresh of tags from their source files.

#include "devodi2/devodi2.h"
#include "registry/exportboundary.h"
#include "registry/tagchangelog.h"
#include "registry/taglistinfotable.h"
#include "registry/tagrefresh.h"

namespace devodi2 {

int UpdateTags(std::uint32_t listIndex) {
    return GuardExport(0, [&] {
        TagListInfo* list = GetTagListInfoTable().TagListAt(listIndex);
        // ReloadTags is handed the process-wide change log along with the list.
        return list != nullptr ? ReloadTags(*list, GetTagChangeLog()) : 0;
    });
}

int GetTagChanges(std::uint32_t listIndex, std::vector<STTagChange2>* changes) {
    return GuardExport(0, [&] {
        // The output is emptied first, so a 0 result leaves no stale changes; with a null pointer
        // the call still answers 1 or 0, acting as a test for recorded changes.
        if (changes != nullptr) changes->clear();
        const TagListInfo* list = GetTagListInfoTable().TagListAt(listIndex);
        // The log is searched by the list's identity, not its index, so changes follow a list that
        // moved in the table.
        const std::vector<TagChange>* recorded = list != nullptr ? GetTagChangeLog().Of(*list) : nullptr;
        if (recorded == nullptr) return 0;
        if (changes != nullptr) {
            changes->reserve(recorded->size());
            for (const TagChange& change : *recorded) {
                changes->push_back(
                    {static_cast<std::int32_t>(change.kind), change.name, change.before, change.after});
            }
        }
        return 1;
    });
}

int CheckCsvTime(std::uint32_t listIndex) {
    return GuardExport(0, [&] {
        const TagListInfo* list = GetTagListInfoTable().TagListAt(listIndex);
        return list != nullptr && list->IsSourceChanged() ? 1 : 0;
    });
}

int CheckCsvExists(std::uint32_t listIndex) {
    return GuardExport(0, [&] {
        const TagListInfo* list = GetTagListInfoTable().TagListAt(listIndex);
        return list != nullptr && list->SourceExists() ? 1 : 0;
    });
}

void UpdateAllTags() {
    // Goes through the guarded exports, so a throw ends only that one call; only lists whose
    // source CheckCsvTime reports as changed are reloaded, and UpdateTags results are ignored.
    const std::uint32_t count = GetTagListCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (CheckCsvTime(i) == 1) UpdateTags(i);
    }
}

}  // namespace devodi2
