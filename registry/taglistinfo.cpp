/*
 * Carries a tag list's identity snapshot and its source file checks. TakeSnapshot copies channel,
 * segment and path into the saved fields, and IsModified compares the live fields against them.
 * The source checks ask the file API for the file's last write time or its existence.
 */
#include "registry/taglistinfo.h"

#include "platform/fileapi/fileapi.h"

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

bool TagListInfo::ReadSourceTime(std::uint64_t& time) const {
    const auto current = fileapi::ReadLastWriteTime(sourcePath);
    if (!current) return false;
    time = *current;
    return true;
}

bool TagListInfo::IsSourceChanged() const {
    std::uint64_t time = 0;
    // A source whose time cannot be read counts as unchanged.
    return ReadSourceTime(time) && time != sourceTime;
}

bool TagListInfo::SourceExists() const {
    return fileapi::Exists(sourcePath);
}

}  // namespace devodi2
