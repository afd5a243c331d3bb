/*
 * Keeps cell texts as UTF-16 in blocks that are added and never moved, each text led by a length
 * header of one or three units. Add asks MakeRoom for header plus text and writes at the end of
 * the last block. View turns a Ref back into a pointer through slots_, which MakeRoom fills with
 * one entry per slot of each new block. After Clear, the next Add starts a new first block with
 * the empty text at offset 0.
 */
#include "platform/gridctl/textpool.h"

#include <algorithm>
#include <limits>
#include <new>

#include "platform/gridctl/griderror.h"
#include "platform/memory/hugepages.h"
#include "platform/text/text.h"

namespace gridctl {

namespace {

// A header is one unit holding the length, or kLongLength followed by the length in two units.
constexpr char16_t kLongLength = 0xFFFF;

using BlockAllocator = memory::HugePageAllocator<char16_t>;

// Blocks double up to this size (8 MiB, four huge pages) and stay there.
constexpr std::size_t kLargestBlockUnits = 4 * memory::kHugePage / sizeof(char16_t);

// Offsets are 32 bits.
constexpr std::size_t kMostUnits = std::size_t{std::numeric_limits<TextPool::Ref>::max()} + 1;

}  // namespace

// The allocator takes back exactly the unit count it gave, so the deleter carries it.
void TextPool::FreeBlock::operator()(char16_t* data) const {
    BlockAllocator().deallocate(data, units);
}

void TextPool::Clear() {
    blocks_.clear();
    slots_.clear();
    blockUnits_ = 0;
    used_ = 0;
}

void TextPool::MakeRoom(std::size_t units) {
    if (!blocks_.empty() && blockUnits_ - used_ >= units) return;
    const std::size_t wanted =
        units + (blocks_.empty() ? 1 : 0);  // the first block starts with the empty text
    std::size_t size = std::clamp(blockUnits_ * 2, kSlotUnits, kLargestBlockUnits);
    // A text larger than the doubled block gets a block of its own, rounded up to whole slots:
    // 70000 units take 131072.
    size = std::max(size, (wanted + kSlotUnits - 1) / kSlotUnits * kSlotUnits);
    // Every block so far plus this one must keep offsets within 32 bits.
    if (slots_.size() * kSlotUnits + size > kMostUnits) throw GridError(kEOutOfMemory);
    try {
        Block block(BlockAllocator().allocate(size), FreeBlock{size});
        // Reserving first lets the push_backs below run without throwing, so slots_ and blocks_
        // change together.
        slots_.reserve(slots_.size() + size / kSlotUnits);
        blocks_.reserve(blocks_.size() + 1);
        for (std::size_t s = 0; s < size; s += kSlotUnits) slots_.push_back(block.get() + s);
        blocks_.push_back(std::move(block));
    } catch (const std::bad_alloc&) {
        throw GridError(kEOutOfMemory);
    }
    blockUnits_ = size;
    used_ = 0;
    if (blocks_.size() == 1) blocks_[0][used_++] = 0;  // the empty text at offset 0
}

TextPool::Ref TextPool::Add(std::wstring_view text) {
    if (text.empty()) return kEmpty;
    const std::size_t length = text::Utf16Length(text);
    const std::size_t header = length < kLongLength ? 1 : 3;
    if (length >= kMostUnits) throw GridError(kEOutOfMemory);
    MakeRoom(header + length);
    // With a first block of 65536 units and the empty text in unit 0, "ab" gets Ref 1 and used_
    // becomes 4.
    const std::size_t start = (slots_.size() * kSlotUnits - blockUnits_) + used_;
    char16_t* out = blocks_.back().get() + used_;
    used_ += header + length;
    if (header == 1) {
        *out++ = static_cast<char16_t>(length);
    } else {
        *out++ = kLongLength;
        *out++ = static_cast<char16_t>(length >> 16);
        *out++ = static_cast<char16_t>(length & 0xFFFF);
    }
    text::EncodeUtf16(text, [&out](char16_t unit) { *out++ = unit; });
    return static_cast<Ref>(start);
}

std::u16string_view TextPool::View(Ref ref) const {
    if (ref == kEmpty) return {};
    // Ref 70000 finds slot 1 and unit 4464 in it; a text may run past its slot, as a block is
    // contiguous.
    const char16_t* at = slots_[ref / kSlotUnits] + ref % kSlotUnits;
    std::size_t length = at[0];
    std::size_t header = 1;
    if (length == kLongLength) {
        length = (static_cast<std::size_t>(at[1]) << 16) | at[2];
        header = 3;
    }
    return {at + header, length};
}

std::wstring TextPool::Wide(Ref ref) const {
    return text::FromUtf16(View(ref));
}

bool TextPool::Equals(Ref ref, std::wstring_view text) const {
    const std::u16string_view stored = View(ref);
    // Each wide character gives at least one UTF-16 unit, so a shorter stored text cannot match.
    if (stored.size() < text.size()) return false;
    std::size_t i = 0;
    bool same = true;
    text::EncodeUtf16(text, [&](char16_t unit) {
        if (!same) return;
        if (i >= stored.size() || stored[i] != unit) same = false;
        ++i;
    });
    return same && i == stored.size();
}

}  // namespace gridctl
