/*
 * Rebuilds a tag data image for the reader, either from bytes handed over or from a file, and
 * reads little-endian integers from it through a position cursor; each section is another cursor
 * over the same bytes. LoadFromFile reads the header first, and when the string section begins
 * after every list and tag record, it holds only the bytes before that section and keeps the file
 * open. LoadStringTable then streams the strings from the file in 1 MiB steps; otherwise they are
 * parsed from the held bytes. Both paths go through LoadStrings, which fills texts_, starts_ and
 * chars_. StoredString, GetString and StringChars look entries up in those three. The order is
 * LoadFromFile, then OpenSection on the main cursor, then LoadStringTable with the string
 * section's cursor.
 */
#include "tagfile/tagdatareader.h"

#include <algorithm>
#include <cstring>

#include "platform/fileapi/fileapi.h"
#include "platform/memory/hugepages.h"
#include "platform/text/tagtext.h"
#include "tagfile/tagdataformat.h"

namespace devodi2 {
namespace {

// The magic is stored little-endian, so its low byte comes first in the file; null accepts the
// file, and any other value is the words of the refusal.
const char* CheckMagic(std::string_view first) {
    if (first.size() < 2 || static_cast<unsigned char>(first[0]) != (tagdata::kMagic & 0xFF) ||
        static_cast<unsigned char>(first[1]) != (tagdata::kMagic >> 8)) {
        return "not a tag data file";
    }
    return nullptr;
}

}  // namespace

const fileapi::ReadRule& CTagDataReader::FileRule() {
    // A single static rule, so the open, every ReadRest and the Reason of a failed load all apply
    // the same limits.
    static const fileapi::ReadRule rule{"tag data file", 0xFFFFFFFFULL, 2, CheckMagic};
    return rule;
}

// source_ views the owned vector, so the main cursor reads the bytes handed over.
CTagDataReader::CTagDataReader(std::vector<std::uint8_t> image) : image_(std::move(image)), source_(image_) {}

// A section cursor views its parent's bytes without owning them, so it must not outlive the reader
// it came from.
CTagDataReader::CTagDataReader(std::span<const std::uint8_t> source, std::size_t position)
    : source_(source), position_(position) {}

fileapi::WholeFileResult CTagDataReader::LoadFromFile(const std::wstring& path) {
    // Everything is reset first, including a file kept open from an earlier load, so that nothing
    // of a previous file remains.
    image_.clear();
    file_ = {};
    opened_ = {};
    source_ = {};
    position_ = 0;
    streamFrom_ = 0;
    fileapi::CheckedFile opened;
    fileapi::WholeFileResult result = opened.Open(fileapi::NativePath(path), FileRule());
    if (!result) return result;
    // The header says where the string section starts; the bytes before it are read first.
    std::uint8_t header[tagdata::kHeaderSize] = {};
    const std::int64_t got = opened.ReadAt(0, header, sizeof header);
    std::uint64_t stringsAt = 0;
    if (got == static_cast<std::int64_t>(sizeof header)) {
        // Header bytes 16 to 19 hold the string section's offset, little-endian; for example, 20
        // 01 00 00 gives 288. A header that could not be read whole leaves 0, and the whole file
        // is read.
        for (int i = 3; i >= 0; --i) stringsAt = (stringsAt << 8) | header[16 + i];
    }
    fileapi::WholeFile file;
    // Only an offset inside the file splits the read; 0 (no string section) or an offset at or
    // past the end reads the whole file.
    if (stringsAt > 0 && stringsAt < opened.Size()) {
        result = opened.ReadRest(0, FileRule(), file, stringsAt);
        if (!result) return result;
        file_ = std::move(file);
        source_ = std::span(reinterpret_cast<const std::uint8_t*>(file_.data.get()), file_.size);
        // Streaming is chosen only when exactly the bytes before the strings arrived and no list
        // or tag record reaches past them; streamFrom_ then marks where LoadStringTable picks the
        // file up.
        if (file_.size == stringsAt && StringSectionIsLast()) {
            opened_ = std::move(opened);
            streamFrom_ = static_cast<std::size_t>(stringsAt);
            return result;
        }
        // The bytes already held are kept, and the rest is read after them, so the head is not
        // read twice.
        file = std::move(file_);
        source_ = {};
        result = opened.ReadRest(file.size, FileRule(), file);
    } else {
        result = opened.ReadRest(0, FileRule(), file);
    }
    if (!result) return result;
    file_ = std::move(file);
    source_ = std::span(reinterpret_cast<const std::uint8_t*>(file_.data.get()), file_.size);
    return result;
}

bool CTagDataReader::StringSectionIsLast() const {
    using namespace tagdata;
    // Reads a little-endian 32-bit field of the held header or list records.
    const auto field = [this](std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = (value << 8) | source_[at + static_cast<std::size_t>(i)];
        return value;
    };
    const std::uint64_t end = source_.size();
    const std::uint64_t listCount = field(4);
    const std::uint64_t listsAt = field(8);
    const std::uint64_t tagsAt = field(12);
    // With no list to read, only the tag section's offset is checked against the held bytes.
    if (listsAt == 0 || listCount == 0 || listCount >= 0x80000000u) return tagsAt == 0 || tagsAt <= end;
    // Every list record must lie within the held bytes, because the tag counts are read from them
    // below.
    if (listsAt < kHeaderSize || listsAt + kListRecordSize * listCount > end) return false;
    std::uint64_t tags = 0;
    for (std::uint64_t i = 0; i < listCount; ++i) {
        // The tag count is the last field of a 28-byte record, at byte 24; a count with the top
        // bit set is negative to the reader, which reads no tags for it.
        const std::uint32_t count = field(static_cast<std::size_t>(listsAt + kListRecordSize * i + 24));
        if (count < 0x80000000u) tags += count;
    }
    if (tags == 0) return true;
    // For example, lists claiming 3 and 5 tags need tagsAt + 24 * 8 = tagsAt + 192 to be at most
    // the held size.
    return tagsAt >= kHeaderSize && tagsAt + kTagRecordSize * tags <= end;
}

std::uint32_t CTagDataReader::ReadUInt(unsigned width) {
    // When every byte is held, they are read directly; for example, bytes 34 12 at width 2 give
    // 0x1234.
    if (width <= 4 && position_ + width <= source_.size()) {
        const std::uint8_t* at = source_.data() + position_;
        position_ += width;
        std::uint32_t value = 0;
        for (unsigned i = 0; i < width; ++i) value |= std::uint32_t{at[i]} << (8 * i);
        return value;
    }
    // Otherwise each missing byte counts as zero and the position stops at the end, so reading
    // past a section gives 0 rather than failing; bytes past the fourth are consumed but ignored.
    std::uint32_t value = 0;
    for (unsigned i = 0; i < width; ++i) {
        if (position_ >= source_.size()) continue;
        const std::uint32_t byte = source_[position_++];
        if (i < 4) value |= byte << (8 * i);
    }
    return value;
}

std::unique_ptr<CTagDataReader> CTagDataReader::OpenSection() {
    const std::uint32_t offset = ReadUInt(4);
    // An offset of 0 marks an absent section, as the writer patches it, so no cursor is made; an
    // offset past the bytes gives a cursor whose every read is 0.
    if (offset == 0) return nullptr;
    return std::unique_ptr<CTagDataReader>(new CTagDataReader(source_, offset));
}

namespace {

// The string section's bytes held in the image, from a cursor's position on.
class HeldBytes {
public:
    // The reference to the cursor's position means that what is taken moves the section cursor
    // itself.
    HeldBytes(std::span<const std::uint8_t> source, std::size_t& position) : source_(source), at_(position) {}

