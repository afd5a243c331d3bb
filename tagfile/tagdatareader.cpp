#include "tagfile/tagdatareader.h"

#include "platform/fileapi/fileapi.h"
#include "platform/text/tagtext.h"
#include "tagfile/tagdataformat.h"

namespace devodi2 {
namespace {

const char* CheckMagic(std::string_view first) {
    if (first.size() < 2 || static_cast<unsigned char>(first[0]) != (tagdata::kMagic & 0xFF) ||
        static_cast<unsigned char>(first[1]) != (tagdata::kMagic >> 8)) {
        return "not a tag data file";
    }
    return nullptr;
}

}  // namespace

const fileapi::ReadRule& CTagDataReader::FileRule() {
    static const fileapi::ReadRule rule{"tag data file", 0xFFFFFFFFULL, 2, CheckMagic};
    return rule;
}

CTagDataReader::CTagDataReader(std::vector<std::uint8_t> image) : image_(std::move(image)), source_(image_) {}

CTagDataReader::CTagDataReader(std::span<const std::uint8_t> source, std::size_t position)
    : source_(source), position_(position) {}

fileapi::WholeFileResult CTagDataReader::LoadFromFile(const std::wstring& path) {
    fileapi::WholeFile file;
    const fileapi::WholeFileResult result =
        fileapi::ReadWholeFile(fileapi::NativePath(path), FileRule(), file);
    image_.clear();
    file_ = std::move(file);
    source_ = std::span(reinterpret_cast<const std::uint8_t*>(file_.data.get()), file_.size);
    position_ = 0;
    return result;
}

std::uint32_t CTagDataReader::ReadUInt(unsigned width) {
    if (width <= 4 && position_ + width <= source_.size()) {
        const std::uint8_t* at = source_.data() + position_;
        position_ += width;
        std::uint32_t value = 0;
        for (unsigned i = 0; i < width; ++i) value |= std::uint32_t{at[i]} << (8 * i);
        return value;
    }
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
    if (offset == 0) return nullptr;
    return std::unique_ptr<CTagDataReader>(new CTagDataReader(source_, offset));
}

bool CTagDataReader::LoadStringTable(CTagDataReader& section) {
    std::u16string units;
    bool whole = true;
    texts_.clear();
    starts_.assign(1, 0);
    chars_.clear();
    for (;;) {
        // The end marker is four zero bytes; a section that ends before them was cut short.
        if (section.Remaining() < 2) whole = false;
        const std::uint32_t length = section.ReadUInt(2);
        if (length == 0) {
            if (section.Remaining() < 2) whole = false;
            return whole;
        }
        units.resize(length);
        if (section.Remaining() >= 2 * std::size_t{length}) {
            const std::uint8_t* at = section.source_.data() + section.position_;
            for (char16_t& unit : units) {
                unit = static_cast<char16_t>(at[0] | (at[1] << 8));
                at += 2;
            }
            section.position_ += 2 * std::size_t{length};
        } else {
            whole = false;
            for (char16_t& unit : units) unit = static_cast<char16_t>(section.ReadUInt(2));
        }
        const std::size_t before = texts_.size();
        AppendTagTextFromUtf16(units, texts_);
        starts_.push_back(texts_.size());
        chars_.push_back(static_cast<std::uint32_t>(TagTextChars(std::string_view(texts_).substr(before))));
    }
}

std::wstring CTagDataReader::GetString(std::uint32_t index) const {
    return TagTextToWide(StoredString(index));
}

std::string_view CTagDataReader::StoredString(std::uint32_t index) const {
    if (index >= chars_.size()) return {};
    return std::string_view(texts_).substr(starts_[index], starts_[index + 1] - starts_[index]);
}

std::size_t CTagDataReader::StringChars(std::uint32_t index) const {
    return index < chars_.size() ? chars_[index] : 0;
}

}  // namespace devodi2
