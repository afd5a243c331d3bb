#pragma once

// Replacing files so that a failure never costs the previous ones. The bytes go to a temporary file
// in the target's folder and are flushed to the disk (staging); only then is the temporary file
// renamed over the target (commit). A group of files (FileSet) is committed in order, and when one
// of them cannot be put in place, those already in place get their previous content back.
//
// Temporary files: where the file system offers unnamed files (O_TMPFILE) the data is written to an
// unnamed file that gets a name only once it is complete and flushed; elsewhere a named one is used.
// Their names, ".<hash of the target's name>.<random>.tmp", have a fixed length of 30 bytes, so any
// target name the file system takes can be written. A temporary file is locked (flock) while in
// use; staging a file removes every unlocked temporary file of the same target, so what a crash
// leaves behind does not survive the next save of that file.
//
// Only a regular file is replaced: where a device, FIFO, socket or folder stands (or a symbolic link
// leads to one) nothing is written. A symbolic link to a regular file is written through: the file
// it names is replaced and the link stays. Removing a symbolic link removes the link, never the file
// it names. An existing target keeps its permission bits; a new one gets 0666 less the umask.
//
// A set committed with a journal (commitjournal.h) is one step even across a crash: the next opener
// calls RecoverFileSet, which finishes the interrupted commit or undoes it.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace fileapi {

// The system calls a replacement goes through; tests swap in failing ones.
struct FileReplaceOps {
    ssize_t (*write)(int fd, const void* data, std::size_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*link)(const char* existing, const char* name);
    int (*unlink)(const char* path);

    static const FileReplaceOps& System();
};

enum FileReplaceStep {
    replace_done,
    replace_not_regular,  // something other than a regular file stands at the target
    replace_create,       // the temporary file could not be created
    replace_write,        // a write failed or wrote nothing
    replace_flush,        // fsync failed
    replace_close,
    replace_rename,   // the target could not be replaced (another file system, ...)
    replace_remove,   // a file to be removed could not be moved out of the way
    replace_outside,  // a file of a set committed under a journal is not in the journal's folder
};

// What staging does where a symbolic link stands at the target.
enum class LinkPolicy {
    write_through,  // the file the link names is replaced; the link stays
    replace_link,   // the link itself is replaced; the file it names is never touched
};

struct [[nodiscard]] FileReplaceResult {
    FileReplaceStep step = replace_done;
    int error = 0;     // errno of the failed step
    std::string file;  // the target concerned (native path), set on failure

    explicit operator bool() const { return step == replace_done; }
    // For instance "cannot create a temporary file next to it: No such file or directory".
    std::string Description() const;
};

enum class JournalRecovery {
    nothing,     // no journal: the last commit ended
    completed,   // an interrupted commit was finished
    undone,      // a failed commit that was being undone was undone
    unreadable,  // a journal stands there that cannot be read or trusted (damage says why); nothing was
                 // touched
    failed,      // a step of the recovery failed (failure says which); the journal stays
};

struct [[nodiscard]] RecoveryResult {
    JournalRecovery outcome = JournalRecovery::nothing;
    FileReplaceResult failure;
    std::string damage;  // for unreadable: what is wrong with the journal
};

// Finishes or undoes the commit that the journal describes, then removes the journal. Run it before
// reading the files of the set, holding whatever keeps other writers away. `names` are the files of
// the set, by their names in the journal's folder (empty: any file of that folder); a journal that
// names any other file (or is a
// symbolic link, or is larger than a journal can be) is left alone with everything it names.
RecoveryResult RecoverFileSet(const std::wstring& journal, const std::vector<std::string>& names = {},
                              const FileReplaceOps& ops = FileReplaceOps::System());

// Replaces one file. On failure errno holds the cause too, as the result's error.
FileReplaceResult ReplaceFile(const std::wstring& path, std::span<const std::uint8_t> bytes,
                              const FileReplaceOps& ops = FileReplaceOps::System(),
                              LinkPolicy links = LinkPolicy::write_through);
FileReplaceResult ReplaceFile(const std::wstring& path, std::span<const std::span<const std::uint8_t>> parts,
                              const FileReplaceOps& ops = FileReplaceOps::System());

// Files replaced (or removed) together. Everything staged and not committed is discarded when the set
// is destroyed, leaving no temporary file.
class FileSet {
public:
    explicit FileSet(const FileReplaceOps& ops = FileReplaceOps::System());
    ~FileSet();
    FileSet(const FileSet&) = delete;
    FileSet& operator=(const FileSet&) = delete;

    // Writes and flushes the bytes beside the target.
    FileReplaceResult Stage(const std::wstring& target, std::span<const std::uint8_t> bytes,
                            LinkPolicy links = LinkPolicy::write_through);
    // The same for bytes given in parts, written one after the other (no copy joins them first).
    FileReplaceResult Stage(const std::wstring& target, std::span<const std::span<const std::uint8_t>> parts,
                            LinkPolicy links = LinkPolicy::write_through);
    // For data that a writer of its own saves: write(tempPath) saves it under the given temporary name
    // and returns 0, or an errno value on failure.
    FileReplaceResult StageWrittenBy(const std::wstring& target,
                                     const std::function<int(const std::wstring& tempPath)>& write);
    // The target is removed at commit (nothing happens when it does not exist). A symbolic link is
    // removed itself.
    FileReplaceResult StageRemoval(const std::wstring& target);

    // Puts everything in place in staging order. On failure the files already committed get their
    // previous content back (or are removed again when they were new), and the set is discarded.
    // With a journal path, the journal is written before the first file is put in place and removed
    // after the last (every file of the set must then lie in the journal's folder; a symbolic link
    // standing at the journal's path is replaced, never written through), so that a crash in between is
    // finished by RecoverFileSet. A failure whose previous files cannot be given back (a file system without
    // hard links) leaves the journal, and the next RecoverFileSet finishes the commit.
    FileReplaceResult Commit(const std::wstring& journal = {});

private:
    struct Entry;
    FileReplaceResult Add(Entry entry);
    void Discard();

    const FileReplaceOps& ops_;
    std::vector<Entry> entries_;
};

}  // namespace fileapi
