/*
 * Loads a numbered language text into a wide string, first asking for its length and then filling
 * a buffer of that size.
 */
#include "manager/langtext.h"

namespace devodi2 {

std::wstring LoadLangString(int messageNumber) {
    const int length = LoadLangText(nullptr, 0, messageNumber);
    // A zero or negative length gives an empty string.
    if (length <= 0) return {};
    std::wstring buffer(static_cast<std::size_t>(length), L'\0');
    LoadLangText(buffer.data(), length + 1, messageNumber);
    // Anything after the first terminator is cut off.
    const auto terminator = buffer.find(L'\0');
    if (terminator != std::wstring::npos) buffer.resize(terminator);
    return buffer;
}

QString LangText(int messageNumber) {
    return QString::fromStdWString(LoadLangString(messageNumber));
}

}  // namespace devodi2