    std::uint64_t Available() const { return at_ < source_.size() ? source_.size() - at_ : 0; }
    // Copies bytes into `to`, those past the end as zero.
    void Take(std::uint8_t* to, std::size_t bytes) {
        const std::size_t have = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, Available()));
        if (have > 0) std::memcpy(to, source_.data() + at_, have);
        std::memset(to + have, 0, bytes - have);
        at_ += have;
    }
    // The bytes where they lie when they all do, else null.
    const std::uint8_t* Peek(std::size_t bytes) const {
        return Available() >= bytes ? source_.data() + at_ : nullptr;
    }
    void Skip(std::size_t bytes) { at_ += bytes; }

private:
    std::span<const std::uint8_t> source_;
    std::size_t& at_;
};

// The string section's bytes read from the file a step at a time.
class StreamedBytes {
public:
    // Reads from `from` up to the file's size as it was when opened, into a buffer of one step.
    StreamedBytes(const fileapi::CheckedFile& file, std::uint64_t from)
        : file_(file), next_(from), end_(file.Size()) {
        buffer_.resize(kStep);
    }

    // The bytes still buffered, plus those still in the file.
    std::uint64_t Available() const { return (filled_ - at_) + (end_ > next_ ? end_ - next_ : 0); }
    void Take(std::uint8_t* to, std::size_t bytes) {
        while (bytes > 0) {
            if (at_ == filled_ && !Refill()) {
                std::memset(to, 0, bytes);
                return;
            }
            const std::size_t part = std::min(bytes, filled_ - at_);
            std::memcpy(to, buffer_.data() + at_, part);
            at_ += part;
            to += part;
            bytes -= part;
        }
    }
    const std::uint8_t* Peek(std::size_t bytes) {
        // An entry split across the buffer's end is moved to the front and completed, so it can be
        // read where it lies.
        if (filled_ - at_ < bytes) Compact(bytes);
        return filled_ - at_ >= bytes ? buffer_.data() + at_ : nullptr;
    }
    void Skip(std::size_t bytes) { at_ += bytes; }

private:
    static constexpr std::size_t kStep = std::size_t{1} << 20;

