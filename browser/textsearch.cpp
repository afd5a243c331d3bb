#include "browser/textsearch.h"

#include <locale.h>
#include <wctype.h>

namespace devodi2 {

namespace {

// A UTF-8 character-type locale, so that lower-casing knows every script and not only ASCII; null
// when the system has none (then the process locale decides).
locale_t CaseLocale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

wchar_t Lower(wchar_t c, locale_t locale) {
    if (c < 0x80) return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + (L'a' - L'A')) : c;
    return static_cast<wchar_t>(locale != nullptr ? towlower_l(static_cast<wint_t>(c), locale)
                                                  : towlower(static_cast<wint_t>(c)));
}

}  // namespace

std::wstring SearchFolded(std::wstring_view text) {
    const locale_t locale = CaseLocale();
    std::wstring folded(text.substr(0, kSearchTextLimit));
    for (wchar_t& c : folded) c = Lower(c, locale);
    return folded;
}

bool CellMatches(std::wstring_view cell, std::wstring_view foldedPattern) {
    if (cell.empty()) return false;
    return SearchFolded(cell).find(foldedPattern) != std::wstring::npos;
}

}  // namespace devodi2
