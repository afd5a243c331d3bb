/*
 * AddTagList refuses a request at the first failed check, in this order: source path, name,
 * channel, segment, list count, then duplicate. Every refusal returns before SaveTagListInfoTable,
 * the first step that writes anything. Once all checks pass, it finds the new list's position from
 * the order keys. It then rebuilds the project's tag-list entries with the new one spliced in,
 * reloads the table from them, and registers the source. ChooseChannel and SegmentRefusal turn
 * library verdicts into the error text that Refused wraps.
 */
#include "apps/hostsession/addlist.h"

#include "apps/hostsession/liststate.h"

#include <vector>

#include "devodi2/devodi2.h"
#include "listrules/importrules.h"
#include "listrules/listorder.h"
#include "platform/labelservice/labelservice.h"
#include "platform/text/text.h"
#include "platform/vxcore/project.h"
#include "registry/listlimits.h"

namespace hostsession {
namespace {

using devodi2::SegmentVerdict;

// Only called for rejecting verdicts; segment_accepted falls through to an empty string.
std::string SegmentRefusal(SegmentVerdict verdict, const std::wstring& typed) {
    const std::string text = text::ToUtf8(typed);
    switch (verdict) {
        case SegmentVerdict::segment_empty:
            return "an empty segment is not a route (leave --segment out for the channel's default route)";
        case SegmentVerdict::segment_no_plc:
            return "the channel has no PLC";
        case SegmentVerdict::segment_no_route:
            return "the PLC of this channel takes no route";
        case SegmentVerdict::segment_not_a_route:
            return "'" + text + "' is not a route (NETWORK-STATION such as 2-5 or 0-FF, '/G' for a gateway)";
        case SegmentVerdict::segment_gateway_refused:
            return "the PLC of this channel takes no route through a gateway ('" + text + "')";
        case SegmentVerdict::segment_accepted:
            break;
    }
    return {};
}

// channel, index and name keep their defaults, so a refusal carries only the message and whether
// it concerns the source file.
AddedTagList Refused(std::string why, bool aboutSource = false) {
    AddedTagList refused;
    refused.error = std::move(why);
    refused.sourceRefused = aboutSource;
    return refused;
}

// The channel a request names, or the first that takes Logix tag lists; 0 when it takes none.
AddedTagList ChooseChannel(vxcore::Project& project, int requested) {
    const std::vector<devodi2::ImportChannelEntry> offered = devodi2::ImportChannelEntries(&project);
    AddedTagList chosen;
    // With no channel requested, the first offered entry wins; if channels 2 and 3 are offered,
    // channel 2 is chosen.
    if (requested == 0) {
        if (offered.empty()) {
            return Refused(
                "no channel of this project has a Logix PLC: choose one under Project > Channel 1 PLC");
        }
        chosen.channel = offered.front().channel;
        return chosen;
    }
    const std::string channelText = std::to_string(requested);
    // The PLC is looked up before the offered entries so that "no PLC" can be told apart from a
    // PLC that takes no Logix lists, whose caption the refusal names.
    vxcore::VxPlcIF* plc = devodi2::ChannelPlc(&project, requested);
    if (plc == nullptr) return Refused("channel " + channelText + " has no PLC in this project");
    for (const devodi2::ImportChannelEntry& entry : offered) {
        if (entry.channel == requested) {
            chosen.channel = requested;
            return chosen;
        }
    }
    return Refused("channel " + channelText + " (" + PlcCaption(plc->GetPlcType()) +
                   ") takes no Logix tag lists");
}

}  // namespace

AddedTagList AddTagList(vxcore::Project& project, const NewTagList& request) {
    // Empty, relative and missing paths share one message, and both path refusals set
    // sourceRefused.
    switch (devodi2::CheckSourcePath(request.sourcePath)) {
        case devodi2::SourcePathVerdict::path_accepted:
            break;
        case devodi2::SourcePathVerdict::path_folder:
            return Refused("is a folder, not a tag export file", true);
        case devodi2::SourcePathVerdict::path_empty:
        case devodi2::SourcePathVerdict::path_relative:
        case devodi2::SourcePathVerdict::path_missing:
            return Refused("no such file", true);
    }
    const std::wstring name =
        request.name.empty() ? devodi2::DefaultListName(request.sourcePath) : request.name;
    // The limit also applies to the name derived from the source, so a long file name is refused
    // even when no name was given.
    if (name.size() > static_cast<std::size_t>(devodi2::kMaxListNameLength)) {
        return Refused("a tag list name has at most " + std::to_string(devodi2::kMaxListNameLength) +
                       " characters");
    }
    if (!devodi2::IsImportOkEnabled(name, request.sourcePath)) return Refused("the tag list needs a name");

    AddedTagList added = ChooseChannel(project, request.channel);
    if (!added) return added;
    vxcore::VxPlcIF* plc = devodi2::ChannelPlc(&project, added.channel);
    // Without a typed segment, the channel's default route text goes through the same CheckSegment
    // as typed text.
    const std::wstring typed = request.segment ? *request.segment : devodi2::SegmentDisplayText(L"", plc);
    const devodi2::SegmentCheck segment = devodi2::CheckSegment(typed, plc);
    if (segment.verdict != SegmentVerdict::segment_accepted)
        return Refused(SegmentRefusal(segment.verdict, typed));

    const std::uint32_t count = devodi2::GetTagListCount();
    if (count >= devodi2::kMaxTagLists) {
        return Refused("a project holds at most " + std::to_string(devodi2::kMaxTagLists) + " tag lists");
    }
    // After every list that the tag manager's order puts before the new one or beside it.
    const auto key = devodi2::ListOrderKey(added.channel, segment.segment);
    // position ends one past the last readable list whose key is not above the new key: with keys
    // 1, 1, 3 and a new key of 2, position is 2, and equal keys put the new list after them.
    std::uint32_t position = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        STTagListInfo2 info;
        // A list whose info cannot be read counts neither as a duplicate nor for the position.
        if (devodi2::GetTagListInfo(i, &info) == 0) continue;
        // A duplicate needs the same channel, the same segment text and an identical source path
        // string.
        if (info.channel == added.channel && info.segment == segment.segment &&
            info.sourcePath == request.sourcePath) {
            return Refused("this project already has a tag list of that source on that channel and segment");
        }
        if (devodi2::ListOrderKey(info.channel, info.segment) <= key) position = i + 1;
    }

