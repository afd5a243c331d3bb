#pragma once

// The interface that a host links against: tag-list queries, refresh, persistence and the tag manager.

#include <cstdint>
#include <string>
#include <vector>

#include "devodi2/export.h"

namespace vxcore {
class VxProject;
}

// One tag list, as GetTagListInfo describes it. The caller owns the record; the field order is binding.
struct STTagListInfo2 {
    std::wstring name;
    std::wstring sourcePath;
    std::int32_t channel = 0;
    std::wstring segment;
};

// One tag, as GetTagIndexInfo describes it. The first string belongs to the caller and is never touched.
struct STTagInfo2 {
    std::wstring callerText;
    std::wstring name;
    std::int32_t dataType = 0;
    std::vector<std::int32_t> dimensions;
    std::wstring comment;
};

namespace devodi2 {

// What changed of a tag, as STTagChange2::kind holds it.
enum class TagChangeKind : std::int32_t {
    added = 1,        // after: the data type (and dimensions)
    removed = 2,      // before: the data type (and dimensions)
    retyped = 3,      // before, after: the data types
    resized = 4,      // before, after: the dimensions as "[4,8]", empty for a scalar
    recommented = 5,  // before, after: the comments
    renamed = 6,      // name: the new name; before, after: the old and the new name
};

}  // namespace devodi2

// One change that a refresh found in a list's tags (GetTagChanges). The caller owns the record.
struct STTagChange2 {
    // A devodi2::TagChangeKind.
    std::int32_t kind = 0;
    // The tag's name (for a renamed tag its new name).
    std::wstring name;
    // What it was and what it is: the data type such as "DINT" or "REAL[4,8]" (the label service's
    // other codes by their documented names: "UINT", "LREAL", "time or date", "structure",
    // "unknown type"; "type 1234" for a code without one) for added and removed tags and type
    // changes, the dimensions such as
    // "[4,8]" (empty for a scalar), the comments, or the old and the new name.
    std::wstring before;
    std::wstring after;
};

namespace devodi2 {

// Queries over the process-wide table. An index out of range is the only failure they report.
DEVODI2_API std::uint32_t GetTagListCount();
DEVODI2_API int GetTagListInfo(std::uint32_t listIndex, STTagListInfo2* info);
DEVODI2_API std::uint32_t GetTagCount(std::uint32_t listIndex);
DEVODI2_API int GetTagIndexInfo(std::uint32_t listIndex, std::uint32_t tagIndex, STTagInfo2* info);
DEVODI2_API std::uint32_t FindTag(std::uint32_t listIndex, const wchar_t* name);
DEVODI2_API int IsTagListExists(int channel);
DEVODI2_API void ClearTagListInfoTable();
DEVODI2_API void SetCoreProject(vxcore::VxProject* project);
DEVODI2_API vxcore::VxProject* GetCoreProject();

// Refresh from the source files through the label service.
DEVODI2_API int UpdateTags(std::uint32_t listIndex);
DEVODI2_API void UpdateAllTags();
DEVODI2_API int CheckCsvTime(std::uint32_t listIndex);
DEVODI2_API int CheckCsvExists(std::uint32_t listIndex);
// What the last refresh of a list (UpdateTags, UpdateAllTags) changed in its tags, by tag name: 1 and
// the changes (none when nothing changed), or 0 with none when nothing was recorded: the index is out
// of range, or the list was not refreshed since it was first loaded, restored from a tag data file
// or the table cleared. The changes are those of the tags the list held before the refresh; renamed
// tags are paired where one removed and one added tag of the same type and dimensions moved to
// another program scope or share a comment that no other does, or are structures with the same
// members. A structure tag's members (Tag.Member after it) follow it: an added, removed, retyped or
// renamed structure is one change, and only its members' other changes are listed besides.
DEVODI2_API int GetTagChanges(std::uint32_t listIndex, std::vector<STTagChange2>* changes);

// The list descriptions in the host project's package.
DEVODI2_API void LoadTagListInfoTable(vxcore::VxProject* project);
DEVODI2_API void SaveTagListInfoTable(vxcore::VxProject* project);

// The whole table, tags included, in a tag data file. 1 on success (and for an empty table, which
// writes nothing); 0 when the file could not be written or read. Reading always empties the table first.
DEVODI2_API int TagDataFileWriteW(const wchar_t* path);
DEVODI2_API int TagDataFileReadW(const wchar_t* path);
// TagDataFileReadW that also says what kept the file from being read whole. A damaged file (a count
// larger than the file holds, texts beyond what its lists may hold, a cut string section) still gives
// 1 and the lists it held whole; `reason`, when given, receives one sentence saying what is wrong,
// or why nothing was read (with 0); it is emptied for a file read whole.
DEVODI2_API int TagDataFileReadExW(const wchar_t* path, std::wstring* reason);
// Restoring the table from a tag data file that may be damaged: besides what TagDataFileReadExW finds,
// a tag without a name makes its list damaged. 1: read whole, its lists replace the table. 2 (only
// with takeDamaged): damaged; the table becomes the file's lists, where each list the file did not
// hold whole keeps the tags the table held for it (or comes without tags when the table had none),
// followed by the table's lists the file holds nowhere. 3: damaged, nothing changed. 0: not read,
// nothing changed. `problem`, when given, receives one sentence saying what is wrong (empty for 1).
DEVODI2_API int TagDataFileRestoreW(const wchar_t* path, int takeDamaged, std::wstring* problem);
// For a project folder moved or copied with its source files: every list whose source path lies under
// fromFolder gets it under toFolder. Returns how many lists changed.
DEVODI2_API std::uint32_t MoveTagListSources(const wchar_t* fromFolder, const wchar_t* toFolder);
// Gives one list another source path, keeping its tags (a project folder moved with its sources):
// 1, or 0 when the index is out of range.
DEVODI2_API int SetTagListSourcePath(std::uint32_t listIndex, const wchar_t* sourcePath);

// The modal tag manager: 1 when closed with OK, 0 otherwise. Needs a running QApplication.
DEVODI2_API int OpenVudOdoDialog();

}  // namespace devodi2
