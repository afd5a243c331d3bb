/*
 * Holds the import dialog's checks on channel, source path, list name and segment, each working on
 * plain values, and the PLC interface where one is needed. Channels are numbered 1..kChannelCount
 * and become 0-based only when the project's PLC interface is fetched. Each check returns a
 * verdict enum, so callers can say why OK stays disabled. The boolean and optional helpers are
 * built on those verdicts.
 */
#include "listrules/importrules.h"

#include "platform/fileapi/fileapi.h"
#include "platform/labelservice/labelservice.h"
#include "platform/vxcore/vxcore.h"

namespace devodi2 {

std::vector<ImportChannelEntry> ImportChannelEntries(vxcore::VxProject* project) {
    // Without a project there is a single placeholder entry, so the combo still has one item.
    if (project == nullptr) return {{L"?", 1}};
    std::vector<ImportChannelEntry> entries;
    // When IsSupportCompactLogixTag is false, the list comes back empty.
    if (!CVIROdozovAzazaPlc::IsSupportCompactLogixTag()) return entries;
    for (int channel = 1; channel <= vxcore::kChannelCount; ++channel) {
        // GetPlcIF takes a 0-based index: channel 1 is index 0.
        vxcore::VxPlcIF* plc = project->GetPlcIF(channel - 1);
        if (plc != nullptr && CVIROdozovAzazaPlc::IsPlcIFSupportABTag(plc)) {
            entries.push_back({std::to_wstring(channel), channel});
        }
    }
    return entries;
}

vxcore::VxPlcIF* ChannelPlc(vxcore::VxProject* project, int channel) {
    // The range check comes first, so channel - 1 stays within 0..kChannelCount-1.
    if (project == nullptr || channel < 1 || channel > vxcore::kChannelCount) return nullptr;
    return project->GetPlcIF(channel - 1);
}

std::wstring SegmentDisplayText(const std::wstring& segment, vxcore::VxPlcIF* plc) {
    // A non-empty segment is shown as stored; only an empty one is turned into text.
    if (!segment.empty() || plc == nullptr) return segment;
    const vxcore::RouteAddress zero;
    std::wstring text;
    // If RouteToText returns non-zero, the empty segment is shown.
    return plc->RouteToText(&zero, &text) == 0 ? text : segment;
}

SourcePathVerdict CheckSourcePath(const std::wstring& path) {
    using enum SourcePathVerdict;
    // The checks run in order, so a relative path that does not exist reports path_relative.
    if (path.empty()) return path_empty;
    if (fileapi::IsRelative(path)) return path_relative;
    if (!fileapi::Exists(path)) return path_missing;
    if (fileapi::IsDirectory(path)) return path_folder;
    return path_accepted;
}

bool IsAcceptedSourcePath(const std::wstring& path) {
    return CheckSourcePath(path) == SourcePathVerdict::path_accepted;
}

ImportOkCheck CheckImportOk(const std::wstring& name, const std::wstring& path) {
    return {.nameEmpty = name.empty(), .path = CheckSourcePath(path)};
}

bool IsImportOkEnabled(const std::wstring& name, const std::wstring& path) {
    return CheckImportOk(name, path).Enabled();
}

std::wstring DefaultListName(const std::wstring& path) {
    std::wstring name = fileapi::RemoveExtension(fileapi::FileName(path));
    // A file name of 40 characters is cut to its first kMaxListNameLength characters.
    if (name.size() > static_cast<std::size_t>(kMaxListNameLength)) {
        name.resize(static_cast<std::size_t>(kMaxListNameLength));
    }
    return name;
}

bool IsCutDefaultName(const std::wstring& name, const std::wstring& path) {
    // Both conditions must hold: a short file name whose name equals the default gives false.
    return fileapi::RemoveExtension(fileapi::FileName(path)).size() >
               static_cast<std::size_t>(kMaxListNameLength) &&
           name == DefaultListName(path);
}

SegmentCheck CheckSegment(const std::wstring& text, vxcore::VxPlcIF* plc) {
    using enum SegmentVerdict;
    if (text.empty()) return {segment_empty, {}};
    if (plc == nullptr) return {segment_no_plc, {}};
    // Any one of the three capabilities is enough to go on.
    if (!plc->HasRouteCapability1() && !plc->HasRouteCapability2() && !plc->HasRouteCapability3()) {
        return {segment_no_route, {}};
    }
    vxcore::RouteAddress route;
    if (plc->TextToRoute(&text, &route) != 0) return {segment_not_a_route, {}};
    // An all-zero route is accepted with an empty segment, so it is stored as empty.
    if (route.IsZero()) return {segment_accepted, {}};
    // A route with bit 0 of field4 set is refused when AcceptsFlaggedRoute returns 0.
    if (plc->AcceptsFlaggedRoute() == 0 && (route.field4 & 1U) != 0) return {segment_gateway_refused, {}};
    return {segment_accepted, text};
}

std::optional<std::wstring> AcceptedSegment(const std::wstring& text, vxcore::VxPlcIF* plc) {
    SegmentCheck check = CheckSegment(text, plc);
    if (check.verdict != SegmentVerdict::segment_accepted) return std::nullopt;
    return std::move(check.segment);
}

std::optional<std::wstring> EditRouteText(vxcore::VxPlcIF* plc, int channel,
                                          const std::wstring& segmentText) {
    if (plc == nullptr) return std::nullopt;
    const int channelIndex = ChannelToIndex(channel);
    vxcore::RouteAddress route;
    // Empty text opens the dialog on a default-constructed route; unreadable text gives nothing
    // and opens no dialog.
    if (!segmentText.empty() && plc->TextToRoute(&segmentText, &route) != 0) return std::nullopt;
    std::wstring text;
    // Only a return of 1 counts as confirmed; any other value leaves the edit as it is.
    if (plc->ShowRouteDialog(0, &route, &text, channelIndex, 0) != 1) return std::nullopt;
    return text;
}

}  // namespace devodi2
