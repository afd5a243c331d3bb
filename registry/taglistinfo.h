#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "registry/tagstore.h"

namespace devodi2 {

// One tag list: a source file on one PLC channel and route, with the tags last loaded from it.
// Identity is (channel, segment, sourcePath), compared exactly.
struct TagListInfo {
    std::wstring name;
    std::wstring sourcePath;
    std::uint64_t sourceTime = 0;  // Windows FILETIME of the source when its tags were loaded; 0 = never
    TagStore tags;
    std::int32_t channel = 0;  // 1..4
    std::wstring segment;      // route text; empty = no route
    std::int32_t pendingLoad = 0;
    // The tag manager's snapshot of the identity, taken when it opens.
    std::int32_t savedChannel = 0;
    std::wstring savedSegment;
    std::wstring savedSourcePath;

    bool HasIdentity(std::int32_t otherChannel, const std::wstring& otherSegment,
                     const std::wstring& otherSourcePath) const {
        return channel == otherChannel && segment == otherSegment && sourcePath == otherSourcePath;
    }

    // A copy of everything but the tags.
    TagListInfo WithoutTags() const;
    void TakeSnapshot();
    bool IsModified() const;

    // The source's state; the exports CheckCsvTime and CheckCsvExists run these.
    bool IsSourceChanged() const;
    bool SourceExists() const;
    bool ReadSourceTime(std::uint64_t& time) const;

    bool operator==(const TagListInfo&) const = default;
};

}  // namespace devodi2
