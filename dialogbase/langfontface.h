#pragma once

// The font face of the current language. The language manager is loaded by name for every query
// and unloaded again, so a missing library or export only means "no face".

#include <optional>
#include <string>

namespace devodi2 {

inline constexpr const char* kLangManagerModule = "libDEZOduzUdu.so";

std::optional<std::wstring> QueryLangFontFace();

// The module name that QueryLangFontFace loads; kLangManagerModule unless a host or a test sets
// another (a name that cannot be found makes every query fail).
void SetLangManagerModuleName(std::string name);
const std::string& LangManagerModuleName();

}  // namespace devodi2
