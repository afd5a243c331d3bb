#include "platform/fileapi/commitjournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <set>

#include "platform/fileapi/nativefolder.h"

namespace fileapi {
namespace {

constexpr std::string_view kMagic = "DevOdi2 commit journal 1\n";

void AppendField(std::string& out, const std::string& path, const std::string& folder) {
    std::string_view stored = path;
    const std::string prefix = folder + "/";
    if (stored.starts_with(prefix) && stored.size() > prefix.size()) stored.remove_prefix(prefix.size());
    out += ' ';
    out += std::to_string(stored.size());
    out += ':';
    out += stored;
}

bool ReadField(std::string_view& in, const std::string& folder, std::string& path) {
    if (in.empty() || in.front() != ' ') return false;
    in.remove_prefix(1);
    std::size_t size = 0;
    const auto [end, error] = std::from_chars(in.data(), in.data() + in.size(), size);
    if (error != std::errc() || end == in.data() || end == in.data() + in.size() || *end != ':') return false;
    in.remove_prefix(static_cast<std::size_t>(end - in.data()) + 1);
    if (size > in.size()) return false;
    const std::string_view stored = in.substr(0, size);
    in.remove_prefix(size);
    if (stored.empty() || stored.front() == '/') {
        path = stored;
    } else {
        path = folder + "/" + std::string(stored);
    }
    return true;
}

bool ReadLine(std::string_view& in, std::string_view expected) {
    if (!in.starts_with(expected)) return false;
    in.remove_prefix(expected.size());
    return true;
}

int Rename(const FileReplaceOps& ops, const std::string& from, const std::string& to) {
    return ops.rename(from.c_str(), to.c_str());
}

void Unlink(const FileReplaceOps& ops, const std::string& path) {
    if (EntryExists(path)) ops.unlink(path.c_str());
}

// The folder of a temporary file that a writer of its own saved into (FileSet::StageWrittenBy).
void RemoveTemporaryFolderOf(const JournalEntry& entry) {
    const std::string folder = FolderOf(entry.temp);
    if (!entry.removal && folder != FolderOf(entry.target)) ::rmdir(folder.c_str());
}

void SyncFolders(const std::vector<JournalEntry>& entries, const FileReplaceOps& ops) {
    std::set<std::string> folders;
    for (const JournalEntry& entry : entries) folders.insert(FolderOf(entry.target));
    for (const std::string& folder : folders) SyncFolder(ops, folder);
}

}  // namespace

std::string EncodeJournal(JournalDirection direction, const std::vector<JournalEntry>& entries,
                          const std::string& folder) {
    std::string out(kMagic);
    out += direction == JournalDirection::forward ? "forward\n" : "back\n";
    for (const JournalEntry& entry : entries) {
        out += entry.removal ? "remove " : "put ";
        out += entry.existed ? '1' : '0';
        AppendField(out, entry.temp, folder);
        AppendField(out, entry.target, folder);
        AppendField(out, entry.backup, folder);
        out += '\n';
    }
    out += "end\n";
    return out;
}

bool DecodeJournal(std::string_view in, const std::string& folder, JournalDirection& direction,
                   std::vector<JournalEntry>& entries) {
    entries.clear();
    if (!ReadLine(in, kMagic)) return false;
    if (ReadLine(in, "forward\n")) {
        direction = JournalDirection::forward;
    } else if (ReadLine(in, "back\n")) {
        direction = JournalDirection::back;
    } else {
        return false;
    }
    while (!ReadLine(in, "end\n")) {
        JournalEntry entry;
        if (ReadLine(in, "remove ")) {
            entry.removal = true;
        } else if (!ReadLine(in, "put ")) {
            return false;
        }
        if (in.empty() || (in.front() != '0' && in.front() != '1')) return false;
        entry.existed = in.front() == '1';
        in.remove_prefix(1);
        if (!ReadField(in, folder, entry.temp) || !ReadField(in, folder, entry.target) ||
            !ReadField(in, folder, entry.backup) || !ReadLine(in, "\n") || entry.target.empty()) {
            return false;
        }
        entries.push_back(std::move(entry));
    }
    return in.empty();
}

FileReplaceResult CompleteJournal(const std::vector<JournalEntry>& entries, const FileReplaceOps& ops) {
    for (const JournalEntry& entry : entries) {
        if (entry.removal) {
            if (entry.existed && EntryExists(entry.target) && ops.unlink(entry.target.c_str()) != 0)
                return {replace_remove, errno, entry.target};
        } else if (EntryExists(entry.temp) && Rename(ops, entry.temp, entry.target) != 0) {
            return {replace_rename, errno, entry.target};
        }
    }
    SyncFolders(entries, ops);
    for (const JournalEntry& entry : entries) {
        Unlink(ops, entry.backup);
        RemoveTemporaryFolderOf(entry);
    }
    return {};
}

void UndoJournal(const std::vector<JournalEntry>& entries, const FileReplaceOps& ops) {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const JournalEntry& entry = *it;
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
