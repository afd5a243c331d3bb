/*
 * Keeps each list's last refresh changes in a map keyed by channel, segment and source path, held
 * in one function-local static.
 */
#include "registry/tagchangelog.h"

#include "registry/taglistinfotable.h"

namespace devodi2 {

void TagChangeLog::Record(const TagListInfo& list, std::vector<TagChange> changes) {
    const TagListInfoTable& table = GetTagListInfoTable();
    // Each Record first drops entries whose identity matches no list in the table, so changes of
    // removed lists do not pile up; this costs one table search per entry.
    std::erase_if(changes_, [&table](const auto& entry) {
        const auto& [channel, segment, path] = entry.first;
        return table.FindTagList(channel, segment, path) < 0;
    });
    // operator[] creates or overwrites, so a later Record for the same identity replaces the
    // earlier one.
    changes_[IdentityOf(list)] = std::move(changes);
}

void TagChangeLog::Forget(const TagListInfo& list) {
    changes_.erase(IdentityOf(list));
}

const std::vector<TagChange>* TagChangeLog::Of(const TagListInfo& list) const {
    const auto found = changes_.find(IdentityOf(list));
    return found == changes_.end() ? nullptr : &found->second;
}

TagChangeLog& GetTagChangeLog() {
    static TagChangeLog log;
    return log;
}

}  // namespace devodi2
