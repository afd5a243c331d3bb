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
// Both give read_damaged, which still counts as a tag data file that was read. So do:
//  - a list whose tags' names and comments add up to more than ListTextLimit of its tag count (the
//    limit the import applies), or texts that add up to more than TagDataTextLimit of the image's
//    size (each record gets its own copy of a pooled text): reading stops at that list, as for a tag
//    count;
//  - a string section cut short or without its end marker: what was read stays, as the format
//    defines it, but the caller learns that the file was damaged.
//
// A file without a tag section (written for a table whose lists hold no tags) loads its lists
// without tags: an absent tag section is a section with no bytes, so only a list that claims tags
// trips the guard.

#include <cerrno>

#include "platform/labelservice/tagexport.h"
#include "tagfile/tagdatafile.h"
#include "tagfile/tagdataformat.h"
#include "tagfile/tagdatareader.h"

namespace devodi2 {
namespace {

using namespace tagdata;

std::int32_t AsSigned(std::uint32_t value) {
    return static_cast<std::int32_t>(value);
}

// The import refuses a text longer than an entry holds, so what it takes reads back whole.
static_assert(labelservice::kMaxLabelTextUnits == kMaxTextUnits);

constexpr std::uint64_t kTextCharsPerByte = 64;
constexpr std::uint64_t kTextCharsFloor = std::uint64_t{16} << 20;

// Characters taken from the string table so far, against the limit.
struct TextBudget {
    std::uint64_t used = 0;
    std::uint64_t limit = 0;