    bool Refill() {
        at_ = 0;
        filled_ = 0;
        return Load(0);
    }
    // Keeps the bytes not yet taken at the buffer's start and reads after them, so that `bytes` lie
    // together (an entry is at most 2 + 2 * 65535 bytes, within a step).
    void Compact(std::size_t bytes) {
        const std::size_t kept = filled_ - at_;
        std::memmove(buffer_.data(), buffer_.data() + at_, kept);
        at_ = 0;
        filled_ = kept;
        if (buffer_.size() < bytes) buffer_.resize(bytes);
        Load(kept);
    }
    bool Load(std::size_t from) {
        const std::size_t want = static_cast<std::size_t>(
            std::min<std::uint64_t>(buffer_.size() - from, end_ > next_ ? end_ - next_ : 0));
        // With nothing left to read, the result tells only whether buffered bytes remain.
        if (want == 0) return filled_ > 0;
        const std::int64_t got = file_.ReadAt(next_, buffer_.data() + from, want);
        if (got <= 0) {
            end_ = next_;  // a file that shrank, or would not read on: the section ends here
            return filled_ > 0;
        }
        filled_ = from + static_cast<std::size_t>(got);
        next_ += static_cast<std::uint64_t>(got);
        // A short read means the file ended early, so the section ends there.
        if (static_cast<std::size_t>(got) < want) end_ = next_;
        return true;
    }

    const fileapi::CheckedFile& file_;
    std::uint64_t next_;
    std::uint64_t end_;
    std::vector<std::uint8_t> buffer_;
    std::size_t at_ = 0;
    std::size_t filled_ = 0;
};

}  // namespace

// Room for the entries from the section's position on, taken once from their lengths: the table is
// as long as the file's largest section, and growing it step by step would copy it again and again.
void CTagDataReader::ReserveStringTable(const CTagDataReader& section) {
    std::size_t entries = 0;
    std::size_t units = 0;
    std::size_t at = section.position_;
    const std::size_t end = section.source_.size();
    // The walk stops at the end marker's zero length or at the end of the bytes; for example,
    // entries of 3 and 5 units reserve 8 units and 3 starts.
    while (at + 2 <= end) {
        const std::size_t length = section.source_[at] | (section.source_[at + 1] << 8);
        if (length == 0) break;
        ++entries;
        units += length;
        at += 2 + 2 * length;
    }
    texts_.reserve(units);
    starts_.reserve(entries + 1);
    chars_.reserve(entries);
}

template <typename Source>
bool CTagDataReader::LoadStrings(Source& source) {
    std::u16string units;
    bool whole = true;
    for (;;) {
        // The end marker is four zero bytes; a section that ends before them was cut short.
        if (source.Available() < 2) whole = false;
        std::uint8_t head[2];
        source.Take(head, 2);
        const std::uint32_t length = head[0] | (head[1] << 8);
        if (length == 0) {
            // The marker's second half must be present too, although it is never taken.
            if (source.Available() < 2) whole = false;
            return whole;
        }
        units.resize(length);
        if (const std::uint8_t* at = source.Peek(2 * std::size_t{length})) {
            for (char16_t& unit : units) {
                unit = static_cast<char16_t>(at[0] | (at[1] << 8));
                at += 2;
            }
            source.Skip(2 * std::size_t{length});
        } else {
            // A cut-off entry still gets its index, with the missing units read as zero, so later
            // indices stay aligned.
            whole = false;
            std::vector<std::uint8_t> bytes(2 * std::size_t{length});
            source.Take(bytes.data(), bytes.size());
            for (std::size_t i = 0; i < length; ++i)
                units[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        }
        const std::size_t before = texts_.size();
        AppendTagTextFromUtf16(units, texts_);
        // starts_ holds the end of each entry in texts_; chars_ holds its character count, which
        // the reader's text budget adds up.
        starts_.push_back(texts_.size());
        chars_.push_back(static_cast<std::uint32_t>(TagTextChars(std::string_view(texts_).substr(before))));
    }
}

bool CTagDataReader::LoadStringTable(CTagDataReader& section) {
    texts_.clear();
    // The leading 0 makes entry i span from starts_[i] to starts_[i + 1].
    starts_.assign(1, 0);
    chars_.clear();
    // Streaming applies only to the section that begins where the held bytes stopped.
    if (opened_.IsOpen() && section.position_ == streamFrom_) {
        // A character takes at least a byte of the stored form for its two of the file.
        texts_.reserve(static_cast<std::size_t>((opened_.Size() - streamFrom_) / 2));
        memory::AdviseHugePages(texts_.data(), texts_.capacity());
        StreamedBytes bytes(opened_, streamFrom_);
        return LoadStrings(bytes);
    }
    ReserveStringTable(section);
    HeldBytes bytes(section.source_, section.position_);
    return LoadStrings(bytes);
}

std::wstring CTagDataReader::GetString(std::uint32_t index) const {
    return TagTextToWide(StoredString(index));
}

std::string_view CTagDataReader::StoredString(std::uint32_t index) const {
    // Any index past the table, kEmptyText included, gives the empty text; starts_ is one longer
    // than chars_, so index + 1 is always valid here.
    if (index >= chars_.size()) return {};
    return std::string_view(texts_).substr(starts_[index], starts_[index + 1] - starts_[index]);
}

std::size_t CTagDataReader::StringChars(std::uint32_t index) const {
    // An unknown index counts as 0 characters, as an empty text.
    return index < chars_.size() ? chars_[index] : 0;
}

}  // namespace devodi2
