#include "tagfile/tagdatareader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "platform/fileapi/fileapi.h"
#include "platform/text/text.h"

namespace devodi2 {
namespace {

// Room taken when the file does not tell its size; the image grows geometrically from there.
constexpr std::size_t kFirstRead = std::size_t{1} << 16;

// The file's size as a hint for the room to take; one byte more, so that the end of the file shows
// without growing the image.
std::size_t ExpectedRoom(std::FILE* file) {
    struct stat info {};
    if (::fstat(::fileno(file), &info) != 0 || info.st_size <= 0) return kFirstRead;
    return static_cast<std::size_t>(info.st_size) + 1;
}

}  // namespace

CTagDataReader::CTagDataReader(std::vector<std::uint8_t> image) : image_(std::move(image)), source_(image_) {}

CTagDataReader::CTagDataReader(std::span<const std::uint8_t> source, std::size_t position)
    : source_(source), position_(position) {}

TagDataLoadStatus CTagDataReader::LoadFromFile(const std::wstring& path) {
    std::FILE* file = fileapi::OpenFile(path, "rb");
    if (file == nullptr) return load_cannot_open;
    image_.clear();
    image_.resize(ExpectedRoom(file));
    std::size_t length = 0;
    for (;;) {
        if (length == image_.size()) image_.resize(2 * image_.size());
        const std::size_t got = std::fread(image_.data() + length, 1, image_.size() - length, file);
        if (got == 0) break;
        length += got;
    }
    image_.resize(length);
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) image_.clear();
    source_ = image_;
    position_ = 0;
    errno = error;
    return failed ? load_read_failed : load_ok;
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

void CTagDataReader::LoadStringTable(CTagDataReader& section) {
    std::u16string units;
    for (std::uint32_t length = section.ReadUInt(2); length != 0; length = section.ReadUInt(2)) {
        units.resize(length);
        if (section.Remaining() >= 2 * std::size_t{length}) {
            const std::uint8_t* at = section.source_.data() + section.position_;
            for (char16_t& unit : units) {
                unit = static_cast<char16_t>(at[0] | (at[1] << 8));
                at += 2;
            }
            section.position_ += 2 * std::size_t{length};
        } else {
            for (char16_t& unit : units) unit = static_cast<char16_t>(section.ReadUInt(2));
        }
        strings_.push_back(text::FromUtf16(units));
    }
}

const std::wstring& CTagDataReader::GetString(std::uint32_t index) const {
    static const std::wstring empty;
    return index < strings_.size() ? strings_[index] : empty;
}

}  // namespace devodi2
