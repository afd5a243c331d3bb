/*
 * Stores a list's tags as fixed records over one shared text block. Each record holds the data
 * type, the dimensions and the offsets of its name and comment; each text in the block is a length
 * prefix followed by its stored bytes. Tags come in through Append, which encodes wide texts in a
 * scratch buffer, through AppendStored, or through Adopt. They go out as TagInfo values that At
 * rebuilds. Find and equality compare stored bytes directly, with no decoding.
 */
#include "registry/tagstore.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

#include "platform/memory/hugepages.h"
#include "platform/text/tagtext.h"

namespace devodi2 {

// Only the records get room ahead; the text block grows as tags are appended.
TagStore::TagStore(std::initializer_list<TagInfo> tags) {
    reserve(tags.size());
    for (const TagInfo& tag : tags) push_back(tag);
}

TagStore::TagStore(const std::vector<TagInfo>& tags) {
    reserve(tags.size());
    for (const TagInfo& tag : tags) push_back(tag);
}

TagStore::operator std::vector<TagInfo>() const {
    return std::vector<TagInfo>(begin(), end());
}

void TagStore::clear() {
    records_.clear();
    texts_.clear();
}

void TagStore::reserve(std::size_t tags, std::size_t textBytes) {
    records_.reserve(tags);
    texts_.reserve(textBytes);
    memory::AdviseHugePages(records_.data(), records_.capacity() * sizeof(Record));
    memory::AdviseHugePages(texts_.data(), texts_.capacity());
}

void TagStore::shrink_to_fit() {
    records_.shrink_to_fit();
    texts_.shrink_to_fit();
    // Assigning a fresh string frees the scratch buffer, which clear alone would keep.
    scratch_ = std::string();
}

void TagStore::push_back(const TagInfo& tag) {
    Append(tag.dataType, tag.dimensions, tag.name, tag.comment);
}

void TagStore::resize(std::size_t count) {
    // Only records are cut or added: texts of dropped tags stay in the text block.
    records_.resize(count);
}

TagInfo TagStore::at(std::size_t index) const {
    if (index >= size()) throw std::out_of_range("tag index out of range");
    return At(index);
}

TagStore::const_iterator TagStore::begin() const {
    return const_iterator(this, 0);
}

TagStore::const_iterator TagStore::end() const {
    return const_iterator(this, size());
}

TagInfo TagStore::At(std::size_t index) const {
    TagInfo tag;
    tag.name = Name(index);
    tag.dataType = DataType(index);
    tag.dimensions = Dimensions(index);
    tag.comment = Comment(index);
    return tag;
}

std::vector<std::int32_t> TagStore::Dimensions(std::size_t index) const {
    const Record& record = records_[index];
    std::vector<std::int32_t> dimensions(record.dimensionCount);
    labelservice::CopyDimensions(record, texts_, dimensions.data());
    return dimensions;
}

std::wstring TagStore::Name(std::size_t index) const {
    return TagTextToWide(NameText(index));
}

std::wstring TagStore::Comment(std::size_t index) const {
    return TagTextToWide(CommentText(index));
}

std::uint64_t TagStore::TextChars(std::size_t index) const {
    return TagTextChars(NameText(index)) + TagTextChars(CommentText(index));
}

std::uint64_t TagStore::TextChars() const {
    std::uint64_t chars = 0;
    for (std::size_t i = 0; i < size(); ++i) chars += TextChars(i);
    return chars;
}

// The wanted name is encoded once, so each tag is compared by its bytes and none is decoded;
// size() means not found.
std::size_t TagStore::Find(std::wstring_view name) const {
    std::string wanted;
    AppendTagText(name, wanted);
    for (std::size_t i = 0; i < records_.size(); ++i) {
        if (NameText(i) == wanted) return i;
    }
    return size();
}

void TagStore::AppendStored(std::int32_t dataType, std::span<const std::int32_t> dimensions,
                            std::string_view name, std::string_view comment) {
    // Texts of this store itself are copied first: appending may move the store.
    if (Holds(name) || Holds(comment)) {
        // The copies lie outside the text block, so the call this leads to takes the normal path.
        AppendStored(dataType, dimensions, std::string(name), std::string(comment));
        return;
    }
    // Texts are stored before the record is pushed, so a throw leaves no record, though name bytes
    // already appended stay in the block.
    Record record;
    record.dataType = dataType;
    record.name = StoreText(name);
    record.comment = StoreText(comment);
    StoreDimensions(record, dimensions);
    records_.push_back(record);
}

void TagStore::Adopt(labelservice::LabelBatch&& labels) {
    // An empty store takes over the batch's blocks by move, since they share the store's record
    // layout; nothing is copied.
    if (records_.empty()) {
        records_ = std::move(labels.records);
        texts_ = std::move(labels.texts);
        // The batch's room was a guess; a list kept for long holds at most twice what it uses.
        if (records_.capacity() > 2 * records_.size()) records_.shrink_to_fit();
        if (texts_.capacity() > 2 * texts_.size()) texts_.shrink_to_fit();
    } else {
        // A store that already holds tags copies them one at a time, reserving the records once;
        // each text gets a new offset in this store's block.
        records_.reserve(records_.size() + labels.size());
        for (std::size_t i = 0; i < labels.size(); ++i)
            AppendStored(labels.DataType(i), labels.Dimensions(i), labels.NameText(i), labels.CommentText(i));
    }
    // Clearing leaves the batch empty in both branches, the moved-from one included.
    labels.clear();
}

void TagStore::Append(std::int32_t dataType, std::span<const std::int32_t> dimensions, std::wstring_view name,
                      std::wstring_view comment) {
    // Name and comment are encoded one after the other in scratch_, and nameBytes splits the view
    // in two. Because scratch_ lies outside texts_, AppendStored copies without the Holds detour.
    scratch_.clear();
    AppendTagText(name, scratch_);
    const std::size_t nameBytes = scratch_.size();
    AppendTagText(comment, scratch_);
    const std::string_view both(scratch_);
    AppendStored(dataType, dimensions, both.substr(0, nameBytes), both.substr(nameBytes));
}

std::size_t TagStore::SpaceFor(std::string_view stored) {
    // Worked example: an empty text takes 0 bytes and a 5-byte text takes 6. A 200-byte text takes
    // 202, because the loop adds one byte for each further 7 bits of the length.
    if (stored.empty()) return 0;
    std::size_t bytes = stored.size() + 1;
    for (std::size_t length = stored.size(); length >= 0x80; length >>= 7) ++bytes;
    return bytes;
}

bool TagStore::Holds(std::string_view text) const {
    // std::less gives pointers into different blocks a total order, which the built-in comparison
    // does not promise.
    return std::less_equal<const char*>()(texts_.data(), text.data()) &&
           std::less<const char*>()(text.data(), texts_.data() + texts_.size());
}

std::string_view TagStore::TextAt(std::uint32_t offset) const {
    return labelservice::StoredTextAt(texts_, offset);
}

std::uint32_t TagStore::StoreText(std::string_view stored) {
    if (stored.empty()) return kNoText;
    // Offsets are 32 bits; a list's texts stay far below, within the list text limit.
    if (texts_.size() + stored.size() + 8 >= kNoText)
        throw std::length_error("a tag list's texts exceed 4 GiB");
    // The offset points at the length prefix, not at the text bytes.
    const auto offset = static_cast<std::uint32_t>(texts_.size());
    labelservice::AppendStoredLength(stored.size(), texts_);
    texts_.append(stored);
    return offset;
}

void TagStore::StoreDimensions(Record& record, std::span<const std::int32_t> dimensions) {
    record.dimensionCount = static_cast<std::uint32_t>(dimensions.size());
    std::fill(std::begin(record.dimensions), std::end(record.dimensions), 0);
    if (dimensions.size() <= kInlineDimensions) {
        std::copy(dimensions.begin(), dimensions.end(), record.dimensions);
        return;
    }
    // More than a Logix tag has: kept whole all the same, beside the texts.
    const std::string_view bytes(reinterpret_cast<const char*>(dimensions.data()), dimensions.size_bytes());
    if (texts_.size() + bytes.size() >= kNoText) throw std::length_error("a tag list's texts exceed 4 GiB");
    // Slot 0 holds the offset of the raw int32 values in the block, which have no length prefix.
    // DimensionAt reads them through memcpy because they may be unaligned.
    record.dimensions[0] = static_cast<std::int32_t>(texts_.size());
    texts_.append(bytes);
}

std::int32_t TagStore::DimensionAt(const Record& record, std::size_t d) const {
    if (record.dimensionCount <= kInlineDimensions) return record.dimensions[d];
    std::int32_t value = 0;
    std::memcpy(&value, texts_.data() + static_cast<std::uint32_t>(record.dimensions[0]) + d * sizeof value,
                sizeof value);
    return value;
}

bool operator==(const TagStore& a, const TagStore& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Stored texts compare directly, since equal texts have equal bytes. Dimensions compare as
        // values, because long ones lie at different offsets in each store.
        if (a.DataType(i) != b.DataType(i) || a.NameText(i) != b.NameText(i) ||
            a.CommentText(i) != b.CommentText(i) || a.Dimensions(i) != b.Dimensions(i)) {
            return false;
        }
    }
    return true;
}

bool operator==(const TagStore& a, const std::vector<TagInfo>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!(a.At(i) == b[i])) return false;
    }
    return true;
}

}  // namespace devodi2
