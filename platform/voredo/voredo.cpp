#include "platform/voredo/voredo.h"

#include <dlfcn.h>

#include <optional>

#include "platform/vxcore/vxcore.h"

namespace {

// A caption is the language manager's text of its message, in the session's language, when the
// host has loaded the language manager; else the English text here.
struct PlcCaption {
    int type;
    int message;
    const wchar_t* english;
};

constexpr PlcCaption kCaptions[] = {
    {vxcore::plctype_modbus_tcp, 97001, L"Modbus TCP"},
    {vxcore::plctype_logix_ethernet, 97002, L"Allen-Bradley Logix (EtherNet/IP)"},
    {vxcore::plctype_logix_serial, 97003, L"Allen-Bradley Logix (DF1 serial)"},
};
// "Unknown PLC (type %1)"
constexpr int kUnknownCaptionMessage = 97004;

// The language manager's LoadLangText (libDEZOduzUdu.so), by its linked name.
constexpr const char* kLangManagerModule = "libDEZOduzUdu.so";
constexpr const char* kLoadLangTextSymbol = "_Z12LoadLangTextPwii";
using LoadLangTextFunction = int (*)(wchar_t*, int, int);

// The text of a message, when the language manager is in the process already (a program without
// dialogs, such as tagctl, does not load it for a caption) and knows it.
std::optional<std::wstring> LangText(int message) {
    void* module = dlopen(kLangManagerModule, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (module == nullptr) return std::nullopt;
    std::optional<std::wstring> text;
    if (auto* load = reinterpret_cast<LoadLangTextFunction>(dlsym(module, kLoadLangTextSymbol))) {
        const int length = load(nullptr, 0, message);
        if (length > 0) {
            std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
            load(buffer.data(), length + 1, message);
            buffer.resize(buffer.find(L'\0'));
            text = std::move(buffer);
        }
    }
    dlclose(module);
    return text;
}

}  // namespace

int GetPlcCaption(int plcType, std::wstring* caption) {
    for (const PlcCaption& entry : kCaptions) {
        if (entry.type == plcType) {
            *caption = LangText(entry.message).value_or(entry.english);
            return 1;
        }
    }
    const std::wstring number = std::to_wstring(plcType);
    if (const auto text = LangText(kUnknownCaptionMessage); text && text->find(L"%1") != std::wstring::npos) {
        *caption = *text;
        caption->replace(caption->find(L"%1"), 2, number);
    } else {
        *caption = L"Unknown PLC (type " + number + L")";
    }
    return 0;
}
