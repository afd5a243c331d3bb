#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/labelservice/labelbatch.h"
#include "registry/taginfo.h"

namespace devodi2 {

// A list's tags, compact: one 28-byte record per tag (data type, dimensions inline, where its texts
// start) over one text store for the whole list, in which each name and comment is its length and its
// stored form (platform/text/tagtext.h). A million tags are two blocks of memory instead of three million.
// Tags go in and come out as TagInfo values; readers and queries use the record accessors.
// Tags are appended, never edited in place: a load replaces a list's tags whole.
class TagStore {
public:
    class const_iterator;

    TagStore() = default;
    TagStore(std::initializer_list<TagInfo> tags);
    TagStore(const std::vector<TagInfo>& tags);  // NOLINT: a list is given its tags as a vector
    // Every tag as a value, for code that takes a list's tags as a vector.
    operator std::vector<TagInfo>() const;  // NOLINT

    std::size_t size() const { return records_.size(); }
    std::size_t capacity() const { return records_.capacity(); }
    bool empty() const { return records_.empty(); }
    void clear();
    // Room for the tags, and for texts of that many bytes in stored form.
    void reserve(std::size_t tags, std::size_t textBytes = 0);
    // Gives back unused room.
    void shrink_to_fit();
    void push_back(const TagInfo& tag);
    // Drops the tags from the count on, or adds scalar tags without name and comment.
    void resize(std::size_t count);

    TagInfo operator[](std::size_t index) const { return At(index); }
    // As operator[], but std::out_of_range beyond the last tag.
    TagInfo at(std::size_t index) const;
    const_iterator begin() const;
    const_iterator end() const;

    TagInfo At(std::size_t index) const;
    std::int32_t DataType(std::size_t index) const { return records_[index].dataType; }
    std::size_t DimensionCount(std::size_t index) const { return records_[index].dimensionCount; }
    std::vector<std::int32_t> Dimensions(std::size_t index) const;
    std::int32_t Dimension(std::size_t index, std::size_t d) const { return DimensionAt(records_[index], d); }
    // The texts in stored form: equal texts have equal bytes.
    std::string_view NameText(std::size_t index) const { return TextAt(records_[index].name); }
    std::string_view CommentText(std::size_t index) const { return TextAt(records_[index].comment); }
    std::wstring Name(std::size_t index) const;
    std::wstring Comment(std::size_t index) const;
    // The name and comment's wide characters, as a list's text limit counts them.
    std::uint64_t TextChars(std::size_t index) const;
    // The same for every tag.
    std::uint64_t TextChars() const;
    // The first tag of that exact name, or size().
    std::size_t Find(std::wstring_view name) const;

    // Appends a tag whose texts are given in stored form.
    void AppendStored(std::int32_t dataType, std::span<const std::int32_t> dimensions, std::string_view name,
                      std::string_view comment);
    // Takes a delivered batch's blocks over as the tags of an empty store (else appends its tags).
    void Adopt(labelservice::LabelBatch&& labels);
    // Appends a tag of wide texts.
    void Append(std::int32_t dataType, std::span<const std::int32_t> dimensions, std::wstring_view name,
                std::wstring_view comment);

    // Bytes a text in stored form takes in the text store.
    static std::size_t SpaceFor(std::string_view stored);
    // Bytes held for the texts.
    std::size_t TextBytes() const { return texts_.size(); }

    friend bool operator==(const TagStore& a, const TagStore& b);
    friend bool operator==(const TagStore& a, const std::vector<TagInfo>& b);

private:
    // The label service delivers its batches in this layout, so that a list takes them over whole.
    using Record = labelservice::LabelRecord;
    static constexpr std::uint32_t kNoText = Record::kNoText;
    static constexpr std::size_t kInlineDimensions = Record::kInlineDimensions;

    std::string_view TextAt(std::uint32_t offset) const;
    bool Holds(std::string_view text) const;
    std::uint32_t StoreText(std::string_view stored);
    void StoreDimensions(Record& record, std::span<const std::int32_t> dimensions);
    std::int32_t DimensionAt(const Record& record, std::size_t d) const;

    std::vector<Record> records_;
    std::string texts_;
    std::string scratch_;  // a text being encoded, reused
};

// Walks a store's tags as TagInfo values.
class TagStore::const_iterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = TagInfo;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = TagInfo;

    const_iterator() = default;
    const_iterator(const TagStore* store, std::size_t index) : store_(store), index_(index) {}
    TagInfo operator*() const { return store_->At(index_); }
    const_iterator& operator++() {
        ++index_;
        return *this;
    }
    const_iterator operator++(int) {
        const_iterator before = *this;
        ++index_;
        return before;
    }
    bool operator==(const const_iterator& other) const { return index_ == other.index_; }

private:
    const TagStore* store_ = nullptr;
    std::size_t index_ = 0;
};

}  // namespace devodi2
