#pragma once

// The import dialog's rules for a new tag list that need no tag-list table: which channels take
// Logix tag lists, the source path, the name and the segment. The dialog, tagctl and taghost check a
// new list with these.

#include <optional>
#include <string>
#include <vector>

#include "registry/listlimits.h"

namespace vxcore {
class VxProject;
class VxPlcIF;
}  // namespace vxcore

namespace devodi2 {

// One entry of the channel combo: its text and its item data, the list's channel (1..4).
struct ImportChannelEntry {
    std::wstring text;
    int channel = 0;
};

// The channels a list can be imported for. Without a project a single "?" entry (channel 1);
// otherwise each channel whose PLC interface the label service accepts for tag import.
std::vector<ImportChannelEntry> ImportChannelEntries(vxcore::VxProject* project);

// The PLC interface of a channel (1..4) of the project, or null.
vxcore::VxPlcIF* ChannelPlc(vxcore::VxProject* project, int channel);

// The text the segment edit shows for a record's segment: an empty segment is shown as the PLC
// interface's text for the all-zero route when it has one.
std::wstring SegmentDisplayText(const std::wstring& segment, vxcore::VxPlcIF* plc);

// Why a source path is refused, or path_accepted.
enum class SourcePathVerdict {
    path_accepted,
    path_empty,
    path_relative,
    path_missing,  // nothing at that path
    path_folder,
};
// A source path the dialog accepts: not empty, not relative, existing, not a folder.
SourcePathVerdict CheckSourcePath(const std::wstring& path);
bool IsAcceptedSourcePath(const std::wstring& path);

// The OK button's rule: a name and an accepted source path. Tells what keeps OK disabled.
struct ImportOkCheck {
    bool nameEmpty = false;
    SourcePathVerdict path = SourcePathVerdict::path_accepted;
    bool Enabled() const { return !nameEmpty && path == SourcePathVerdict::path_accepted; }
};
ImportOkCheck CheckImportOk(const std::wstring& name, const std::wstring& path);
// Whether OK is enabled for these entries.
bool IsImportOkEnabled(const std::wstring& name, const std::wstring& path);
// The name proposed for a source path: its file name without extension, cut to 32 characters.
std::wstring DefaultListName(const std::wstring& path);
// Whether name is the default name of path cut to its first 32 characters (the file's name is longer).
bool IsCutDefaultName(const std::wstring& name, const std::wstring& path);

// The segment check of the segment edit's text, with the reason of a rejection.
enum class SegmentVerdict {
    segment_accepted,
    segment_empty,            // no text at all, even where the channel has a default route
    segment_no_plc,           // the channel has no PLC interface
    segment_no_route,         // the PLC takes no route
    segment_not_a_route,      // the PLC cannot read the text as a route
    segment_gateway_refused,  // a gateway route where the PLC takes none
};
struct SegmentCheck {
    SegmentVerdict verdict = SegmentVerdict::segment_empty;
    std::wstring segment;  // what to store when accepted
};
// An accepted all-zero route is stored as an empty segment, any other route as typed.
SegmentCheck CheckSegment(const std::wstring& text, vxcore::VxPlcIF* plc);

// The segment to store for the segment edit's text, or nothing when CheckSegment rejects it.
std::optional<std::wstring> AcceptedSegment(const std::wstring& text, vxcore::VxPlcIF* plc);

// What the route-dialog button puts into the segment edit; nothing when the edit stays as it is.
std::optional<std::wstring> EditRouteText(vxcore::VxPlcIF* plc, int channel, const std::wstring& segmentText);

}  // namespace devodi2
