/*
 * Asks a dynamically loaded library for the language's font face, opening and closing the library
 * on each query.
 */
#include "dialogbase/langfontface.h"

#include <dlfcn.h>

namespace devodi2 {

namespace {

using GetLangFontFaceFunction = unsigned char (*)(wchar_t*);

std::string& ModuleName() {
    static std::string name = kLangManagerModule;
    return name;
}

}  // namespace

void SetLangManagerModuleName(std::string name) {
    ModuleName() = std::move(name);
}
const std::string& LangManagerModuleName() {
    return ModuleName();
}

std::optional<std::wstring> QueryLangFontFace() {
    void* module = dlopen(ModuleName().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) return std::nullopt;

    // Zeroed so that an absent or silent export leaves an empty face; index 31 is forced to the
    // terminator in case all 32 slots were filled.
    wchar_t face[32] = {};
    bool found = false;
    if (auto* get =
            reinterpret_cast<GetLangFontFaceFunction>(dlsym(module, "gf_DEZOduzUdu_GetLangFontFace"))) {
        found = get(face) != 0;
    }
    dlclose(module);

    face[31] = L'\0';
    if (!found || face[0] == L'\0') return std::nullopt;
    return std::wstring(face);
}

}  // namespace devodi2
