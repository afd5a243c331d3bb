/*
 * Reloads one list's tags from its source and logs the change before the old tags are replaced.
 */
#include "registry/tagrefresh.h"

#include "registry/labelcontainer.h"

namespace devodi2 {

int ReloadTags(TagListInfo& list, TagChangeLog& log) {
    CVIROdozovAzazaContainerImpl container;
    if (LabelService().LoadLabels(&container, list.channel, list.segment.c_str(), list.sourcePath.c_str(),
                                  -1) == 0)
        return 0;
    // A list that was never loaded (time 0, no tags) has nothing to compare with, so the log
    // forgets it.
    if (list.sourceTime != 0 || !list.tags.empty()) {
        log.Record(list, DiffTags(list.tags, container.Tags()));
    } else {
        log.Forget(list);
    }
    list.tags = std::move(container.Tags());
    std::uint64_t time = 0;
    // An unreadable file time keeps the old one.
    if (list.ReadSourceTime(time)) list.sourceTime = time;
    return 1;
}

}  // namespace devodi2
