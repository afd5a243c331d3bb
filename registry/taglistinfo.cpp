#include "registry/taglistinfo.h"

#include "platform/fileapi/fileapi.h"
#include "registry/labelcontainer.h"
#include "registry/tagchangelog.h"

namespace devodi2 {

TagListInfo TagListInfo::WithoutTags() const {
    TagListInfo copy;
    copy.name = name;
    copy.sourcePath = sourcePath;
    copy.sourceTime = sourceTime;
    copy.channel = channel;
    copy.segment = segment;
    copy.pendingLoad = pendingLoad;
    copy.savedChannel = savedChannel;
    copy.savedSegment = savedSegment;
    copy.savedSourcePath = savedSourcePath;
    return copy;
}

void TagListInfo::TakeSnapshot() {
    savedChannel = channel;
    savedSegment = segment;
    savedSourcePath = sourcePath;
}

bool TagListInfo::IsModified() const {
    return channel != savedChannel || segment != savedSegment || sourcePath != savedSourcePath;
}

int TagListInfo::Reload() {
    CVIROdozovAzazaContainerImpl container;
    if (LabelService().LoadLabels(&container, channel, segment.c_str(), sourcePath.c_str(), -1) == 0)
        return 0;
    // What changed is told from the second load on: a first load has nothing to compare with.
    if (sourceTime != 0 || !tags.empty()) {
        GetTagChangeLog().Record(*this, DiffTags(tags, container.Tags()));
    } else {
        GetTagChangeLog().Forget(*this);
    }
    tags = std::move(container.Tags());
    std::uint64_t time = 0;
    if (ReadSourceTime(time)) sourceTime = time;
    return 1;
}

bool TagListInfo::ReadSourceTime(std::uint64_t& time) const {
    const auto current = fileapi::ReadLastWriteTime(sourcePath);
    if (!current) return false;
    time = *current;
    return true;
}

bool TagListInfo::IsSourceChanged() const {
    std::uint64_t time = 0;
    return ReadSourceTime(time) && time != sourceTime;
}

bool TagListInfo::SourceExists() const {
    return fileapi::Exists(sourcePath);
}

}  // namespace devodi2
