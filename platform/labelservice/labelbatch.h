#pragma once

// Delivered labels in the form a tag list keeps them (registry/tagstore.h takes the blocks over as
// they are): one record per label over one text block, in which each name and comment is its length
// (7 bits a byte, low bits first) and its stored form (UTF-8 that keeps every wchar_t value,
// platform/text/tagtext.h). Inline, so that the registry reads and writes the same layout.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace labelservice {

struct LabelRecord {
    static constexpr std::uint32_t kNoText = 0xFFFFFFFF;
    static constexpr std::size_t kInlineDimensions = 3;

    std::uint32_t name = kNoText;  // offset of the text's length in the text block
    std::uint32_t comment = kNoText;
    std::int32_t dataType = 0;
    std::uint32_t dimensionCount = 0;
    // The dimensions; over three, the first is the offset in the text block where all of them lie.
    std::int32_t dimensions[kInlineDimensions] = {};
};

// Appends a text's length as it leads the text in a text block.
inline void AppendStoredLength(std::size_t length, std::string& out) {
    while (length >= 0x80) {
        out.push_back(static_cast<char>(0x80 | (length & 0x7F)));
        length >>= 7;
    }
    out.push_back(static_cast<char>(length));
}

// The text whose length lies at that offset of a text block; kNoText is the empty text.
inline std::string_view StoredTextAt(std::string_view texts, std::uint32_t offset) {
    if (offset == LabelRecord::kNoText) return {};
    const char* at = texts.data() + offset;
    std::size_t length = 0;
    for (unsigned shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*at++);
        length |= std::size_t{byte & 0x7Fu} << shift;
        if (byte < 0x80) break;
    }
    return {at, length};
}

// The dimensions of a record, written to out (room for its dimensionCount).
inline void CopyDimensions(const LabelRecord& record, std::string_view texts, std::int32_t* out) {
    if (record.dimensionCount <= LabelRecord::kInlineDimensions) {
        std::copy(record.dimensions, record.dimensions + record.dimensionCount, out);
    } else {
        std::memcpy(out, texts.data() + static_cast<std::uint32_t>(record.dimensions[0]),
                    record.dimensionCount * sizeof(std::int32_t));
    }
}

class LabelBatch {
public:
    // The most bytes the text block holds: its offsets are 32 bits, and the top one means no text.
    static constexpr std::size_t kMaxTextBytes = LabelRecord::kNoText - 1;

    std::size_t size() const { return records.size(); }
    bool empty() const { return records.empty(); }
    void clear() {
        records.clear();
        texts.clear();
        textChars = 0;
    }

    // Appends a label whose texts are given in stored form, counting textChars characters; false
    // (nothing appended) when the text block would grow past kMaxTextBytes.
    bool Append(std::int32_t dataType, std::span<const std::int32_t> dimensions, std::string_view name,
                std::string_view comment, std::size_t chars);

    std::int32_t DataType(std::size_t index) const { return records[index].dataType; }
    std::string_view NameText(std::size_t index) const { return StoredTextAt(texts, records[index].name); }
    std::string_view CommentText(std::size_t index) const {
        return StoredTextAt(texts, records[index].comment);
    }
    std::vector<std::int32_t> Dimensions(std::size_t index) const {
        std::vector<std::int32_t> dimensions(records[index].dimensionCount);
        CopyDimensions(records[index], texts, dimensions.data());
        return dimensions;
    }

    std::vector<LabelRecord> records;
    std::string texts;
    // The wide characters of every name and comment, as ListTextLimit counts them.
    std::uint64_t textChars = 0;
};

inline bool LabelBatch::Append(std::int32_t dataType, std::span<const std::int32_t> dimensions,
                               std::string_view name, std::string_view comment, std::size_t chars) {
    // Each length takes at most 10 bytes.
    const std::size_t extra = name.size() + comment.size() + 20 + dimensions.size_bytes();
    if (extra > kMaxTextBytes - texts.size()) return false;
    LabelRecord& record = records.emplace_back();
    record.dataType = dataType;
    const auto store = [this](std::string_view stored) {
        if (stored.empty()) return LabelRecord::kNoText;
        const auto offset = static_cast<std::uint32_t>(texts.size());
        AppendStoredLength(stored.size(), texts);
        texts.append(stored);
        return offset;
    };
    record.name = store(name);
    record.comment = store(comment);
    record.dimensionCount = static_cast<std::uint32_t>(dimensions.size());
    if (dimensions.size() <= LabelRecord::kInlineDimensions) {
        std::copy(dimensions.begin(), dimensions.end(), record.dimensions);
    } else {
        record.dimensions[0] = static_cast<std::int32_t>(texts.size());
        texts.append(reinterpret_cast<const char*>(dimensions.data()), dimensions.size_bytes());
    }
    textChars += chars;
    return true;
}

}  // namespace labelservice