    std::wstring Take(const CTagDataReader& strings, std::uint32_t index) {
        used += strings.StringChars(index);
        return strings.GetString(index);
    }
    bool Exceeded() const { return used > limit; }
};

// A tag record as the file holds it, its texts still string indices.
struct TagRecord {
    std::uint32_t name = 0;
    std::int32_t dataType = 0;
    std::int32_t dimensions[kStoredDimensions] = {};
    std::size_t dimensionCount = 0;
    std::uint32_t comment = 0;
};

TagRecord ReadTagRecord(CTagDataReader& tags) {
    TagRecord tag;
    tag.name = tags.ReadUInt(4);
    tag.dataType = AsSigned(tags.ReadUInt(2));
    tags.ReadUInt(2);
    // The dimensions end at the first one that is 0 or negative.
    bool more = true;
    for (std::size_t d = 0; d < kStoredDimensions; ++d) {
        const std::int32_t count = AsSigned(tags.ReadUInt(4));
        more = more && count > 0;
        if (more) tag.dimensions[tag.dimensionCount++] = count;
    }
    tag.comment = tags.ReadUInt(4);
    return tag;
}

// Bytes a text takes in a list's text store.
std::size_t StoreBytes(const CTagDataReader& strings, std::uint32_t index) {
    return TagStore::SpaceFor(strings.StoredString(index));
}

// Reads one list record; its tag count is returned apart, as the file holds it.
TagListInfo ReadListRecord(CTagDataReader& lists, const CTagDataReader& strings, TextBudget& budget,
                           std::int32_t& tagCount) {
    TagListInfo list;
    list.name = budget.Take(strings, lists.ReadUInt(4));
    lists.ReadUInt(1);
    list.channel = AsSigned(lists.ReadUInt(1));
    lists.ReadUInt(2);
    list.sourcePath = budget.Take(strings, lists.ReadUInt(4));
    list.segment = budget.Take(strings, lists.ReadUInt(4));
    const std::uint64_t high = lists.ReadUInt(4);
    const std::uint64_t low = lists.ReadUInt(4);
    list.sourceTime = (high << 32) | low;
    tagCount = AsSigned(lists.ReadUInt(4));
    return list;
}

TagDataReadResult Outcome(TagDataReadStatus status, int error = 0, std::int64_t value = 0,
                          std::size_t listIndex = 0, TagDataDamage damage = damage_none) {
    TagDataReadResult result;
    result.status = status;
    result.error = error;
    result.value = value;
    result.listIndex = listIndex;
    result.damage = damage;
    return result;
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
        case read_not_tag_data:
            return "not a tag data file";
        case read_unsupported_version:
            return "tag data file version " + std::to_string(value) + " is not supported (only version " +
                   std::to_string(kVersion) + ")";
        case read_cannot_open:
        case read_cannot_read:
        case read_refused:
            return reason;
        case read_damaged:
            switch (damage) {
                case damage_list_count:
                    return "damaged: the list count " + std::to_string(value) +
                           " is larger than the file can hold; no list was read";
                case damage_tag_count:
                    return "damaged: the tag count " + std::to_string(value) + " of list " +
                           std::to_string(listIndex) + " is larger than the file can hold; only the " +
                           std::to_string(listIndex) + " lists before it were read";
                case damage_text_volume:
                    return "damaged: the texts of list " + std::to_string(listIndex) +
                           " are too large: its tags' names and comments add up to more than " +
                           std::to_string(value) + " characters (" +
                           std::to_string(labelservice::kListTextCharsPerTag) +
                           " a tag on average); only the " + std::to_string(listIndex) +
                           " lists before it were read";
                case damage_file_texts:
                    return "damaged: the texts of list " + std::to_string(listIndex) +
                           " are too large for the file's size (more than " + std::to_string(value) +
                           " characters in all); only the " + std::to_string(listIndex) +
                           " lists before it were read";
                case damage_string_section:
                    return "damaged: the string section is cut short or has no end marker; texts may be "
                           "missing or incomplete";
                case damage_none:
                    break;
            }
            return "damaged";
    }
    return {};
}

std::uint64_t TagDataTextLimit(std::size_t fileBytes) {
    return kTextCharsPerByte * fileBytes + kTextCharsFloor;
}

TagDataReadResult ReadTagDataImage(CTagDataReader& image, TagListInfoTable& table) {
    table.Clear();
    if (image.ReadUInt(2) != kMagic) return Outcome(read_not_tag_data);
    const std::uint32_t version = image.ReadUInt(2);
    if (version != kVersion) return Outcome(read_unsupported_version, 0, version);

    const std::int32_t listCount = AsSigned(image.ReadUInt(4));
    const std::unique_ptr<CTagDataReader> lists = image.OpenSection();
    const std::unique_ptr<CTagDataReader> tags = image.OpenSection();
    const std::unique_ptr<CTagDataReader> strings = image.OpenSection();
    TagDataReadResult result;
    if (strings && !image.LoadStringTable(*strings)) {
        result.status = read_damaged;
        result.damage = damage_string_section;
    }
    // No list section, or a count of 0 or 0x80000000 and more: no list. A missing tag section is no
    // reason to stop; the guard below lets through only lists that claim no tags.
    if (!lists || listCount <= 0) return result;
    if (!Fits(listCount, lists.get(), kListRecordSize)) {
        return Outcome(read_damaged, 0, listCount, 0, damage_list_count);
    }

    TextBudget budget{0, TagDataTextLimit(static_cast<std::size_t>(image.FileBytes()))};
    std::vector<TagRecord> records;
    for (std::int32_t i = 0; i < listCount; ++i) {
        std::int32_t tagCount = 0;
        TagListInfo list = ReadListRecord(*lists, image, budget, tagCount);
        if (tagCount > 0) {
            if (!Fits(tagCount, tags.get(), kTagRecordSize)) {
                return Outcome(read_damaged, 0, tagCount, static_cast<std::size_t>(i), damage_tag_count);
            }
            // The records first, with the limits on their texts; then the list's text store is made
            // once at its size and filled.
            records.clear();
            records.reserve(static_cast<std::size_t>(tagCount));
            const std::uint64_t listLimit = labelservice::ListTextLimit(static_cast<std::size_t>(tagCount));
            std::uint64_t listChars = 0;
            std::size_t textBytes = 0;
            for (std::int32_t t = 0; t < tagCount; ++t) {
                if (budget.Exceeded()) break;
                const TagRecord& tag = records.emplace_back(ReadTagRecord(*tags));
                const std::uint64_t chars = image.StringChars(tag.name) + image.StringChars(tag.comment);
                budget.used += chars;
                listChars += chars;
                if (listChars > listLimit) {
                    return Outcome(read_damaged, 0, static_cast<std::int64_t>(listLimit),
                                   static_cast<std::size_t>(i), damage_text_volume);
                }
                textBytes += StoreBytes(image, tag.name) + StoreBytes(image, tag.comment);
            }
            if (!budget.Exceeded()) {
                list.tags.reserve(records.size(), textBytes);
                for (const TagRecord& tag : records) {
                    list.tags.AppendStored(tag.dataType, std::span(tag.dimensions, tag.dimensionCount),
                                           image.StoredString(tag.name), image.StoredString(tag.comment));
                }
            }
        }
        if (budget.Exceeded()) {
            return Outcome(read_damaged, 0, static_cast<std::int64_t>(budget.limit),
                           static_cast<std::size_t>(i), damage_file_texts);
        }
        table.Append(std::move(list));
    }
    return result;
}

TagDataReadResult ReadTagDataImage(std::vector<std::uint8_t> bytes, TagListInfoTable& table) {
    CTagDataReader image(std::move(bytes));
    return ReadTagDataImage(image, table);
}

TagDataReadResult ReadTagDataFile(const std::wstring& path, TagListInfoTable& table) {
    CTagDataReader image;
    const fileapi::WholeFileResult loaded = image.LoadFromFile(path);
    if (!loaded) {
        table.Clear();
        if (loaded.status == fileapi::whole_file_wrong_header) return Outcome(read_not_tag_data);
        TagDataReadResult failed =
            Outcome(loaded.status == fileapi::whole_file_cannot_open  ? read_cannot_open
                    : loaded.status == fileapi::whole_file_read_error ? read_cannot_read
                                                                      : read_refused,
                    loaded.error);
        failed.reason = loaded.Reason(CTagDataReader::FileRule());
        return failed;
    }
    return ReadTagDataImage(image, table);
}

}  // namespace devodi2
