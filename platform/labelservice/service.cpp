#include <cstdlib>

#include "platform/fileapi/fileapi.h"
#include "platform/fileapi/wholefile.h"
#include "platform/labelservice/exportsniff.h"
#include "platform/labelservice/labelservice.h"
#include "platform/labelservice/tagexport.h"
#include "platform/text/tagtext.h"
#include "platform/vxcore/vxcore.h"

namespace {

// Larger than any tag export a controller can hold; a bigger file is not read into memory. The
// readers look at the content themselves (a CSV has no header to check here).
const fileapi::ReadRule kSourceRule{"tag export file", 1ULL << 30};

std::wstring OrEmpty(const wchar_t* text) {
    return text != nullptr ? std::wstring(text) : std::wstring();
}

// Multi-language descriptions follow the language manager's setting.
std::string PreferredLanguage() {
    const char* lang = std::getenv("DEZODUZUDU_LANG");
    const std::string code = lang != nullptr && *lang != '\0' ? lang : "en";
    if (code == "en") return "en-US";
    if (code == "ko") return "ko-KR";
    if (code == "de") return "de-DE";
    return code;
}

}  // namespace

CVIROdozovAzaza* CVIROdozovAzaza::GetInstance() {
    static CVIROdozovAzaza instance;
    return &instance;
}

CVIROdozovAzaza::~CVIROdozovAzaza() = default;

std::uint64_t CVIROdozovAzaza::GetSourceFileTime(int channel, const wchar_t* segment,
                                                 const wchar_t* sourcePath, int) {
    const auto it = record_.find({channel, OrEmpty(segment), OrEmpty(sourcePath)});
    return it == record_.end() ? 0 : it->second;
}

void CVIROdozovAzaza::RegisterSource(int channel, const wchar_t* segment, const wchar_t* sourcePath, int) {
    const std::wstring path = OrEmpty(sourcePath);
    record_[{channel, OrEmpty(segment), path}] = fileapi::ReadLastWriteTime(path).value_or(0);
}

int CVIROdozovAzaza::LoadLabels(CVIROdozovAzazaContainer* container, int channel, const wchar_t* segment,
                                const wchar_t* sourcePath, int) {
    lastError_.clear();
    lastComponent_.clear();
    const std::wstring path = OrEmpty(sourcePath);
    const std::string native = fileapi::NativePath(path);
    const SourceKey key{channel, OrEmpty(segment), path};
    if (container == nullptr) {
        lastError_ = "no container to load into";
        return 0;
    }
    // The time is taken before reading, so a write during the read shows as a change later. The read
    // itself refuses folders, pipes and devices (without blocking on them) and files over 1 GiB.
    const auto timeBefore = fileapi::ReadLastWriteTime(path);
    fileapi::WholeFile source;
    const fileapi::WholeFileResult read = fileapi::ReadWholeFile(native, kSourceRule, source);
    if (!read) {
        lastError_ = fileapi::RefusalLine(native, kSourceRule, read);
        if (timeBefore) failures_[key] = {*timeBefore, lastError_};
        return 0;
    }
    if (!timeBefore) {
        lastError_ = native + ": cannot read the file's last-write time";
        return 0;
    }
    if (const labelservice::ExportSniff sniff =
            labelservice::SniffTagExport(fileapi::FileName(path), source.View());
        !sniff.MaybeExport()) {
        return Failed(key, *timeBefore, native + ": " + labelservice::DescribeSniff(sniff));
    }
    const auto format = labelservice::DetectFormat(fileapi::FileName(path), source.View());
    labelservice::ReadOptions options;
    options.language = PreferredLanguage();
    labelservice::ReadResult result =
        labelservice::ReadTagExportInPlace({source.data.get(), source.size}, format, options);
    if (!result.ok) return Failed(key, *timeBefore, native + ": " + result.error);
    // What a list takes must read back whole from the tag data file, which holds it to the same limits.
    std::string refusal = labelservice::ListTextExcess(result.labels.textChars, result.labels.size());
    if (refusal.empty()) refusal = labelservice::LabelTextTooLong(result.labels);
    if (!refusal.empty()) return Failed(key, *timeBefore, native + ": " + refusal);
    // The labels are handed over, not copied: nothing here needs them afterwards.
    container->TakeBatch(result.labels);
    record_[key] = *timeBefore;
    failures_.erase(key);
    lastComponent_ = result.component;
    return 1;
}

int CVIROdozovAzaza::Failed(const SourceKey& key, std::uint64_t fileTime, std::string error) {
    lastError_ = std::move(error);
    failures_[key] = {fileTime, lastError_};
    return 0;
}

std::optional<CVIROdozovAzaza::ReadFailure> CVIROdozovAzaza::RecordedFailure(
    int channel, const wchar_t* segment, const wchar_t* sourcePath) const {
    const auto it = failures_.find({channel, OrEmpty(segment), OrEmpty(sourcePath)});
    if (it == failures_.end()) return std::nullopt;
    return it->second;
}

void CVIROdozovAzazaContainer::TakeBatch(labelservice::LabelBatch& labels) {
    std::wstring name;
    std::wstring comment;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        std::vector<int> dimensions = labels.Dimensions(i);
        devodi2::AssignTagText(labels.NameText(i), name);
        devodi2::AssignTagText(labels.CommentText(i), comment);
        AddLabel(name.c_str(), labels.DataType(i), dimensions, comment.c_str());
    }
}

bool CVIROdozovAzazaPlc::IsSupportCompactLogixTag() {
    return true;
}

bool CVIROdozovAzazaPlc::IsPlcIFSupportABTag(vxcore::VxPlcIF* plc) {
    return plc != nullptr && vxcore::IsLogixPlcType(plc->GetPlcType());
}
