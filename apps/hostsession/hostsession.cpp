#include "apps/hostsession/hostsession.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <span>
#include <system_error>

#include "apps/hostsession/movedfolder.h"
#include "apps/hostsession/tagdatacheck.h"
#include "devodi2/devodi2.h"
#include "platform/fileapi/fileapi.h"
#include "platform/fileapi/filereplace.h"
#include "platform/fileapi/wholefile.h"
#include "platform/labelservice/labelservice.h"
#include "platform/text/text.h"
#include "platform/vxcore/projectfile.h"

namespace hostsession {
namespace {

// A path is its bytes: those that are not UTF-8 survive the trip through wide text.
std::wstring WidePath(const std::filesystem::path& path) {
    return text::PathFromBytes(path.native());
}

std::span<const std::uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Why a file that exists could not be read: the system's reason when it does not open, else what is
// wrong with its content.
std::string UnreadableReason(const std::filesystem::path& file, const char* content) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    return content;
}

bool IsPresent(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Whether anything stands at the path itself: a symbolic link counts, even when it leads nowhere.
bool EntryPresent(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Empty when the tag data file is the one the project last saved (or the project recorded none), else
// what differs.
std::string CheckTagDataFingerprint(const CompanionFiles& files) {
    static const fileapi::ReadRule kCheckRule{"tag data check", 4096};
    if (!IsPresent(files.tagDataCheck)) return {};
    fileapi::WholeFile record;
    const std::optional<TagDataFingerprint> saved =
        fileapi::ReadWholeFile(files.tagDataCheck.native(), kCheckRule, record)
            ? ParseFingerprint(record.View())
            : std::nullopt;
    if (!saved)
        return "cannot be checked: its record " + files.tagDataCheck.filename().string() + " is damaged";
    const std::optional<TagDataFingerprint> now = FingerprintOf(files.tagData.native());
    if (!now) return std::string("cannot be checked: ") + std::strerror(errno);
    if (*now == *saved) return {};
    return "not the tag data file this project last saved (" + DescribeFingerprint(*now) +
           "; saved: " + DescribeFingerprint(*saved) + ")";
}

// Restores the table from the tag data file; without one the table starts empty. A damaged file gives
// the lists it held whole (the others come without tags) and is protected like an unreadable one, and
// so is a file that is not the one the project last saved.
void ReadTagData(const CompanionFiles& files, Result& result, std::vector<UnreadableFile>& unreadable) {
    const std::filesystem::path& file = files.tagData;
    devodi2::ClearTagListInfoTable();
    if (!IsPresent(file)) {
        if (IsPresent(files.tagDataCheck))
            result.warnings.push_back(file.string() +
                                      ": the tag data file this project saved is missing; update the tags "
                                      "from their sources");
        return;
    }
    std::wstring problem;
    switch (devodi2::TagDataFileRestoreW(WidePath(file).c_str(), 1, &problem)) {
        case 1:
            break;
        case 2: {
            const std::string reason = text::ToUtf8(problem);
            unreadable.push_back({file, reason});
            result.warnings.push_back(file.string() + ": the tag data file is " + reason +
                                      "; lists that lost their tags must be updated from their sources");
            return;
        }
        default: {
            const std::string reason = UnreadableReason(file, "not a tag data file this program reads");
            unreadable.push_back({file, reason});
            result.warnings.push_back(file.string() + ": cannot read the tag data file (" + reason +
                                      "); update the tags from their sources");
            return;
        }
    }
    if (const std::string mismatch = CheckTagDataFingerprint(files); !mismatch.empty()) {
        unreadable.push_back({file, mismatch});
        result.warnings.push_back(file.string() + ": " + mismatch +
                                  "; its tags may be wrong: update them from their sources");
    }
}

// A project folder moved with its exports: the tag data file and the source record still name the
// sources under the folder they were saved in, so those that no longer resolve follow the folder, list
// by list (movedfolder.h).
void FollowMovedFolder(const vxcore::Project& project, const std::filesystem::path& projectFile) {
    std::vector<std::wstring> projectPaths;
    for (const auto& [key, entry] : project.Package().tagList2) projectPaths.push_back(entry.CSVFilePath);
    std::vector<std::wstring> savedPaths;
    for (std::uint32_t i = 0; i < devodi2::GetTagListCount(); ++i) {
        STTagListInfo2 list;
        devodi2::GetTagListInfo(i, &list);
        savedPaths.push_back(list.sourcePath);
    }
    const std::vector<MovedSource> moved =
        MovedSources(projectPaths, WidePath(projectFile.parent_path()), savedPaths,
                     [](const std::wstring& path) { return fileapi::Exists(path); });
    if (moved.empty()) return;
    std::map<std::wstring, std::wstring> renamed;
    for (const MovedSource& source : moved) {
        devodi2::SetTagListSourcePath(static_cast<std::uint32_t>(source.index), source.to.c_str());
        renamed.emplace(savedPaths[source.index], source.to);
    }
    CVIROdozovAzaza::GetInstance()->RenameRecordedSources([&](std::wstring& path) {
        if (const auto found = renamed.find(path); found != renamed.end()) path = found->second;
    });
}

// The names a journal of this project may name: its own files, in its folder.
std::vector<std::string> JournalNames(const CompanionFiles& files) {
    return {files.project.filename().native(), files.tagData.filename().native(),
            files.tagDataCheck.filename().native(), files.sources.filename().native()};
}

// Finishes or undoes a save that a crash interrupted; what it did is a warning. A journal that cannot
// be trusted is left with everything it names, and the session keeps the files as they are until the
// user decides (it is listed as unreadable, so a save refuses to replace it unless told to).
void RecoverInterruptedSave(const CompanionFiles& files, const fileapi::FileReplaceOps& ops, Result& result,
                            std::vector<UnreadableFile>& unreadable) {
    const fileapi::RecoveryResult recovery =
        fileapi::RecoverFileSet(WidePath(files.journal), JournalNames(files), ops);
    const std::string journal = files.journal.string();
    switch (recovery.outcome) {
        case fileapi::JournalRecovery::nothing:
            break;
        case fileapi::JournalRecovery::completed:
            result.warnings.push_back(files.project.string() +
                                      ": the last save was interrupted; it has now been completed");
            break;
        case fileapi::JournalRecovery::undone:
            result.warnings.push_back(files.project.string() +
                                      ": the last save failed and was interrupted; the files saved before it "
                                      "are back");
            break;
        case fileapi::JournalRecovery::unreadable:
            unreadable.push_back({files.journal, recovery.damage});
            result.warnings.push_back(journal + ": the journal of an interrupted save cannot be trusted (" +
                                      recovery.damage +
                                      "); nothing it names was touched, and the project's files may not "
                                      "belong together");
            break;
        case fileapi::JournalRecovery::failed:
            result.warnings.push_back(
                recovery.failure.file + ": cannot finish the interrupted save (" +
                recovery.failure.Description() +
                "); the project's files may not belong together until a later opening finishes it");
            break;
    }
}

void ReadSourceRecord(const std::filesystem::path& file, Result& result,
                      std::vector<UnreadableFile>& unreadable) {
    CVIROdozovAzaza* service = CVIROdozovAzaza::GetInstance();
    service->ClearSourceRecord();
    if (!IsPresent(file)) return;
    std::string error;
    if (!service->LoadSourceRecord(WidePath(file), error)) {
        service->ClearSourceRecord();
        unreadable.push_back({file, UnreadableReason(file, "not a label service source record")});
        result.warnings.push_back(error + "; every list will show as changed");
    }
}

// Stages the tag data file and its record (tagdatacheck.h): the library writes it under a temporary
// name; an empty table writes no tag data file, so an old one is removed instead.
fileapi::FileReplaceResult StageTagData(fileapi::FileSet& set, const CompanionFiles& files) {
    if (devodi2::GetTagListCount() == 0) {
        fileapi::FileReplaceResult step = set.StageRemoval(WidePath(files.tagData));
        if (step) step = set.StageRemoval(WidePath(files.tagDataCheck));
        return step;
    }
    std::optional<TagDataFingerprint> fingerprint;
    fileapi::FileReplaceResult step =
        set.StageWrittenBy(WidePath(files.tagData), [&](const std::wstring& temp) {
            errno = 0;
            if (devodi2::TagDataFileWriteW(temp.c_str()) == 0) return errno != 0 ? errno : EIO;
            // The writer leaves the system's reason in errno.
            fingerprint = FingerprintOf(text::PathToBytes(temp));
            return fingerprint ? 0 : (errno != 0 ? errno : EIO);
        });
    if (step) step = set.Stage(WidePath(files.tagDataCheck), Bytes(FormatFingerprint(*fingerprint)));
    return step;
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

// An empty table writes no tag data file, so an old one is removed instead.
vxcore::Status WriteTagDataFile(const std::filesystem::path& file) {
    if (devodi2::GetTagListCount() == 0) {
        std::error_code ec;
        std::filesystem::remove(file, ec);
        if (ec) return vxcore::Status::Fail(file.string() + ": cannot remove: " + ec.message());
        return vxcore::Status::Ok();
    }
    // The writer replaces the file atomically: a failure leaves the previous one, and errno says why.
    errno = 0;
    if (devodi2::TagDataFileWriteW(WidePath(file).c_str()) == 0) {
        return vxcore::Status::Fail(
            file.string() + ": cannot write the tag data file: " + std::strerror(errno != 0 ? errno : EIO));
    }
    return vxcore::Status::Ok();
}

}  // namespace

std::filesystem::path RealProjectFile(const std::filesystem::path& projectFile) {
    std::error_code ec;
    std::filesystem::path real =
        std::filesystem::weakly_canonical(std::filesystem::absolute(projectFile, ec), ec);
    return ec || real.empty() ? projectFile : real;
}

CompanionFiles CompanionFilesOf(const std::filesystem::path& projectFile) {
    CompanionFiles files;
    files.project = projectFile;
    files.tagData = projectFile;
    files.tagData += ".tagdata";
    files.tagDataCheck = projectFile;
    files.tagDataCheck += ".tagdata.sum";
    files.sources = projectFile;
    files.sources += ".sources";
    files.journal = projectFile;
    files.journal += ".journal";
    return files;
}

Result WriteTagData(const std::filesystem::path& file) {
    Result result;
    result.error = WriteTagDataFile(file).error;
    return result;
}

HostSession::HostSession(const fileapi::FileReplaceOps& ops) : ops_(ops) {}

HostSession::~HostSession() {
    if (project_ != nullptr && devodi2::GetCoreProject() == project_.get()) devodi2::SetCoreProject(nullptr);
}

void HostSession::Adopt(std::unique_ptr<vxcore::Project> project, const std::filesystem::path& projectFile) {
    devodi2::SetCoreProject(project.get());
    project_ = std::move(project);
    files_ = CompanionFilesOf(projectFile);
}

void HostSession::New(const std::filesystem::path& projectFile) {
    devodi2::ClearTagListInfoTable();
    CVIROdozovAzaza::GetInstance()->ClearSourceRecord();
    Adopt(std::make_unique<vxcore::Project>(), RealProjectFile(projectFile));
    lock_.Release();
    readOnly_ = false;
    unreadable_.clear();
}

// Takes the lock of projectFile into `lock`; the session's own lock is handed over when it is that file's.
static Result TakeLock(ProjectLock& own, ProjectLock& lock, const std::filesystem::path& projectFile,
                       std::chrono::milliseconds wait, const ProjectLock::WaitNotice& waiting = {}) {
    Result result;
    if (own.Held() && SameFile(own.ProjectFile(), projectFile)) {
        lock = std::move(own);
        return result;
    }
    const ProjectLock::Outcome outcome = lock.Acquire(projectFile, wait, result.error, waiting);
    result.lockRefused = outcome != ProjectLock::locked;
    result.inUse = outcome == ProjectLock::in_use;
    return result;
}

Result HostSession::Lock(const std::filesystem::path& projectFile, std::chrono::milliseconds wait,
                         const ProjectLock::WaitNotice& waiting) {
    ProjectLock lock;
    Result result = TakeLock(lock_, lock, RealProjectFile(projectFile), wait, waiting);
    if (result) lock_ = std::move(lock);
    return result;
}

Result HostSession::Open(const std::filesystem::path& givenFile, const OpenOptions& options) {
    const std::filesystem::path projectFile = RealProjectFile(givenFile);
    const CompanionFiles files = CompanionFilesOf(projectFile);
    ProjectLock lock;
    Result result;
    std::vector<UnreadableFile> unreadable;
    if (!options.readOnly) {
        Result locked = TakeLock(lock_, lock, projectFile, options.lockWait, options.lockWaiting);
        if (!locked) return locked;
        RecoverInterruptedSave(files, ops_, result, unreadable);
    } else if (EntryPresent(files.journal)) {
        // A reader may finish an interrupted save only while no writer is at work on the project.
        ProjectLock recovering;
        std::string busy;
        // (Where no lock file can be made, read-only media, nobody else can be saving either.)
        if (recovering.Acquire(projectFile, {}, busy) != ProjectLock::in_use) {
            RecoverInterruptedSave(files, ops_, result, unreadable);
        } else {
            result.warnings.push_back(files.project.string() +
                                      ": another program is saving the project; what is shown may be "
                                      "from before or after that save");
        }
    }
    auto project = std::make_unique<vxcore::Project>();
    if (vxcore::Status status = vxcore::LoadProjectFile(projectFile, *project); !status) {
        if (lock.Held() && !lock_.Held()) lock_ = std::move(lock);  // the open project keeps its lock
        result.error = status.error;
        return result;
    }
    ReadTagData(files, result, unreadable);
    ReadSourceRecord(files.sources, result, unreadable);
    FollowMovedFolder(*project, projectFile);
    devodi2::LoadTagListInfoTable(project.get());
    Adopt(std::move(project), projectFile);
    lock_ = std::move(lock);
    readOnly_ = options.readOnly;
    unreadable_ = std::move(unreadable);
    return result;
}

Result HostSession::Save(const SaveOptions& options) {
    Result result;
    if (project_ == nullptr) {
        result.error = "no project is open";
        return result;
    }
    if (readOnly_) {
        result.error = "cannot save in " + files_.project.parent_path().string() +
                       ": the project was opened read-only; nothing was saved (save it in another folder "
                       "with Save As)";
        return result;
    }
    for (const UnreadableFile& file : unreadable_) {
        if (options.overwriteUnreadable || !IsReplacedBySave(file.file)) continue;
        if (file.file == files_.journal) {
            result.error = file.file.string() + ": the journal of an interrupted save cannot be trusted (" +
                           file.reason +
                           "); saving would keep the project's files as they are now and drop the journal "
                           "and the earlier versions it may name, so nothing was saved";
        } else {
            result.error = file.file.string() + ": could not be read when the project was opened (" +
                           file.reason + "); saving would replace what it holds, so nothing was saved";
        }
        return result;
    }
    devodi2::SaveTagListInfoTable(project_.get());
    std::string projectText;
    if (vxcore::Status status = vxcore::FormatProjectFile(*project_, files_.project, projectText); !status) {
        result.error = status.error;
        return result;
    }
    const std::string sourceRecord = CVIROdozovAzaza::GetInstance()->SourceRecordText();
    // Everything is staged first; the project file, which names the lists, is put in place last.
    fileapi::FileSet set(ops_);
    fileapi::FileReplaceResult step = StageTagData(set, files_);
    if (step) step = set.Stage(WidePath(files_.sources), Bytes(sourceRecord));
    if (step) step = set.Stage(WidePath(files_.project), Bytes(projectText));
    if (step) step = set.Commit(WidePath(files_.journal));
    if (!step) {
        result.error = step.file + ": " + step.Description();
        return result;
    }
    std::erase_if(unreadable_, [this](const UnreadableFile& file) { return IsReplacedBySave(file.file); });
    return result;
}

bool HostSession::IsReplacedBySave(const std::filesystem::path& file) const {
    return file == files_.tagData || file == files_.sources || file == files_.journal;
}

Result HostSession::SaveAs(const std::filesystem::path& givenFile, const SaveOptions& options) {
    const std::filesystem::path projectFile = RealProjectFile(givenFile);
    ProjectLock lock;
    if (Result locked = TakeLock(lock_, lock, projectFile, {}); !locked) return locked;
    const CompanionFiles previous = files_;
    const bool wasReadOnly = readOnly_;
    files_ = CompanionFilesOf(projectFile);
    readOnly_ = false;
    Result result = Save(options);
    if (!result) {
        files_ = previous;
        readOnly_ = wasReadOnly;
        if (!lock_.Held() && lock.Held() && SameFile(lock.ProjectFile(), previous.project))
            lock_ = std::move(lock);
        return result;
    }
    lock_ = std::move(lock);
    unreadable_.clear();  // they belong to the project saved before, not to this one
    return result;
}

}  // namespace hostsession
