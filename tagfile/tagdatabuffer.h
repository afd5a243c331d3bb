#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fileapi/filereplace.h"

namespace devodi2 {

// A growing little-endian byte image. A buffer can reserve a 4-byte offset slot for a child section;
// committing the child fills the slot with the position where the child's bytes land and appends
// them. A child that received no byte keeps 0 in its slot and takes no room, which is how a section
// is marked absent.
class CTagDataBuffer {
public:
    CTagDataBuffer() = default;
    CTagDataBuffer(const CTagDataBuffer&) = delete;
    CTagDataBuffer& operator=(const CTagDataBuffer&) = delete;

    // Appends width bytes of the value, least significant first; higher bits are dropped.
    void WriteUInt(unsigned width, std::uint32_t value);
    // Appends the bytes as they are; an empty buffer takes them over where they lie.
    void WriteBytes(std::vector<std::uint8_t>&& bytes);
    // Makes room for that many more bytes, so that the writes after it do not reallocate.
    void Reserve(std::size_t moreBytes);

    // Writes a zero offset slot and returns the empty child section it stands for. The child is owned
    // by this buffer until CommitSection.
    CTagDataBuffer* ReserveSection();

    // Patches the child's slot with this buffer's length and appends the child's bytes (a child without
    // bytes leaves its slot at 0), then destroys the child with any sections it never committed.
    // A buffer that is not a reserved child of this one is left alone.
    void CommitSection(CTagDataBuffer* child);

    // Overwrites width bytes at offset; does nothing when width is 0 or the bytes lie past the end.
    void PatchUInt(std::size_t offset, unsigned width, std::uint32_t value);

    void AppendBuffer(const CTagDataBuffer& other);

    // Replaces the file at path with the bytes; the previous file stays intact when that fails.
    fileapi::FileReplaceResult SaveToFile(const std::wstring& path) const;

    std::size_t Length() const { return bytes_.size(); }
    std::span<const std::uint8_t> Bytes() const { return bytes_; }
    // Hands the bytes over and leaves the buffer empty.
    std::vector<std::uint8_t> TakeBytes() { return std::move(bytes_); }

private:
    struct Slot {
        std::uint32_t offset = 0;
        std::uint32_t width = 0;
    };
    struct ReservedSection {
        std::unique_ptr<CTagDataBuffer> child;
        Slot slot;
    };

    std::vector<std::uint8_t> bytes_;
    std::vector<ReservedSection> slots_;  // few at a time: searched linearly by child identity
};

}  // namespace devodi2
