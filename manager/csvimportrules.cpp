/*
 * Writes the import dialog's entries into the tag manager's working copy and picks the folder the
 * file picker starts in. CommitImport wraps CommitEntries, which checks the segment and then the
 * path before it touches the table. It then adds a list, reports a clash with an existing
 * identity, or, for an edit, renames, replaces or refuses. BrowseStartFolder tries the typed path
 * first, then the working copy's lists from last to first.
 */
#include "manager/csvimportrules.h"

#include "platform/fileapi/fileapi.h"

namespace devodi2 {

namespace {

ImportOutcome CommitEntries(TagListInfoTable& workingCopy, int editIndex, const ImportEntries& entries,
                            int& written) {
    // The segment is checked before the path, so a bad segment wins when both are wrong; the
    // accepted form, not the typed text, is stored.
    const std::optional<std::wstring> segment = AcceptedSegment(entries.segmentText, entries.plc);
    if (!segment) return ImportOutcome::import_segment_rejected;
    if (!IsAcceptedSourcePath(entries.sourcePath)) return ImportOutcome::import_path_rejected;

    if (editIndex == -1) {
        const int added = workingCopy.AddTagList(entries.channel, *segment, entries.sourcePath);
        // -1 from AddTagList is taken as a clash, and the clashing list's index is looked up for
        // the caller.
        if (added == -1) {
            written = workingCopy.FindTagList(entries.channel, *segment, entries.sourcePath);
            return ImportOutcome::import_duplicate;
        }
        workingCopy.TagListAt(static_cast<std::size_t>(added))->name = entries.name;
        written = added;
        return ImportOutcome::import_committed;
    }

    const int found = workingCopy.FindTagList(entries.channel, *segment, entries.sourcePath);
    if (found == -1) {
        // Another identity makes another list: the old one goes, a new one pending load comes at the end.
        if (editIndex >= 0) workingCopy.RemoveTagListAt(static_cast<std::size_t>(editIndex));
        const int added = workingCopy.AddTagList(entries.channel, *segment, entries.sourcePath);
        workingCopy.TagListAt(static_cast<std::size_t>(added))->name = entries.name;
        written = added;
        return ImportOutcome::import_committed;
    }
    // The identity belongs to a different list, so the edited one stays unchanged.
    if (found != editIndex) {
        written = found;
        return ImportOutcome::import_duplicate;
    }
    // The edited list keeps its identity, so only its name changes.
    workingCopy.TagListAt(static_cast<std::size_t>(found))->name = entries.name;
    written = found;
    return ImportOutcome::import_committed;
}

}  // namespace

ImportOutcome CommitImport(TagListInfoTable& workingCopy, int editIndex, const ImportEntries& entries,
                           int* committedIndex) {
    // Stays -1 when a check rejects before anything is written.
    int written = -1;
    const ImportOutcome outcome = CommitEntries(workingCopy, editIndex, entries, written);
    if (committedIndex != nullptr) *committedIndex = written;
    return outcome;
}

std::wstring BrowseStartFolder(const std::wstring& pathText, const TagListInfoTable& workingCopy) {
    const auto folderOf = [](const std::wstring& path) -> std::wstring {
        if (path.empty() || fileapi::IsRelative(path)) return {};
        if (fileapi::IsDirectory(path)) return path;
        const auto slash = path.find_last_of(L'/');
        if (slash == std::wstring::npos) return {};
        // A file directly under the root, such as "/a.csv", has its slash at 0 and so gives the
        // folder "/" rather than an empty string.
        std::wstring folder = path.substr(0, slash == 0 ? 1 : slash);
        return fileapi::IsDirectory(folder) ? folder : std::wstring();
    };
    if (std::wstring folder = folderOf(pathText); !folder.empty()) return folder;
    for (auto it = workingCopy.Lists().rbegin(); it != workingCopy.Lists().rend(); ++it) {
        if (std::wstring folder = folderOf(it->sourcePath); !folder.empty()) return folder;
    }
    return {};
}

}  // namespace devodi2
