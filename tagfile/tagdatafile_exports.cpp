// The exported entry points on the process-wide table. 1 on success (an empty table, which writes
// nothing, counts as success); 0 when the file could not be written, or could not be opened or is
// not a tag data file, or the call failed (such as for want of memory). A damaged file still reads
// what its guard lets through and gives 1.

#include "devodi2/devodi2.h"
#include "platform/text/text.h"
#include "registry/exportboundary.h"
#include "registry/tagchangelog.h"
#include "tagfile/tagdatafile.h"
#include "tagfile/tagdatarestore.h"

namespace devodi2 {

int TagDataFileWriteW(const wchar_t* path) {
    return GuardExport(
        0, [&] { return WriteTagDataFile(path, GetTagListInfoTable()).status == write_failed ? 0 : 1; });
}

int TagDataFileReadW(const wchar_t* path) {
    return TagDataFileReadExW(path, nullptr);
}

int TagDataFileReadExW(const wchar_t* path, std::wstring* reason) {
    return GuardExport(0, [&] {
        const TagDataReadResult result = ReadTagDataFile(path, GetTagListInfoTable());
        GetTagChangeLog().Clear();  // a list read from a file has not been refreshed
        if (reason != nullptr) {
            reason->clear();
            if (result.status != read_ok) *reason = text::FromUtf8(result.Description());
        }
        return result.IsTagDataFile() ? 1 : 0;
    });
}

int TagDataFileRestoreW(const wchar_t* path, int takeDamaged, std::wstring* problem) {
    return GuardExport(0, [&] {
        const TagDataRestoreResult result = RestoreTagData(path, GetTagListInfoTable(), takeDamaged != 0);
        if (result.status == restore_whole || result.status == restore_damaged) GetTagChangeLog().Clear();
        if (problem != nullptr) *problem = text::FromUtf8(result.problem);
        switch (result.status) {
            case restore_whole:
                return 1;
            case restore_damaged:
                return 2;
            case restore_refused:
                return 3;
            case restore_not_read:
                break;
        }
        return 0;
    });
}

}  // namespace devodi2
