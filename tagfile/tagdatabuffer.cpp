/*
 * Builds a little-endian byte image whose sections are filled after their place is set.
 * ReserveSection writes a zero 4-byte slot and hands out a child buffer that the parent owns.
 * CommitSection patches the slot with the parent's current length and appends the child, so
 * sections land in commit order. A child's own sections must be committed into it first, because a
 * commit copies only the child's bytes and destroys the child.
 */
#include "tagfile/tagdatabuffer.h"

#include <algorithm>
#include <iterator>

#include "platform/memory/hugepages.h"

namespace devodi2 {
namespace {

constexpr unsigned kSlotWidth = 4;

std::uint8_t ByteOf(std::uint32_t value, unsigned index) {
    // Bytes past the fourth are zero, so widths over 4 pad the value with zeros.
    return index < 4 ? static_cast<std::uint8_t>(value >> (8 * index)) : std::uint8_t{0};
}

}  // namespace

void CTagDataBuffer::WriteUInt(unsigned width, std::uint32_t value) {
    if (width <= 4) {
        const std::uint8_t little[4] = {ByteOf(value, 0), ByteOf(value, 1), ByteOf(value, 2),
                                        ByteOf(value, 3)};
        bytes_.insert(bytes_.end(), little, little + width);
        return;
    }
    for (unsigned i = 0; i < width; ++i) bytes_.push_back(ByteOf(value, i));
}

void CTagDataBuffer::WriteBytes(std::vector<std::uint8_t>&& bytes) {
    if (bytes_.empty()) {
        // The swap hands the caller's storage to the empty buffer and gives the caller the old,
        // empty vector.
        bytes_.swap(bytes);
        return;
    }
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

CTagDataBuffer* CTagDataBuffer::ReserveSection() {
    ReservedSection reserved{std::make_unique<CTagDataBuffer>(),
                             Slot{static_cast<std::uint32_t>(bytes_.size()), kSlotWidth}};
    CTagDataBuffer* child = reserved.child.get();
    slots_.push_back(std::move(reserved));
    WriteUInt(kSlotWidth, 0);
    return child;
}

void CTagDataBuffer::CommitSection(CTagDataBuffer* child) {
    const auto found = std::find_if(slots_.begin(), slots_.end(),
                                    [child](const ReservedSection& r) { return r.child.get() == child; });
    if (found == slots_.end()) return;
    if (child->Length() > 0) {
        const Slot slot = found->slot;
        // The patch is skipped when the parent's bytes no longer reach the slot, as after
        // TakeBytes.
        if (std::size_t{slot.offset} + slot.width <= bytes_.size()) {
            // Example: with the slot at offset 8 in a 40-byte parent, 40 goes into bytes 8 to 11
            // and the child's bytes start at 40.
            PatchUInt(slot.offset, slot.width, static_cast<std::uint32_t>(bytes_.size()));
        }
        AppendBuffer(*child);
    }
    slots_.erase(found);  // destroys the child and whatever it still had reserved
}

void CTagDataBuffer::Reserve(std::size_t moreBytes) {
    bytes_.reserve(bytes_.size() + moreBytes);
    memory::AdviseHugePages(bytes_.data(), bytes_.capacity());
}

void CTagDataBuffer::PatchUInt(std::size_t offset, unsigned width, std::uint32_t value) {
    // The check uses subtraction so that offset plus width cannot overflow.
    if (width == 0 || offset > bytes_.size() || width > bytes_.size() - offset) return;
    for (unsigned i = 0; i < width; ++i) bytes_[offset + i] = ByteOf(value, i);
}

void CTagDataBuffer::AppendBuffer(const CTagDataBuffer& other) {
    if (&other == this) {
        // Reserving first means the copy onto itself never reallocates, so the source range stays
        // valid.
        bytes_.reserve(bytes_.size() * 2);
        std::copy_n(bytes_.begin(), bytes_.size(), std::back_inserter(bytes_));
        return;
    }
    bytes_.insert(bytes_.end(), other.bytes_.begin(), other.bytes_.end());
}

fileapi::FileReplaceResult CTagDataBuffer::SaveToFile(const std::wstring& path) const {
    return fileapi::ReplaceFile(path, bytes_);
}

}  // namespace devodi2
