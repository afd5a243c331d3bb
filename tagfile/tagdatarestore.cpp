/*
 * Restores the tag list table from a tag data file, counting tags with empty names as damage
 * beside what the reader reports. RestoreTagData reads into a table of its own and marks each list
 * holding a nameless tag as not whole. The caller's table changes only for a whole file, or when
 * takeDamaged is set. FindSame pairs lists by channel, segment and source path, so a damaged list
 * can fall back on the caller's copy.
 */
#include "tagfile/tagdatarestore.h"

#include <algorithm>
#include <cstdint>

#include "registry/listlimits.h"

namespace devodi2 {
namespace {

std::size_t NamelessTags(const TagListInfo& list) {
    std::size_t nameless = 0;
    // Counts tags whose name text is empty; 0 means the list is whole.
    for (std::size_t i = 0; i < list.tags.size(); ++i) nameless += list.tags.NameText(i).empty() ? 1 : 0;
    return nameless;
}

const TagListInfo* FindSame(const std::vector<TagListInfo>& lists, const TagListInfo& list) {
    const auto found = std::find_if(lists.begin(), lists.end(), [&](const TagListInfo& other) {
        return other.HasIdentity(list.channel, list.segment, list.sourcePath);
    });
    return found == lists.end() ? nullptr : &*found;
}

}  // namespace

TagDataRestoreResult RestoreTagData(const std::wstring& path, TagListInfoTable& table, bool takeDamaged) {
    TagListInfoTable read;
    const TagDataReadResult outcome = ReadTagDataFile(path, read);
    TagDataRestoreResult result;
    if (!outcome.IsTagDataFile()) {
        result.problem = outcome.Description();
        return result;
    }
    std::vector<bool> whole(read.Count(), true);
    std::size_t namelessTags = 0;
    std::size_t namelessLists = 0;
    for (std::size_t i = 0; i < read.Count(); ++i) {
        const std::size_t nameless = NamelessTags(read.Lists()[i]);
        if (nameless == 0) continue;
        whole[i] = false;
        namelessTags += nameless;
        ++namelessLists;
    }
    if (outcome.status == read_ok && namelessTags == 0) {
        table = std::move(read);
        result.status = restore_whole;
        return result;
    }
    if (outcome.status != read_ok) result.problem = outcome.Description();
    if (namelessTags > 0) {
        // With a reader description the message reads "<description>; and 3 tags in 2 tag lists
        // have no name, ..."; with none it starts with "damaged: ".
        result.problem += (result.problem.empty() ? "damaged: " : "; and ") + std::to_string(namelessTags) +
                          " tags in " + std::to_string(namelessLists) +
                          " tag lists have no name, which a tag always has";
    }
    if (!takeDamaged) {
        result.status = restore_refused;
        return result;
    }

    // The caller's lists are moved out here, and the result is built in restored. The table is
    // assigned only once, at the end.
    std::vector<TagListInfo> kept = std::move(table.Lists());
    TagListInfoTable restored;
    for (std::size_t i = 0; i < read.Count(); ++i) {
        TagListInfo& list = read.Lists()[i];
        if (!whole[i]) {
            if (const TagListInfo* same = FindSame(kept, list)) {
                restored.Append(*same);
                continue;
            }
            // A damaged list that the caller's table does not hold keeps its identity but loses
            // its tags, and its sourceTime becomes 0.
            list.tags.clear();
            list.sourceTime = 0;
        }
        restored.Append(std::move(list));
    }
    for (TagListInfo& list : kept) {
        // Only these leftover lists are held to kMaxTagLists; the file's own lists above were
        // appended without that check.
        if (restored.Count() >= kMaxTagLists) break;
        if (FindSame(restored.Lists(), list) == nullptr) restored.Append(std::move(list));
    }
    table = std::move(restored);
    result.status = restore_damaged;
    return result;
}

}  // namespace devodi2