    // Through the project, the host's way in: the other lists keep their tags when the table is
    // loaded back from the entries.
    devodi2::SaveTagListInfoTable(&project);
    auto& entries = project.Package().tagList2;
    std::vector<vxcore::VxPackage::taglist2_t> ordered;
    ordered.reserve(entries.size() + 1);
    // The map's values are taken in key order, so the vector's order matches the table indices
    // that position refers to.
    for (auto& kept : entries) ordered.push_back(std::move(kept.second));
    vxcore::VxPackage::taglist2_t entry;
    entry.Name = name;
    entry.CSVFilePath = request.sourcePath;
    entry.Channel = devodi2::ChannelToIndex(added.channel);
    // An empty segment leaves entry.Segment at its default, which stands for the channel's default
    // route.
    if (!segment.segment.empty()) plc->TextToRoute(&segment.segment, &entry.Segment);
    ordered.insert(ordered.begin() + static_cast<std::ptrdiff_t>(position), std::move(entry));
    // The keys are renumbered from 0 so that the entries' order follows the vector with the new
    // list inserted.
    entries.clear();
    for (std::size_t i = 0; i < ordered.size(); ++i)
        entries[static_cast<std::int32_t>(i)] = std::move(ordered[i]);
    devodi2::LoadTagListInfoTable(&project);
    // The segment as the table now holds it: read back from the route the project stores.
    STTagListInfo2 stored;
    devodi2::GetTagListInfo(position, &stored);
    CVIROdozovAzaza::GetInstance()->RegisterSource(added.channel, stored.segment.c_str(),
                                                   request.sourcePath.c_str(), -1);
    // The reported index is the insertion position, the same one used to read the stored segment
    // back.
    added.index = position;
    added.name = name;
    return added;
}

}  // namespace hostsession
