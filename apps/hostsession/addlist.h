#pragma once

// Adding a tag list to the open project, the one way of every program: the import dialog's checks
// (channel, source path, name, segment), the 128-list limit, no second list of one source on one
// channel and segment, and the new list where the tag manager's order puts it. The list is added
// without tags; loading them is the caller's next step.

#include <cstdint>
#include <optional>
#include <string>

namespace vxcore {
class Project;
}

namespace hostsession {

struct NewTagList {
    std::wstring sourcePath;              // absolute
    std::wstring name;                    // empty: the source's file name without its extension
    int channel = 0;                      // 1..4; 0: the first channel that takes Logix tag lists
    std::optional<std::wstring> segment;  // as typed; nothing: the channel's default route
};

struct AddedTagList {
    std::string error;           // why the list was not added; empty when it was
    bool sourceRefused = false;  // the error is about the source file (callers put its name first)
    std::uint32_t index = 0;     // the new list's index in the table
    std::wstring name;
    int channel = 0;

    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
};

// Adds the list to the tag-list table and to the project's entries, and registers its source with
// the label service. Refused requests change nothing.
AddedTagList AddTagList(vxcore::Project& project, const NewTagList& request);

}  // namespace hostsession
