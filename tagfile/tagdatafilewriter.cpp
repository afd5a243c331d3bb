// The writer: encodes the whole table into one image in memory, then replaces the file with it.

#include "tagfile/tagdatabuffer.h"
#include "tagfile/tagdatafile.h"
#include "tagfile/tagdataformat.h"
#include "tagfile/tagstringpool.h"

namespace devodi2 {
namespace {

using namespace tagdata;

void WriteTagRecord(const TagStore& store, std::size_t tag, CTagStringPool& pool, CTagDataBuffer& tags) {
    tags.WriteUInt(4, pool.InternStored(store.NameText(tag)));
    tags.WriteUInt(2, static_cast<std::uint32_t>(store.DataType(tag)));
    tags.WriteUInt(2, 0);
    const std::size_t dimensions = store.DimensionCount(tag);
    for (std::size_t d = 0; d < kStoredDimensions; ++d)
        tags.WriteUInt(4, d < dimensions ? static_cast<std::uint32_t>(store.Dimension(tag, d)) : 0);
    tags.WriteUInt(4, pool.InternStored(store.CommentText(tag)));
}

// The list record around the list's tag records; the tag count comes last, after the tags, so that
// the texts are pooled in the order list name, source path, segment, then each tag's name and comment.
void WriteList(const TagListInfo& list, CTagStringPool& pool, CTagDataBuffer& lists, CTagDataBuffer& tags) {
    lists.WriteUInt(4, pool.Intern(list.name.c_str()));
    lists.WriteUInt(1, 0);
    lists.WriteUInt(1, static_cast<std::uint32_t>(list.channel));
    lists.WriteUInt(2, 0);
    lists.WriteUInt(4, pool.Intern(list.sourcePath.c_str()));
    lists.WriteUInt(4, pool.Intern(list.segment.c_str()));
    lists.WriteUInt(4, static_cast<std::uint32_t>(list.sourceTime >> 32));
    lists.WriteUInt(4, static_cast<std::uint32_t>(list.sourceTime));
    for (std::size_t tag = 0; tag < list.tags.size(); ++tag) WriteTagRecord(list.tags, tag, pool, tags);
    lists.WriteUInt(4, static_cast<std::uint32_t>(list.tags.size()));
}

// The pool's entries become the strings section where they lie (EncodeTagDataImage reserved room for
// the end marker behind them).
void WriteStrings(CTagStringPool& pool, CTagDataBuffer& strings) {
    strings.WriteBytes(pool.TakeEntryBytes());
    strings.WriteUInt(4, 0);  // end marker
}

std::size_t TagTotal(const TagListInfoTable& table) {
    std::size_t total = 0;
    for (const TagListInfo& list : table.Lists()) total += list.tags.size();
    return total;
}

// At most the bytes the pool's entries take: a stored tag text is at least a byte of length and a
// byte a code unit (a character of two units takes four bytes); a list's own texts are wide
// characters, at most two units each.
std::size_t EntryBytesAtMost(const TagListInfoTable& table) {
    std::size_t bytes = 0;
    for (const TagListInfo& list : table.Lists()) {
        bytes += 2 * list.tags.TextBytes();
        bytes += 3 * 2 + 4 * (list.name.size() + list.sourcePath.size() + list.segment.size());
    }
    return bytes;
}

}  // namespace

std::string TagDataWriteResult::Description() const {
    switch (status) {
        case write_ok:
            return "written";
        case write_nothing:
            return "nothing written: the table holds no tag list";
        case write_failed:
            return file.Description();
    }
    return {};
}

void EncodeTagDataImage(const TagListInfoTable& table, CTagDataBuffer& image) {
    CTagStringPool pool;
    image.WriteUInt(2, kMagic);
    image.WriteUInt(2, kVersion);
    image.WriteUInt(4, static_cast<std::uint32_t>(table.Count()));
    CTagDataBuffer* lists = image.ReserveSection();
    CTagDataBuffer* tags = image.ReserveSection();
    CTagDataBuffer* strings = image.ReserveSection();
    lists->Reserve(kListRecordSize * table.Count());
    tags->Reserve(kTagRecordSize * TagTotal(table));
    // Room that the pool does not fill is never touched and takes no memory.
    pool.ReserveEntryBytes(EntryBytesAtMost(table) + 4);
    for (const TagListInfo& list : table.Lists()) WriteList(list, pool, *lists, *tags);
    WriteStrings(pool, *strings);
    image.Reserve(lists->Length() + tags->Length() + strings->Length());
    image.CommitSection(lists);
    image.CommitSection(tags);
    image.CommitSection(strings);
}

std::vector<std::uint8_t> EncodeTagDataImage(const TagListInfoTable& table) {
    CTagDataBuffer image;
    EncodeTagDataImage(table, image);
    return image.TakeBytes();
}

TagDataWriteResult WriteTagDataFile(const std::wstring& path, const TagListInfoTable& table) {
    if (table.Empty()) return {write_nothing, {}};
    CTagDataBuffer image;
    EncodeTagDataImage(table, image);
    const fileapi::FileReplaceResult saved = image.SaveToFile(path);
    return {saved ? write_ok : write_failed, saved};
}

}  // namespace devodi2
