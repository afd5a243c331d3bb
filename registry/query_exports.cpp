// The exported queries over the process-wide table.

#include "devodi2/devodi2.h"
#include "platform/text/tagtext.h"
#include "registry/exportboundary.h"
#include "registry/tagchangelog.h"
#include "registry/taglistinfotable.h"

namespace devodi2 {
namespace {

vxcore::VxProject* coreProject = nullptr;

}  // namespace

std::uint32_t GetTagListCount() {
    return GuardExport(0u, [] { return static_cast<std::uint32_t>(GetTagListInfoTable().Count()); });
}

int GetTagListInfo(std::uint32_t listIndex, STTagListInfo2* info) {
    // Each query returns 0 both for an index TagListAt rejects and when anything inside throws, so
    // the host cannot tell the two apart.
    return GuardExport(0, [&] {
        const TagListInfo* list = GetTagListInfoTable().TagListAt(listIndex);
        if (list == nullptr) return 0;
        info->name = list->name;
        info->sourcePath = list->sourcePath;
        info->channel = list->channel;
        info->segment = list->segment;
        return 1;
    });
}

std::uint32_t GetTagCount(std::uint32_t listIndex) {
    return GuardExport(0u, [&] {
        const TagListInfo* list = GetTagListInfoTable().TagListAt(listIndex);
        return list != nullptr ? static_cast<std::uint32_t>(list->tags.size()) : 0u;
    });
}

int GetTagIndexInfo(std::uint32_t listIndex, std::uint32_t tagIndex, STTagInfo2* info) {
    return GuardExport(0, [&] {
        const TagListInfo* list = GetTagListInfoTable().TagListAt(listIndex);
        if (list == nullptr || tagIndex >= list->tags.size()) return 0;
        const TagStore& tags = list->tags;
        // Name and comment are read in stored form and converted by AssignTagText; resizing first
        // makes info->dimensions end with exactly the tag's dimension count, whatever it held
        // before.
        AssignTagText(tags.NameText(tagIndex), info->name);
        info->dataType = tags.DataType(tagIndex);
        info->dimensions.resize(tags.DimensionCount(tagIndex));
        for (std::size_t d = 0; d < info->dimensions.size(); ++d)
            info->dimensions[d] = tags.Dimension(tagIndex, d);
        AssignTagText(tags.CommentText(tagIndex), info->comment);
        return 1;
    });
}

std::uint32_t FindTag(std::uint32_t listIndex, const wchar_t* name) {
    // 0xFFFFFFFF is the not-found result for a bad list index, for a missing name and for a throw
    // alike.
    return GuardExport(0xFFFFFFFFu, [&] {
        const TagListInfo* list = GetTagListInfoTable().TagListAt(listIndex);
        if (list == nullptr) return 0xFFFFFFFFu;
        const std::size_t found = list->tags.Find(name);
        // Any result from Find at or beyond the tag count counts as not found.
        return found < list->tags.size() ? static_cast<std::uint32_t>(found) : 0xFFFFFFFFu;
    });
}

int IsTagListExists(int channel) {
    return GuardExport(0, [&] {
        for (const TagListInfo& list : GetTagListInfoTable().Lists()) {
            // The table keeps the 1-based channel that loading derives with IndexToChannel, so the
            // host passes 1 to 4 here, not the project's 0-based index.
            if (list.channel == channel) return 1;
        }
        return 0;
    });
}

void ClearTagListInfoTable() {
    GuardExport([] {
        GetTagListInfoTable().Clear();
        // The change log is emptied with the table, since its entries name lists that are gone.
        GetTagChangeLog().Clear();
    });
}

void SetCoreProject(vxcore::VxProject* project) {
    // Only stored for GetCoreProject; it stays whatever was last passed, null until the first
    // call.
    coreProject = project;
}

vxcore::VxProject* GetCoreProject() {
    return coreProject;
}

}  // namespace devodi2
