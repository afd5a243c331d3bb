#pragma once

#include <string>

#include "listrules/importrules.h"
#include "registry/taglistinfotable.h"

namespace devodi2 {

// The rules of the tag source import dialog that work on the tag manager's working copy.

// The folder the file picker starts in: that of the path typed so far, else that of the working
// copy's last list with an existing folder (exports of one project tend to sit together); empty
// (the current folder) when there is none.
std::wstring BrowseStartFolder(const std::wstring& pathText, const TagListInfoTable& workingCopy);

// What the user entered when pressing OK.
struct ImportEntries {
    int channel = 0;  // item data of the selected channel entry, 0 when none is selected
    vxcore::VxPlcIF* plc = nullptr;
    std::wstring name;
    std::wstring segmentText;
    std::wstring sourcePath;
};

enum class ImportOutcome {
    import_committed,         // the working copy holds the new or changed list
    import_segment_rejected,  // message 93922
    import_path_rejected,     // message 94035
    import_duplicate,         // message 94036
};

// Validates the entries and, when they pass, adds the list (editIndex -1) or changes the list at
// editIndex in the working copy, and tells the index of the list it wrote in committedIndex (for
// import_duplicate: the list that already has that identity; else -1). Any outcome but
// import_committed leaves the working copy as it was.
ImportOutcome CommitImport(TagListInfoTable& workingCopy, int editIndex, const ImportEntries& entries,
                           int* committedIndex = nullptr);

}  // namespace devodi2
