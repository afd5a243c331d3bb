#include "apps/hostsession/hostsession.h"

#include <system_error>

#include "devodi2/devodi2.h"
#include "platform/labelservice/labelservice.h"
#include "platform/text/text.h"
#include "platform/vxcore/projectfile.h"

namespace hostsession {
namespace {

std::wstring WidePath(const std::filesystem::path& path) {
    return text::FromUtf8(path.string());
}

bool IsFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Restores the table from the tag data file; without one the table starts empty.
void ReadTagData(const std::filesystem::path& file, Result& result) {
    if (!IsFile(file)) {
        devodi2::ClearTagListInfoTable();
        return;
    }
    if (devodi2::TagDataFileReadW(WidePath(file).c_str()) == 0) {
        devodi2::ClearTagListInfoTable();
        result.warnings.push_back(file.string() +
                                  ": cannot read the tag data file; update the tags from their sources");
    }
}

void ReadSourceRecord(const std::filesystem::path& file, Result& result) {
    CVIROdozovAzaza* service = CVIROdozovAzaza::GetInstance();
    service->ClearSourceRecord();
    if (!IsFile(file)) return;
    std::string error;
    if (!service->LoadSourceRecord(WidePath(file), error)) {
        service->ClearSourceRecord();
        result.warnings.push_back(error + "; every list will show as changed");
    }
}

// An empty table writes no tag data file, so an old one is removed instead.
vxcore::Status WriteTagDataFile(const std::filesystem::path& file) {
    if (devodi2::GetTagListCount() == 0) {
        std::error_code ec;
        std::filesystem::remove(file, ec);
        if (ec) return vxcore::Status::Fail(file.string() + ": cannot remove: " + ec.message());
        return vxcore::Status::Ok();
    }
    // The writer replaces the file atomically: a failure leaves the previous one.
    if (devodi2::TagDataFileWriteW(WidePath(file).c_str()) == 0) {
        return vxcore::Status::Fail(file.string() + ": cannot write the tag data file");
    }
    return vxcore::Status::Ok();
}

}  // namespace

CompanionFiles CompanionFilesOf(const std::filesystem::path& projectFile) {
    CompanionFiles files;
    files.project = projectFile;
    files.tagData = projectFile;
    files.tagData += ".tagdata";
    files.sources = projectFile;
    files.sources += ".sources";
    return files;
}

Result WriteTagData(const std::filesystem::path& file) {
    Result result;
    result.error = WriteTagDataFile(file).error;
    return result;
}

HostSession::HostSession() = default;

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
    Adopt(std::make_unique<vxcore::Project>(), projectFile);
}

Result HostSession::Open(const std::filesystem::path& projectFile) {
    Result result;
    auto project = std::make_unique<vxcore::Project>();
    if (vxcore::Status status = vxcore::LoadProjectFile(projectFile, *project); !status) {
        result.error = status.error;
        return result;
    }
    const CompanionFiles files = CompanionFilesOf(projectFile);
    ReadTagData(files.tagData, result);
    devodi2::LoadTagListInfoTable(project.get());
    ReadSourceRecord(files.sources, result);
    Adopt(std::move(project), projectFile);
    return result;
}

Result HostSession::Save() {
    Result result;
    if (project_ == nullptr) {
        result.error = "no project is open";
        return result;
    }
    devodi2::SaveTagListInfoTable(project_.get());
    vxcore::Status status = vxcore::SaveProjectFile(*project_, files_.project);
    if (status) status = WriteTagDataFile(files_.tagData);
    if (status) {
        std::string error;
        if (!CVIROdozovAzaza::GetInstance()->SaveSourceRecord(WidePath(files_.sources), error)) {
            status = vxcore::Status::Fail(error);
        }
    }
    result.error = status.error;
    return result;
}

Result HostSession::SaveAs(const std::filesystem::path& projectFile) {
    const CompanionFiles previous = files_;
    files_ = CompanionFilesOf(projectFile);
    Result result = Save();
    if (!result) files_ = previous;
    return result;
}

}  // namespace hostsession
