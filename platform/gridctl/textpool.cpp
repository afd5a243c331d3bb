#include "platform/gridctl/textpool.h"

#include <algorithm>
#include <limits>
#include <new>

#include "platform/gridctl/griderror.h"
#include "platform/text/text.h"

namespace gridctl {

namespace {

// A header is one unit holding the length, or kLongLength followed by the length in two units.
constexpr char16_t kLongLength = 0xFFFF;

}  // namespace

void TextPool::Clear() {
    units_.clear();
    units_.shrink_to_fit();
    units_.push_back(0);  // the empty text at offset 0
}

TextPool::Ref TextPool::Add(std::wstring_view text) {
    if (text.empty()) return kEmpty;
    const std::size_t length = text::Utf16Length(text);
    const std::size_t header = length < kLongLength ? 1 : 3;
    const std::size_t start = units_.size();
    if (length > std::numeric_limits<std::uint32_t>::max() ||
        start + header + length > std::numeric_limits<Ref>::max()) {
        throw GridError(kEOutOfMemory);
    }
    const std::size_t needed = start + header + length;
    try {
        if (needed > units_.capacity()) units_.reserve(std::max(needed, units_.capacity() * 2));
        units_.resize(needed);
    } catch (const std::bad_alloc&) {
        throw GridError(kEOutOfMemory);
    } catch (const std::length_error&) {
        throw GridError(kEOutOfMemory);
    }
    char16_t* out = units_.data() + start;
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
    const char16_t* at = units_.data() + ref;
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
