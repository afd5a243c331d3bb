/*
 * Keeps the tag lists in a vector where a list's index is its position, so removing one shifts the
 * index of every list after it. Lookups walk the vector in order, and the process-wide instance is
 * handed out by reference.
 */
#include "registry/taglistinfotable.h"

namespace devodi2 {

int TagListInfoTable::FindTagList(std::int32_t channel, const std::wstring& segment,
                                  const std::wstring& sourcePath) const {
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        if (lists_[i].HasIdentity(channel, segment, sourcePath)) return static_cast<int>(i);
    }
    return -1;
}

int TagListInfoTable::AddTagList(std::int32_t channel, const std::wstring& segment,
                                 const std::wstring& sourcePath) {
    // An identity already present is refused before anything is built, so the table stays as it
    // was; Append does not make this check.
    if (FindTagList(channel, segment, sourcePath) != -1) return -1;
    TagListInfo list;
    list.sourcePath = sourcePath;
    list.segment = segment;
    list.channel = channel;
    // A new list has no tags and no source time yet and is marked as waiting for its first load.
    list.pendingLoad = 1;
    lists_.push_back(std::move(list));
    return static_cast<int>(lists_.size() - 1);
}

void TagListInfoTable::RemoveTagListAt(std::size_t index) {
    if (index < lists_.size()) lists_.erase(lists_.begin() + static_cast<std::ptrdiff_t>(index));
}

TagListInfo* TagListInfoTable::TagListAt(std::size_t index) {
    return index < lists_.size() ? &lists_[index] : nullptr;
}

const TagListInfo* TagListInfoTable::TagListAt(std::size_t index) const {
    return index < lists_.size() ? &lists_[index] : nullptr;
}

TagListInfoTable& GetTagListInfoTable() {
    // A function-local static: created once even under concurrent first use, destroyed at unload.
    static TagListInfoTable table;
    return table;
}

}  // namespace devodi2
