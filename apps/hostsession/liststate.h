#pragma once

// The state of a tag list's source as people read it, the same in every program of the project: one
// word ("current", "changed", "not loaded", "missing", "unreadable") and, where the list needs the
// user's attention or holds no tags, the reason in one sentence. It reads the table only through the
// library's exported functions.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace hostsession {

enum class SourceState {
    current,     // the tags were loaded from the file as it is now
    changed,     // the file was written since its tags were loaded
    not_loaded,  // the list has no tags from its file yet (just added or changed)
    missing,     // no file at the source path
    unreadable,  // the file is there but its tags cannot be read from it
};

// The state's word: "current", "changed", "not loaded", "missing", "unreadable".
const char* SourceStateWord(SourceState state);

// The caption of a PLC type as the PLC manager gives it ("Modbus TCP"), in UTF-8.
std::string PlcCaption(int plcType);

// Why a list's tags could not be loaded when no file stands at its source path.
std::string MissingSourceReason(const std::wstring& sourcePath);

// What loading the lists' tags from their sources gave in this session. A failure is kept by the
// list's identity (channel, segment, source path) with the reason the label service gave, until the
// file is written again or a load succeeds.
class LoadOutcomes {
public:
    // Loads one list's tags through the library (UpdateTags). On failure returns false, records the
    // reason and, when error is given, puts it there: the list's source path when it is missing,
    // else the label service's reason.
    bool Load(std::uint32_t listIndex, std::string* error = nullptr);
    // The reason the last load of that list failed, while its file has not been written since.
    std::optional<std::string> FailureOf(std::uint32_t listIndex) const;
    // What the list's export is when the last load found a component export (a routine, rung, ...),
    // while its file has not been written since.
    std::optional<std::string> ComponentOf(std::uint32_t listIndex) const;
    void Clear() {
        failures_.clear();
        components_.clear();
    }

private:
    using Key = std::tuple<int, std::wstring, std::wstring>;
    // A text about the list's file, true while the file keeps the time it had then.
    struct FileNote {
        std::optional<std::filesystem::file_time_type> fileTime;
        std::string text;
    };
    std::optional<std::string> NoteOf(const std::map<Key, FileNote>& notes, std::uint32_t listIndex) const;

    std::map<Key, FileNote> failures_;
    std::map<Key, FileNote> components_;
};

struct ListState {
    SourceState state = SourceState::current;
    // Why the list is not current, or what its 0 tags mean; empty for a current list with tags.
    std::string reason;
};

// The state of list listIndex of the table: a missing file first, then a file that cannot be read
// (as the last load found it, in this session or, by the source record, in an earlier one; or because
// it cannot be opened), then a list without tags whose file differs from what was loaded (never
// loaded), then a changed file.
ListState ListStateOf(std::uint32_t listIndex, const LoadOutcomes& outcomes);

}  // namespace hostsession
