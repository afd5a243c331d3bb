#pragma once

// Cell texts stored once, as UTF-16, in blocks that never move. A text is known by the 32-bit offset
// of its length header; offset 0 is the empty text. A million rows of short texts cost a few bytes each
// instead of a string object per cell, and filling them never copies what is stored: blocks are added
// (each twice the last, up to 8 MiB; huge pages from 2 MiB on), never grown.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gridctl {

class TextPool {
public:
    using Ref = std::uint32_t;
    static constexpr Ref kEmpty = 0;

    TextPool() = default;
    TextPool(TextPool&&) noexcept = default;
    TextPool& operator=(TextPool&&) noexcept = default;
    TextPool(const TextPool&) = delete;
    TextPool& operator=(const TextPool&) = delete;

    // Stores the text (characters above U+FFFF as surrogate pairs) and returns where it is.
    // Throws GridError(kEOutOfMemory) when the pool cannot grow.
    Ref Add(std::wstring_view text);
    std::u16string_view View(Ref ref) const;
    // The stored text as it was given.
    std::wstring Wide(Ref ref) const;
    // Whether the stored text equals the given one, without storing it.
    bool Equals(Ref ref, std::wstring_view text) const;

    // Forgets every text; every Ref except kEmpty becomes invalid.
    void Clear();

private:
    // Offsets count in slots of kSlotUnits units: a block takes whole slots, and slots_ holds where
    // each slot starts, so an offset finds its text in one step, whichever block holds it.
    static constexpr std::size_t kSlotUnits = std::size_t{1} << 16;
    struct FreeBlock {
        std::size_t units = 0;
        void operator()(char16_t* data) const;
    };
    using Block = std::unique_ptr<char16_t[], FreeBlock>;

    // Room for units more in the last block, starting a new one when they do not fit.
    void MakeRoom(std::size_t units);

    std::vector<Block> blocks_;
    std::vector<char16_t*> slots_;
    std::size_t blockUnits_ = 0;  // of the last block
    std::size_t used_ = 0;        // units of the last block in use
};

}  // namespace gridctl
