/*
 * Works out a tag list's source state from the library's list info, the file system, the label
 * service's failure record and the session's LoadOutcomes. LoadOutcomes::Load reloads tags through
 * devodi2::UpdateTags. It keys each list by channel, segment and source path, and stores a failure
 * reason or a component text with the file's write time at that moment. FailureOf and ComponentOf
 * return a stored note only while the file keeps that time, so writing the file again retires the
 * note. ListStateOf tests a missing file, then each cause of an unreadable file, then a changed or
 * never-loaded file, then an empty list.
 */
#include "apps/hostsession/liststate.h"

#include <system_error>

#include "devodi2/devodi2.h"
#include "platform/fileapi/fileapi.h"
#include "platform/labelservice/labelservice.h"
#include "platform/text/text.h"
#include "platform/voredo/voredo.h"

namespace hostsession {
namespace {

// The key includes the path, so a list whose source path changes no longer matches notes kept
// under its old path. sourcePath is kept apart for file-time lookups.
struct ListFacts {
    std::wstring sourcePath;
    std::tuple<int, std::wstring, std::wstring> key;
};

std::optional<ListFacts> FactsOf(std::uint32_t listIndex) {
    STTagListInfo2 info;
    // A zero result from GetTagListInfo is taken as no such list, and every caller gives up on it.
    if (devodi2::GetTagListInfo(listIndex, &info) == 0) return std::nullopt;
    return ListFacts{info.sourcePath, {info.channel, info.segment, info.sourcePath}};
}

std::optional<std::filesystem::file_time_type> FileTimeOf(const std::wstring& path) {
    std::error_code ec;
    // Errors go into ec instead of throwing, so a missing or inaccessible file gives nullopt. Two
    // nullopts compare equal, so a note stamped while the file had no time stays valid while it
    // still has none.
    const auto time = std::filesystem::last_write_time(fileapi::NativePath(path), ec);
    if (ec) return std::nullopt;
    return time;
}

// Why a file that exists cannot be read as a tag export at all; nullopt when it opens.
// The file is opened as the label service opens it, without blocking (a FIFO would hang).
std::optional<std::string> OpenProblem(const std::wstring& path) {
    if (fileapi::IsDirectory(path)) return "it is a folder, not a tag export file";
    if (!fileapi::ReadLastWriteTime(path)) return "the file cannot be opened (check its permissions)";
    return std::nullopt;
}

// Why the last load of the list's file failed, as the label service's record keeps it (from an earlier
// run too), while the file has not been written since.
std::optional<std::string> RecordedFailure(const ListFacts& facts) {
    const auto& [channel, segment, path] = facts.key;
    const auto failure =
        CVIROdozovAzaza::GetInstance()->RecordedFailure(channel, segment.c_str(), path.c_str());
    // The record counts only while the file's current time equals the one stored with the failure.
    // A file written since then is judged afresh.
    if (!failure || fileapi::ReadLastWriteTime(path) != failure->fileTime) return std::nullopt;
    return failure->reason;
}

}  // namespace

const char* SourceStateWord(SourceState state) {
    switch (state) {
        case SourceState::current:
            return "current";
        case SourceState::changed:
            return "changed";
        case SourceState::not_loaded:
            return "not loaded";
        case SourceState::missing:
            return "missing";
        case SourceState::unreadable:
            return "unreadable";
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return "";
}

std::string PlcCaption(int plcType) {
    std::wstring caption;
    GetPlcCaption(plcType, &caption);
    return text::ToUtf8(caption);
}

std::string MissingSourceReason(const std::wstring& sourcePath) {
    // For example, "/p/a.csv" gives "/p/a.csv: the source file is missing".
    return text::PathToBytes(sourcePath) + ": the source file is missing";
}

bool LoadOutcomes::Load(std::uint32_t listIndex, std::string* error) {
    const auto facts = FactsOf(listIndex);
    if (!facts) {
        if (error != nullptr) *error = "no tag list " + std::to_string(listIndex + 1);
        return false;
    }
    // A nonzero UpdateTags result means the load worked. Both notes for this key are dropped, then
    // the label service's last component text, if any, is stored with the file's time so that
    // ComponentOf can explain a list with 0 tags.
    if (devodi2::UpdateTags(listIndex) != 0) {
        failures_.erase(facts->key);
        components_.erase(facts->key);
        const std::string& component = CVIROdozovAzaza::GetInstance()->LastComponent();
        if (!component.empty()) components_[facts->key] = {FileTimeOf(facts->sourcePath), component};
        return true;
    }
    // CheckCsvExists returning 0 means no file, so the reason names the path. Otherwise the label
    // service's last error is used.
    std::string reason = devodi2::CheckCsvExists(listIndex) == 0
                             ? MissingSourceReason(facts->sourcePath)
                             : CVIROdozovAzaza::GetInstance()->LastError();
    // An empty reason from the label service is replaced so that a failed load always leaves a
    // readable text.
    if (reason.empty()) reason = text::PathToBytes(facts->sourcePath) + ": the tags could not be read";
    // Stamped with the file's time now, the failure holds until the file is written again or a
    // later Load for the same key succeeds.
    failures_[facts->key] = {FileTimeOf(facts->sourcePath), reason};
    if (error != nullptr) *error = reason;
    return false;
}

std::optional<std::string> LoadOutcomes::NoteOf(const std::map<Key, FileNote>& notes,
                                                std::uint32_t listIndex) const {
    const auto facts = FactsOf(listIndex);
    if (!facts) return std::nullopt;
    const auto it = notes.find(facts->key);
    // The text is returned only when the stored time equals the current one. A list index with no
    // info also gives nullopt.
    if (it == notes.end() || it->second.fileTime != FileTimeOf(facts->sourcePath)) return std::nullopt;
    return it->second.text;
}

std::optional<std::string> LoadOutcomes::FailureOf(std::uint32_t listIndex) const {
    return NoteOf(failures_, listIndex);
}

std::optional<std::string> LoadOutcomes::ComponentOf(std::uint32_t listIndex) const {
    return NoteOf(components_, listIndex);
}

ListState ListStateOf(std::uint32_t listIndex, const LoadOutcomes& outcomes) {
    const auto facts = FactsOf(listIndex);
    if (!facts) return {SourceState::missing, "no such tag list"};
    if (devodi2::CheckCsvExists(listIndex) == 0) {
        return {SourceState::missing, "no file at the source path"};
    }
    // The session's own failure is checked before the label service's record, and both come before
    // the open test.
    if (auto failure = outcomes.FailureOf(listIndex)) {
        return {SourceState::unreadable, "could not be read: " + *failure};
    }
    if (auto failure = RecordedFailure(*facts))
        return {SourceState::unreadable, "could not be read: " + *failure};
    if (auto problem = OpenProblem(facts->sourcePath)) return {SourceState::unreadable, *problem};
    const std::uint32_t tags = devodi2::GetTagCount(listIndex);
    // A nonzero CheckCsvTime means the file differs from what was loaded. With 0 tags this reads
    // as never loaded (a list just added), otherwise as changed.
    if (devodi2::CheckCsvTime(listIndex) != 0) {
        if (tags == 0) return {SourceState::not_loaded, "its tags were never loaded from the source file"};
        return {SourceState::changed, "the source file changed since its tags were loaded"};
    }
    if (tags == 0) {
        // The component text from the last load, while still valid, names what the file is.
        // Without it, a generic reason covers both possible causes.
        if (auto component = outcomes.ComponentOf(listIndex)) {
            return {SourceState::current, "0 tags: the file is " + *component +
                                              ", which has no tags of its own; export the controller's tags"};
        }
        return {SourceState::current,
                "0 tags: the export has no tags of its own (a component export such as a routine, rung or "
                "data type), or none a panel can reach"};
    }
    // The default is current with an empty reason, which is the state of a current list that has
    // tags.
    return {};
}

}  // namespace hostsession
