// The writer: encodes the table's header and list records, tag records and string section apart,
// then replaces the file with the three written one after the other.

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

namespace {

// A file image as the header with the list records, the tag records and the string section, each
// encoded apart: the file is the three one after the other, written without being joined first.
struct EncodedImage {
    CTagDataBuffer head;
    CTagDataBuffer tags;
    CTagDataBuffer strings;
};

void Encode(const TagListInfoTable& table, EncodedImage& image) {
    CTagStringPool pool;
    image.head.WriteUInt(2, kMagic);
    image.head.WriteUInt(2, kVersion);
    image.head.WriteUInt(4, static_cast<std::uint32_t>(table.Count()));
    for (int section = 0; section < 3; ++section) image.head.WriteUInt(4, 0);
    image.head.Reserve(kListRecordSize * table.Count());
    image.tags.Reserve(kTagRecordSize * TagTotal(table));
    // Room that the pool does not fill is never touched and takes no memory.
    pool.ReserveEntryBytes(EntryBytesAtMost(table) + 4);
    for (const TagListInfo& list : table.Lists()) WriteList(list, pool, image.head, image.tags);
    WriteStrings(pool, image.strings);
    // A section that holds no byte is absent: its offset is 0 and it takes no room.
    const std::size_t lists = image.head.Length() - kHeaderSize;
    image.head.PatchUInt(8, 4, lists > 0 ? kHeaderSize : 0);
    image.head.PatchUInt(12, 4,
                         image.tags.Length() > 0 ? static_cast<std::uint32_t>(image.head.Length()) : 0);
    image.head.PatchUInt(16, 4,
                         image.strings.Length() > 0
                             ? static_cast<std::uint32_t>(image.head.Length() + image.tags.Length())
                             : 0);
}

}  // namespace

void EncodeTagDataImage(const TagListInfoTable& table, CTagDataBuffer& image) {
    EncodedImage encoded;
    Encode(table, encoded);
    image.Reserve(encoded.head.Length() + encoded.tags.Length() + encoded.strings.Length());
    image.AppendBuffer(encoded.head);
    image.AppendBuffer(encoded.tags);
    image.AppendBuffer(encoded.strings);
}

std::vector<std::uint8_t> EncodeTagDataImage(const TagListInfoTable& table) {
    CTagDataBuffer image;
    EncodeTagDataImage(table, image);
    return image.TakeBytes();
}

TagDataWriteResult WriteTagDataFile(const std::wstring& path, const TagListInfoTable& table) {
    if (table.Empty()) return {write_nothing, {}};
    EncodedImage image;
    Encode(table, image);
    const std::span<const std::uint8_t> parts[] = {image.head.Bytes(), image.tags.Bytes(),
                                                   image.strings.Bytes()};
    const fileapi::FileReplaceResult saved = fileapi::ReplaceFile(path, parts);
    return {saved ? write_ok : write_failed, saved};
}

}  // namespace devodi2
