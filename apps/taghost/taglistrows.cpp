/*
 * Builds the table's rows by walking the library's tag lists by index. For each list it copies the
 * name, channel, segment and source path, adds the library's tag count, and takes the state
 * ListStateOf derives from the given load outcomes.
 */
#include "apps/taghost/taglistrows.h"

#include <filesystem>

#include "devodi2/devodi2.h"

namespace taghost {

std::vector<TagListRow> ReadTagListRows(const hostsession::LoadOutcomes& outcomes) {
    std::vector<TagListRow> rows;
    const std::uint32_t count = devodi2::GetTagListCount();
    rows.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        STTagListInfo2 info;
        // A list whose info the library cannot give is skipped, so the vector may end up with
        // fewer rows than were reserved.
        if (devodi2::GetTagListInfo(i, &info) == 0) continue;
        TagListRow row;
        row.name = info.name;
        row.channel = info.channel;
        row.segment = info.segment;
        row.sourcePath = info.sourcePath;
        row.tagCount = devodi2::GetTagCount(i);
        row.state = hostsession::ListStateOf(i, outcomes);
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace taghost
