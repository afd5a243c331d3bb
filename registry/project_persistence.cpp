// The list descriptions in the host project's package: the "TagList2" entries.

#include "registry/project_persistence.h"

#include <vector>

#include "devodi2/devodi2.h"
#include "platform/fileapi/fileapi.h"
#include "registry/exportboundary.h"
#include "registry/listlimits.h"
#include "registry/taglistidentityindex.h"
#include "registry/taglistinfotable.h"

namespace devodi2 {
namespace {

constexpr std::size_t kNotTaken = static_cast<std::size_t>(-1);

}  // namespace

std::wstring RouteToSegment(vxcore::VxProject* project, std::int32_t channelIndex,
                            const vxcore::RouteAddress& route) {
    if (route.IsZero() || project == nullptr) return {};
    vxcore::VxPlcIF* plc = project->GetPlcIF(channelIndex);
    if (plc == nullptr) return {};
    std::wstring text;
    if (plc->RouteToText(&route, &text) != 0) return {};
    return text.substr(0, text.find(L'\0'));
}

vxcore::RouteAddress SegmentToRoute(vxcore::VxProject* project, std::int32_t channelIndex,
                                    const std::wstring& segment) {
    if (segment.empty() || project == nullptr) return {};
    vxcore::VxPlcIF* plc = project->GetPlcIF(channelIndex);
    if (plc == nullptr) return {};
    vxcore::RouteAddress route;
    if (plc->TextToRoute(&segment, &route) != 0) return {};
    return route;
}

namespace {

void SaveTable(vxcore::VxProject* project) {
    if (project == nullptr) return;
    auto& entries = project->GetPackage()->tagList2;
    entries.clear();
    const TagListInfoTable& table = GetTagListInfoTable();
    for (std::size_t i = 0; i < table.Count(); ++i) {
        const TagListInfo& list = table.Lists()[i];
        vxcore::VxPackage::taglist2_t& entry = entries[static_cast<std::int32_t>(i)];
        entry.Name = list.name;
        entry.CSVFilePath = list.sourcePath;
        entry.Channel = ChannelToIndex(list.channel);
        entry.Segment = SegmentToRoute(project, entry.Channel, list.segment);
    }
}

void LoadTable(vxcore::VxProject* project) {
    if (project == nullptr) return;
    TagListInfoTable& table = GetTagListInfoTable();
    const auto& entries = project->GetPackage()->tagList2;
    if (entries.empty()) {
        table.Clear();
        return;
    }
    const TagListIdentityIndex identities(table);  // one lookup per entry keeps opening a project linear
    // The new lists are built first, without tags; the tags follow only once nothing can fail any
    // more, so a failure on the way (no memory, a PLC interface that throws) leaves the table whole.
    TagListInfoTable loaded;
    std::vector<std::size_t> from;  // per new list: the known list whose tags it takes, or kNotTaken
    for (const auto& [key, entry] : entries) {
        const std::int32_t channel = IndexToChannel(entry.Channel);
        const std::wstring segment = RouteToSegment(project, entry.Channel, entry.Segment);
        const int found = identities.Find(channel, segment, entry.CSVFilePath);
        TagListInfo list;
        if (found >= 0) {  // keeps time and flags, and below its tags
            list = table.Lists()[static_cast<std::size_t>(found)].WithoutTags();
        } else {
            list.sourcePath = entry.CSVFilePath;
            list.channel = channel;
            list.segment = segment;
        }
        list.name = entry.Name;
        loaded.Append(std::move(list));
        from.push_back(found >= 0 ? static_cast<std::size_t>(found) : kNotTaken);
    }
    // A second entry of the same identity copies the tags (which may fail) before the first takes
    // them over (which cannot).
    std::vector<bool> taken(table.Count(), false);
    std::vector<std::size_t> movers;
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (from[i] == kNotTaken) continue;
        if (!taken[from[i]]) {
            taken[from[i]] = true;
            movers.push_back(i);
        } else {
            loaded.Lists()[i].tags = table.Lists()[from[i]].tags;
        }
    }
    for (const std::size_t i : movers) loaded.Lists()[i].tags = std::move(table.Lists()[from[i]].tags);
    table = std::move(loaded);
}

}  // namespace

void SaveTagListInfoTable(vxcore::VxProject* project) {
    GuardExport([&] { SaveTable(project); });
}

void LoadTagListInfoTable(vxcore::VxProject* project) {
    GuardExport([&] { LoadTable(project); });
}

std::uint32_t MoveTagListSources(const wchar_t* fromFolder, const wchar_t* toFolder) {
    return GuardExport(std::uint32_t{0}, [&] {
        std::uint32_t moved = 0;
        for (TagListInfo& list : GetTagListInfoTable().Lists()) {
            if (fileapi::MovePathPrefix(list.sourcePath, fromFolder, toFolder)) ++moved;
        }
        return moved;
    });
}

int SetTagListSourcePath(std::uint32_t listIndex, const wchar_t* sourcePath) {
    return GuardExport(0, [&] {
        TagListInfo* list = GetTagListInfoTable().TagListAt(listIndex);
        if (list == nullptr) return 0;
        list->sourcePath = sourcePath;
        return 1;
    });
}

}  // namespace devodi2
