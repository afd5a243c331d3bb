/*
 * Turns timed keystrokes into a name prefix and tests grid name cells against it case-blind.
 */
#include "browser/typeahead.h"

#include <algorithm>

#include "browser/textsearch.h"

namespace devodi2 {

const std::wstring& TypeAhead::Type(std::wstring_view typed, std::int64_t nowMs) {
    // A pause longer than pauseMs_, or a clock that went back, starts a new prefix.
    if (typed_.empty() || nowMs - lastMs_ > pauseMs_ || nowMs < lastMs_) typed_.clear();
    lastMs_ = nowMs;
    typed_ += typed;
    // Typing m, m within the pause gives "m", searched after the current row; m, a gives "ma",
    // searched from the current row.
    const bool oneLetter = !typed_.empty() && std::all_of(typed_.begin(), typed_.end(),
                                                          [&](wchar_t c) { return c == typed_[0]; });
    if (oneLetter) {
        // "mmm" walks the tags starting with m, one a key.
        lookFor_.assign(1, typed_[0]);
        fromCurrent_ = false;
    } else {
        lookFor_ = typed_;
        fromCurrent_ = true;
    }
    return lookFor_;
}

bool TagNameStartsWith(std::wstring_view cell, std::wstring_view prefix) {
    if (prefix.empty()) return false;
    const std::size_t separator = cell.find(L"::");
    if (separator == std::wstring_view::npos) return false;
    // For "PLC::Motor" and prefix "mo" the name is "Motor", and both folded starts are "mo".
    const std::wstring_view name = cell.substr(separator + 2);
    if (name.size() < prefix.size()) return false;
    return SearchFolded(name.substr(0, prefix.size())) == SearchFolded(prefix);
}

}  // namespace devodi2
