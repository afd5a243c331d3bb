/*
 * Writes and reads the text journal of a group commit, and carries it out or undoes it.
 * EncodeJournal writes a header line, a direction line, one line per entry with three
 * length-prefixed fields, and an end line. DecodeJournal reads the same shape back and refuses
 * anything that strays from it or names files outside the folder's own set. LocateJournalFiles
 * then checks the decoded paths against the disk, following a linked target, before
 * CompleteJournal or UndoJournal touch anything. Both of those act only on names that still stand,
 * so a rerun after a crash repeats no finished step.
 */
#include "platform/fileapi/commitjournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <set>

#include "platform/fileapi/nativefolder.h"
#include "platform/fileapi/temporaryfiles.h"

namespace fileapi {
namespace {

// The first line of every journal; DecodeJournal refuses bytes that do not start with exactly
// this, newline included.
constexpr std::string_view kMagic = "DevOdi2 commit journal 1\n";
// A staged file that a writer of its own saved lies in a temporary folder (FileSet::StageWrittenBy).
constexpr std::string_view kWrittenFile = "/data";

// The part of a path below base, or the path itself when it does not lie below it.
std::string_view Below(std::string_view path, const std::string& base) {
    // The size check needs at least one byte after the separator: base "/p" turns "/p/a.txt" into
    // "a.txt", while "/pq/a" stays whole because the byte after "/p" is not '/'.
    if (path.size() > base.size() + 1 && path.starts_with(base) && path[base.size()] == '/')
        path.remove_prefix(base.size() + 1);
    return path;
}

// A field is a space, its length in decimal, a colon and the bytes themselves, so a name may hold
// spaces, colons or newlines: "a b" becomes " 3:a b".
void AppendField(std::string& out, std::string_view stored) {
    out += ' ';
    out += std::to_string(stored.size());
    out += ':';
    out += stored;
}

// Reads one field as AppendField wrote it and advances in past it; on false the caller refuses the
// whole journal.
bool ReadField(std::string_view& in, std::string_view& stored) {
    if (in.empty() || in.front() != ' ') return false;
    in.remove_prefix(1);
    std::size_t size = 0;
    const auto [end, error] = std::from_chars(in.data(), in.data() + in.size(), size);
    // end == in.data() means no digit was read; an overlong number sets error; digits that run to
    // the end of the input have no colon after them.
    if (error != std::errc() || end == in.data() || end == in.data() + in.size() || *end != ':') return false;
    // For example "07:" is refused, while "0:" (an empty field) passes.
    if (in.front() == '0' && end - in.data() > 1) return false;  // one way to write each length
    in.remove_prefix(static_cast<std::size_t>(end - in.data()) + 1);
    // A stated length beyond the remaining bytes means a journal cut short, and nothing is read
    // past the buffer.
    if (size > in.size()) return false;
    stored = in.substr(0, size);
    in.remove_prefix(size);
    return true;
}

// Consumes expected only on an exact prefix match, so a failed try leaves in as it was for the
// next alternative (forward or back, remove or put).
bool ReadLine(std::string_view& in, std::string_view expected) {
    if (!in.starts_with(expected)) return false;
    in.remove_prefix(expected.size());
    return true;
}

// A name of an entry in the folder itself: no separator, no "." or "..", no zero byte.
bool IsPlainName(std::string_view name) {
    // The separator set is built with an explicit length of 2 so that the zero byte belongs to it.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// A staged file as stored: a temporary name, or a temporary folder's written file.
bool IsStagedName(std::string_view name) {
    // A temporary folder's data file is judged by its folder part; a removal's empty field never
    // reaches this check.
    if (name.ends_with(kWrittenFile)) name.remove_suffix(kWrittenFile.size());
    return IsTemporaryName(name);
}

// Returns false so that callers can write return Refuse(...); why may be null when no reason is
// wanted.
bool Refuse(std::string* why, std::string reason) {
    if (why != nullptr) *why = std::move(reason);
    return false;
}

std::string Quoted(std::string_view name) {
    return "'" + std::string(name) + "'";
}

int Rename(const FileReplaceOps& ops, const std::string& from, const std::string& to) {
    return ops.rename(from.c_str(), to.c_str());
}

void Unlink(const FileReplaceOps& ops, const std::string& path) {
    // Checks first, so a name already gone is not passed to the seam and a repeated completion or
    // undo stays quiet.
    if (EntryExists(path)) ops.unlink(path.c_str());
}

// The folder of a temporary file that a writer of its own saved into (FileSet::StageWrittenBy).
void RemoveTemporaryFolderOf(const JournalEntry& entry) {
    const std::string folder = FolderOf(entry.temp);
    // Only a file staged in its own temporary folder has a folder that differs from its target's;
    // rmdir removes only an empty folder, so this runs after the data file was renamed or
    // unlinked.
    if (!entry.removal && folder != FolderOf(entry.target)) ::rmdir(folder.c_str());
}

void SyncFolders(const std::vector<JournalEntry>& entries, const FileReplaceOps& ops) {
    std::set<std::string> folders;
    // A set, so a folder shared by several targets is flushed once.
    for (const JournalEntry& entry : entries) folders.insert(FolderOf(entry.target));
    for (const std::string& folder : folders) SyncFolder(ops, folder);
}

mode_t TypeOf(const std::string& path) {
    struct stat st {};
    // lstat, so a link reports S_IFLNK and not its target's type; 0 when nothing stands there.
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// A staged file or second name that stands is a regular file, and a temporary folder is a folder:
// never a link that would carry a rename or removal elsewhere.
bool IsOwnFile(const std::string& path, std::string_view folderPart) {
    if (!folderPart.empty()) {
        const mode_t folder = TypeOf(std::string(folderPart));
        if (folder != 0 && folder != S_IFDIR) return false;
    }
    const mode_t type = TypeOf(path);
    // Nothing standing (type 0) passes, because a completed or undone commit may already have
    // moved or removed the file.
    return type == 0 || type == S_IFREG;
}

}  // namespace

std::string EncodeJournal(JournalDirection direction, const std::vector<JournalEntry>& entries,
                          const std::string& folder) {
    std::string out(kMagic);
    out += direction == JournalDirection::forward ? "forward\n" : "back\n";
    for (const JournalEntry& entry : entries) {
        // temp and backup are stored relative to the target's folder and the target by its name in
        // folder, so a linked target keeps the link's name while its temporaries lie beside the
        // file it leads to.
        const std::string base = FolderOf(entry.target);
        out += entry.removal ? "remove " : "put ";
        out += entry.existed ? '1' : '0';
        AppendField(out, Below(entry.temp, base));
        AppendField(out, Below(entry.named.empty() ? entry.target : entry.named, folder));
        AppendField(out, Below(entry.backup, base));
        // A target a.proj with no second name ends its line with " 6:a.proj 0:".
        out += '\n';
    }
    out += "end\n";
    return out;
}

bool DecodeJournal(std::string_view in, const std::string& folder, const std::vector<std::string>& names,
                   JournalDirection& direction, std::vector<JournalEntry>& entries, std::string* why) {
    entries.clear();
    // Checked before any parsing, so an oversized file is not scanned.
    if (in.size() > kMaxJournalBytes) return Refuse(why, "larger than a journal can be");
    if (!ReadLine(in, kMagic)) return Refuse(why, "not a commit journal");
    if (ReadLine(in, "forward\n")) {
        direction = JournalDirection::forward;
    } else if (ReadLine(in, "back\n")) {
        direction = JournalDirection::back;
    } else {
        return Refuse(why, "damaged (no direction)");
    }
    std::set<std::string_view> seen;
    // Each pass reads one entry line; the loop ends only on "end", and input that runs out first
    // is refused inside as cut short.
    while (!ReadLine(in, "end\n")) {
        JournalEntry entry;
        if (ReadLine(in, "remove ")) {
            entry.removal = true;
        } else if (!ReadLine(in, "put ")) {
            return Refuse(why, "damaged or cut short");
        }
        if (in.empty() || (in.front() != '0' && in.front() != '1'))
            return Refuse(why, "damaged or cut short");
        entry.existed = in.front() == '1';
        in.remove_prefix(1);
        std::string_view temp;
        std::string_view target;
        std::string_view backup;
        if (!ReadField(in, temp) || !ReadField(in, target) || !ReadField(in, backup) || !ReadLine(in, "\n"))
            return Refuse(why, "damaged or cut short");
        if (!IsPlainName(target))
            return Refuse(why,
                          "names " + Quoted(target) + ", which is not a file of the project's own folder");
        if (!names.empty() && std::find(names.begin(), names.end(), target) == names.end())
            return Refuse(why, "names " + Quoted(target) + ", which is not one of the project's files");
        // seen holds views into the input bytes, which live through the whole decode; each target
        // may have one entry only.
        if (!seen.insert(target).second) return Refuse(why, "names " + Quoted(target) + " twice");
        // A removal must store no staged file, and a put must store a temporary name or a
        // temporary folder's data file.
        if (entry.removal ? !temp.empty() : !IsStagedName(temp))
            return Refuse(why, "names " + Quoted(temp) + " as the file staged for " + Quoted(target) +
                                   ", which is not a temporary file of a save");
        // A second name is allowed only for a target that existed, and must itself be a temporary
        // name.
        if (!backup.empty() && (!entry.existed || !IsTemporaryName(backup)))
            return Refuse(why, "names " + Quoted(backup) + " as the previous " + Quoted(target) +
                                   ", which is not a second name a save makes");
        // Paths are rebuilt under the opener's folder, so a folder moved after a crash still
        // resolves; target equals named until LocateJournalFiles follows a link.
        entry.named = folder + "/" + std::string(target);
        entry.target = entry.named;
        if (!temp.empty()) entry.temp = folder + "/" + std::string(temp);
        if (!backup.empty()) entry.backup = folder + "/" + std::string(backup);
        entries.push_back(std::move(entry));
    }
    if (!in.empty()) return Refuse(why, "damaged (bytes after its end)");
    return true;
}

bool LocateJournalFiles(std::vector<JournalEntry>& entries, std::string& why) {
    for (JournalEntry& entry : entries) {
        const std::string folder = FolderOf(entry.named);
        // Removals are not followed, because a removal takes the link itself away.
        if (!entry.removal && TypeOf(entry.named) == S_IFLNK) {
            // Written through the link, as the save did: its temporaries lie beside the file it names.
            char resolved[PATH_MAX];
            if (::realpath(entry.named.c_str(), resolved) == nullptr) {
                why = "names " + entry.named + ", a symbolic link that no longer leads to a file";
                return false;
            }
            entry.target = resolved;
            const std::string base = FolderOf(entry.target);
            // Swaps the link's folder for the resolved file's folder: named /p/a leading to /q/a
            // turns temp /p/t into /q/t.
            if (!entry.temp.empty()) entry.temp = base + entry.temp.substr(folder.size());
            if (!entry.backup.empty()) entry.backup = base + entry.backup.substr(folder.size());
        }
        const std::string base = FolderOf(entry.target);
        std::string_view temp = Below(entry.temp, base);
        std::string_view tempFolder;
        if (temp.ends_with(kWrittenFile)) {
            temp.remove_suffix(kWrittenFile.size());
            // For base /q and temp /q/T/data, temp becomes "T" and tempFolder "/q/T", so both the
            // folder's name and its type are checked.
            tempFolder = std::string_view(entry.temp).substr(0, base.size() + 1 + temp.size());
        }
        // Staged files and second names must be temporaries of this very target, not of another
        // file in the folder.
        if ((!temp.empty() && !IsTemporaryNameOf(temp, entry.target)) ||
            (!entry.backup.empty() && !IsTemporaryNameOf(Below(entry.backup, base), entry.target))) {
            why = "names temporary files that do not belong to " + entry.named;
            return false;
        }
        if ((!entry.temp.empty() && !IsOwnFile(entry.temp, tempFolder)) ||
            (!entry.backup.empty() && !IsOwnFile(entry.backup, {}))) {
            why =
                "names a temporary file of " + entry.named + " that is not a plain file (a link or a folder)";
            return false;
        }
    }
    return true;
}

FileReplaceResult CompleteJournal(const std::vector<JournalEntry>& entries, const FileReplaceOps& ops) {
    for (const JournalEntry& entry : entries) {
        if (entry.removal) {
            // Acts only on a target that existed and still stands, so a rerun skips one that is
            // already gone.
            if (entry.existed && EntryExists(entry.target) && ops.unlink(entry.target.c_str()) != 0)
                return {replace_remove, errno, entry.target};
        } else if (EntryExists(entry.temp) && Rename(ops, entry.temp, entry.target) != 0) {
            return {replace_rename, errno, entry.target};
        }
    }
    // The folders are flushed after every rename and before any second name is dropped.
    SyncFolders(entries, ops);
    for (const JournalEntry& entry : entries) {
        Unlink(ops, entry.backup);
        RemoveTemporaryFolderOf(entry);
    }
    return {};
}

void UndoJournal(const std::vector<JournalEntry>& entries, const FileReplaceOps& ops) {
    // Reverse order, undoing the latest steps first.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const JournalEntry& entry = *it;
        // Computed before the staged file is unlinked below: a put whose staged file is gone was
        // renamed, so the target holds the new content.
        const bool placed = !entry.removal && !EntryExists(entry.temp);
        if (!entry.removal) Unlink(ops, entry.temp);
        if (entry.existed) {
            // Both names may still be one file (nothing was replaced): rename then leaves both.
            if (EntryExists(entry.backup)) Rename(ops, entry.backup, entry.target);
            Unlink(ops, entry.backup);
        } else if (placed) {
            Unlink(ops, entry.target);
        }
        RemoveTemporaryFolderOf(entry);
    }
    SyncFolders(entries, ops);
}

}  // namespace fileapi
