#pragma once

// A message's text as a string, the way every caller of the language manager fetches it: its length
// first, then the text into a buffer of that size plus the terminator, taken up to the first
// terminator. Empty for an unknown message.

#include <string>

#include "platform/langmgr/langmgr.h"

inline std::wstring LoadLangString(int messageNumber) {
    const int length = LoadLangText(nullptr, 0, messageNumber);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    LoadLangText(text.data(), length + 1, messageNumber);
    text.resize(text.find(L'\0'));
    return text;
}
