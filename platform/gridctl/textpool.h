#pragma once

// Cell texts stored once, as UTF-16, in one growing buffer. A text is known by the 32-bit offset of
// its length header; offset 0 is the empty text. A million rows of short texts cost a few bytes each
// instead of a string object per cell.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gridctl {

class TextPool {
public:
    using Ref = std::uint32_t;
    static constexpr Ref kEmpty = 0;

    TextPool() { Clear(); }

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
    std::vector<char16_t> units_;
};

}  // namespace gridctl
