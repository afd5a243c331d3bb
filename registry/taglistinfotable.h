#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "registry/taglistinfo.h"

namespace devodi2 {

// An ordered table of tag lists; a list's index is its position. The process-wide table and the
// tag manager's working copy are both of this type.
class TagListInfoTable {
public:
    std::size_t Count() const { return lists_.size(); }
    bool Empty() const { return lists_.empty(); }

    // Index of the first list with that identity, or -1.
    int FindTagList(std::int32_t channel, const std::wstring& segment, const std::wstring& sourcePath) const;
    // Appends a new list pending load and returns its index; -1 (nothing changed) if the identity exists.
    int AddTagList(std::int32_t channel, const std::wstring& segment, const std::wstring& sourcePath);
    // Removes the list at the index; an index not below the count does nothing.
    void RemoveTagListAt(std::size_t index);
    // The list at the index, or null when the index is not below the count.
    TagListInfo* TagListAt(std::size_t index);
    const TagListInfo* TagListAt(std::size_t index) const;

    void Append(TagListInfo list) { lists_.push_back(std::move(list)); }
    void Clear() { lists_.clear(); }

    std::vector<TagListInfo>& Lists() { return lists_; }
    const std::vector<TagListInfo>& Lists() const { return lists_; }

    bool operator==(const TagListInfoTable&) const = default;

private:
    std::vector<TagListInfo> lists_;
};

// The process-wide table, created empty on first use (safely under concurrent first use) and
// destroyed when the library is unloaded.
TagListInfoTable& GetTagListInfoTable();

}  // namespace devodi2
