// The reader: rebuilds the table from a file image through three cursors, one per section.
//
// Guard against damaged counts. The list count and every tag count come from the file and are
// checked against the bytes left in the image before any record is built, so a damaged count
// (say 0x7FFFFFFF) costs neither memory nor time:
//  - a list count larger than the bytes after the list section's start can hold (28 bytes a
//    record) loads no list at all: the header is damaged and no record can be trusted;
//  - a tag count larger than the bytes left at the tag cursor can hold (24 bytes a record) stops
//    reading at that list: the lists before it, each read whole, stay in the table; that list and
//    every later one are dropped.
// Both give read_damaged, which still counts as a tag data file that was read.
//
// A file without a tag section (written for a table whose lists hold no tags) loads its lists
// without tags: an absent tag section is a section with no bytes, so only a list that claims tags
// trips the guard.

#include <cerrno>
#include <cstring>

#include "tagfile/tagdatafile.h"
#include "tagfile/tagdataformat.h"
#include "tagfile/tagdatareader.h"

namespace devodi2 {
namespace {

using namespace tagdata;

std::int32_t AsSigned(std::uint32_t value) {
    return static_cast<std::int32_t>(value);
}

void ReadTagRecord(CTagDataReader& tags, const CTagDataReader& strings, TagInfo& tag) {
    tag.name = strings.GetString(tags.ReadUInt(4));
    tag.dataType = AsSigned(tags.ReadUInt(2));
    tags.ReadUInt(2);
    // The dimensions end at the first one that is 0 or negative.
    bool more = true;
    for (std::size_t d = 0; d < kStoredDimensions; ++d) {
        const std::int32_t count = AsSigned(tags.ReadUInt(4));
        more = more && count > 0;
        if (more) tag.dimensions.push_back(count);
    }
    tag.comment = strings.GetString(tags.ReadUInt(4));
}

// Reads one list record; its tag count is returned apart, as the file holds it.
TagListInfo ReadListRecord(CTagDataReader& lists, const CTagDataReader& strings, std::int32_t& tagCount) {
    TagListInfo list;
    list.name = strings.GetString(lists.ReadUInt(4));
    lists.ReadUInt(1);
    list.channel = AsSigned(lists.ReadUInt(1));
    lists.ReadUInt(2);
    list.sourcePath = strings.GetString(lists.ReadUInt(4));
    list.segment = strings.GetString(lists.ReadUInt(4));
    const std::uint64_t high = lists.ReadUInt(4);
    const std::uint64_t low = lists.ReadUInt(4);
    list.sourceTime = (high << 32) | low;
    tagCount = AsSigned(lists.ReadUInt(4));
    return list;
}

bool Fits(std::int32_t count, const CTagDataReader* cursor, std::uint32_t recordSize) {
    const std::size_t available = cursor != nullptr ? cursor->Remaining() / recordSize : 0;
    return static_cast<std::size_t>(count) <= available;
}

}  // namespace

std::string TagDataReadResult::Description() const {
    switch (status) {
        case read_ok:
            return "read";
        case read_cannot_open:
            return std::string("cannot open the file: ") + std::strerror(error);
        case read_cannot_read:
            return std::string("cannot read the file: ") + std::strerror(error);
        case read_not_tag_data:
            return "not a tag data file";
        case read_unsupported_version:
            return "tag data file version " + std::to_string(value) + " is not supported (only version " +
                   std::to_string(kVersion) + ")";
        case read_damaged:
            if (listCountDamaged) {
                return "damaged: the list count " + std::to_string(value) +
                       " is larger than the file can hold; no list was read";
            }
            return "damaged: the tag count " + std::to_string(value) + " of list " +
                   std::to_string(listIndex) + " is larger than the file can hold; only the " +
                   std::to_string(listIndex) + " lists before it were read";
    }
    return {};
}

TagDataReadResult ReadTagDataImage(CTagDataReader& image, TagListInfoTable& table) {
    table.Clear();
    if (image.ReadUInt(2) != kMagic) return {read_not_tag_data};
    const std::uint32_t version = image.ReadUInt(2);
    if (version != kVersion) return {read_unsupported_version, 0, version};

    const std::int32_t listCount = AsSigned(image.ReadUInt(4));
    const std::unique_ptr<CTagDataReader> lists = image.OpenSection();
    const std::unique_ptr<CTagDataReader> tags = image.OpenSection();
    const std::unique_ptr<CTagDataReader> strings = image.OpenSection();
    if (strings) image.LoadStringTable(*strings);
    // No list section, or a count of 0 or 0x80000000 and more: no list. A missing tag section is no
    // reason to stop; the guard below lets through only lists that claim no tags.
    if (!lists || listCount <= 0) return {};
    if (!Fits(listCount, lists.get(), kListRecordSize)) {
        TagDataReadResult damaged{read_damaged, 0, listCount};
        damaged.listCountDamaged = true;
        return damaged;
    }

    for (std::int32_t i = 0; i < listCount; ++i) {
        std::int32_t tagCount = 0;
        TagListInfo list = ReadListRecord(*lists, image, tagCount);
        if (tagCount > 0) {
            if (!Fits(tagCount, tags.get(), kTagRecordSize)) {
                return {read_damaged, 0, tagCount, static_cast<std::size_t>(i)};
            }
            list.tags.resize(static_cast<std::size_t>(tagCount));
            for (TagInfo& tag : list.tags) ReadTagRecord(*tags, image, tag);
        }
        table.Append(std::move(list));
    }
    return {};
}

TagDataReadResult ReadTagDataImage(std::vector<std::uint8_t> bytes, TagListInfoTable& table) {
    CTagDataReader image(std::move(bytes));
    return ReadTagDataImage(image, table);
}

TagDataReadResult ReadTagDataFile(const std::wstring& path, TagListInfoTable& table) {
    CTagDataReader image;
    const TagDataLoadStatus loaded = image.LoadFromFile(path);
    if (loaded != load_ok) {
        const int error = errno;
        table.Clear();
        return {loaded == load_cannot_open ? read_cannot_open : read_cannot_read, error};
    }
    return ReadTagDataImage(image, table);
}

}  // namespace devodi2
