#pragma once

// What a host keeps of a project between runs, opened and saved together:
//   <project>            the project file (platform/vxcore/projectfile.h) with the tag-list entries
//   <project>.tagdata    the tag data file: every list with its tags
//   <project>.tagdata.sum the size and checksum of the tag data file last saved (tagdatacheck.h)
//   <project>.sources    the label service's record of which source was loaded at which file time
//   <project>.journal    only while a save puts its files in place (platform/fileapi/commitjournal.h); it
//                        may name only the files above, by their names in the project's folder
// A project reached through a symbolic link (or a linked folder) is the real one: its folder, its
// companion files and its lock are those of the file the link names.
// Used by tagctl and taghost. It calls only the library's exported functions, so link it before
// DevOdi2 (or devodi2_core) on the link line.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apps/hostsession/projectlock.h"
#include "platform/fileapi/filereplace.h"
#include "platform/vxcore/project.h"

namespace hostsession {

struct CompanionFiles {
    std::filesystem::path project;
    std::filesystem::path tagData;
    std::filesystem::path tagDataCheck;
    std::filesystem::path sources;
    std::filesystem::path journal;
};
CompanionFiles CompanionFilesOf(const std::filesystem::path& projectFile);

// The project file a path leads to: symbolic links resolved, absolute and normal, whether or not the
// file exists yet.
std::filesystem::path RealProjectFile(const std::filesystem::path& projectFile);

// The outcome of an operation: an error stops it (one line for people); warnings, one line each,
// tell what did not stop it but the user should know.
struct [[nodiscard]] Result {
    std::string error;
    std::vector<std::string> warnings;
    bool lockRefused = false;  // the error is that the project's lock could not be had (projectlock.h)
    bool inUse = false;        // ... because another program holds it

    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
};

// Writes the whole table to a tag data file, replacing it atomically; an empty table removes the file.
Result WriteTagData(const std::filesystem::path& file);

struct OpenOptions {
    // Opens without the project's lock; Save then refuses.
    bool readOnly = false;
    // How long to wait while another program holds the lock.
    std::chrono::milliseconds lockWait{0};
    // Told once when the lock is held by another program and the wait begins.
    ProjectLock::WaitNotice lockWaiting;
};

// A companion file that exists but could not be read (or was read damaged) when the project was
// opened: saving would replace what it holds, so Save leaves it alone unless told to overwrite it.
struct UnreadableFile {
    std::filesystem::path file;
    std::string reason;  // the system's reason, or what is wrong with the content
};

struct SaveOptions {
    bool overwriteUnreadable = false;
};

// One open project. The session hands its project to the library (SetCoreProject) and takes it back
// when it closes, so at most one session should be open at a time.
class HostSession {
public:
    // ops: the system calls saving goes through (tests inject failures).
    explicit HostSession(const fileapi::FileReplaceOps& ops = fileapi::FileReplaceOps::System());
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // Starts an empty project that will be saved at projectFile (nothing is written yet): the table
    // and the source record are emptied.
    void New(const std::filesystem::path& projectFile);
    // Takes the project's lock (unless read-only), finishes or undoes a save that a crash interrupted
    // (read-only: only when no other program holds the lock), then reads the project file, then the
    // tag data file (when there is one: it restores the lists with their tags), then rebuilds the
    // lists from the project (lists already known keep their tags; those of a moved project folder
    // too), then the source record. When the lock cannot be had or the project file cannot be read
    // nothing changes; an unreadable or damaged tag data file (or one that is not the file the project
    // last saved), an unreadable source record and a journal that cannot be trusted are each a
    // warning (the tags must then be updated from their sources) and are listed in Unreadable(). Such
    // a journal and everything it names are left as they are.
    Result Open(const std::filesystem::path& projectFile, const OpenOptions& options = {});
    // Takes the lock of the project file a new project will be saved at (New takes none).
    Result Lock(const std::filesystem::path& projectFile, std::chrono::milliseconds wait = {},
                const ProjectLock::WaitNotice& waiting = {});
    // Saves the project as one unit: the tag data file with its record, the source record and the project
    // file are written to temporary files first, then put in place with the project file last, under a
    // journal; a failure at any step leaves the previous files whole, and so does a crash (the next
    // Open finishes or undoes it). Refused for a read-only session, and while a file listed in
    // Unreadable() would be replaced (unless options say to overwrite it).
    Result Save(const SaveOptions& options = {});
    // Saves under another name, taking that project's lock; the old one's lock is then let go.
    Result SaveAs(const std::filesystem::path& projectFile, const SaveOptions& options = {});

    // The companion files of the open project that exist but could not be read.
    const std::vector<UnreadableFile>& Unreadable() const { return unreadable_; }
    bool IsReadOnly() const { return readOnly_; }

    bool IsOpen() const { return project_ != nullptr; }
    vxcore::Project& Project() { return *project_; }
    const std::filesystem::path& ProjectFile() const { return files_.project; }
    const CompanionFiles& Files() const { return files_; }

private:
    // Whether a save replaces the file (a companion that Unreadable() may list).
    bool IsReplacedBySave(const std::filesystem::path& file) const;
    void Adopt(std::unique_ptr<vxcore::Project> project, const std::filesystem::path& projectFile);

    const fileapi::FileReplaceOps& ops_;
    std::unique_ptr<vxcore::Project> project_;
    CompanionFiles files_;
    ProjectLock lock_;
    bool readOnly_ = false;
    std::vector<UnreadableFile> unreadable_;
};

}  // namespace hostsession
