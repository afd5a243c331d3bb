#pragma once

// The changes that the last refresh of each list recorded (GetTagChanges), process-wide and kept by
// the list's identity (channel, segment, source path), so that they follow a list that moves in the
// table. A list's first load records nothing; clearing the table or reading a tag data file clears
// them all.

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "registry/tagchanges.h"
#include "registry/taglistinfo.h"

namespace devodi2 {

class TagChangeLog {
public:
    // Replaces what the list's last refresh recorded. Entries of lists no longer in the process-wide
    // table go.
    void Record(const TagListInfo& list, std::vector<TagChange> changes);
    // The list has nothing recorded any more (its first load).
    void Forget(const TagListInfo& list);
    // What the list's last refresh recorded, or null when it recorded nothing.
    const std::vector<TagChange>* Of(const TagListInfo& list) const;
    void Clear() { changes_.clear(); }

private:
    using Identity = std::tuple<std::int32_t, std::wstring, std::wstring>;
    static Identity IdentityOf(const TagListInfo& list) {
        return {list.channel, list.segment, list.sourcePath};
    }
    std::map<Identity, std::vector<TagChange>> changes_;
};

TagChangeLog& GetTagChangeLog();

}  // namespace devodi2
