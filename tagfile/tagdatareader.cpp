#include "tagfile/tagdatareader.h"

#include <cerrno>
#include <cstdio>

#include "platform/fileapi/fileapi.h"
#include "platform/text/text.h"

namespace devodi2 {
namespace {

constexpr std::size_t kChunkSize = 1024;

}  // namespace

CTagDataReader::CTagDataReader(std::vector<std::uint8_t> image) : image_(std::move(image)), source_(image_) {}

CTagDataReader::CTagDataReader(std::span<const std::uint8_t> source, std::size_t position)
    : source_(source), position_(position) {}

TagDataLoadStatus CTagDataReader::LoadFromFile(const std::wstring& path) {
    std::FILE* file = fileapi::OpenFile(path, "rb");
    if (file == nullptr) return load_cannot_open;
    image_.clear();
    std::uint8_t chunk[kChunkSize];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, kChunkSize, file);
        if (got == 0) break;
        image_.insert(image_.end(), chunk, chunk + got);
    }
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
        for (char16_t& unit : units) unit = static_cast<char16_t>(section.ReadUInt(2));
        strings_.push_back(text::FromUtf16(units));
    }
}

const std::wstring& CTagDataReader::GetString(std::uint32_t index) const {
    static const std::wstring empty;
    return index < strings_.size() ? strings_[index] : empty;
}

}  // namespace devodi2
