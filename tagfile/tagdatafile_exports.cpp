// The exported entry points on the process-wide table. 1 on success (an empty table, which writes
// nothing, counts as success); 0 when the file could not be written, or could not be opened or is
// not a tag data file, or the call failed (such as for want of memory). A damaged file still reads
// what its guard lets through and gives 1.

#include "devodi2/devodi2.h"
#include "platform/text/text.h"
#include "registry/exportboundary.h"
#include "registry/tagchangelog.h"
#include "tagfile/tagdatafile.h"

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

}  // namespace devodi2
