#include "apps/tagctl/jsonstream.h"

#include <cstdint>

namespace tagctl {
namespace {

constexpr std::size_t kChunk = 1 << 16;
constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendControl(std::string& out, char32_t c) {
    switch (c) {
        case '\b':
            out += "\\b";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\r':
            out += "\\r";
            return;
        default:
            break;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\u00";
    out += kHex[(c >> 4) & 0xF];
    out += kHex[c & 0xF];
}

void AppendDimensions(std::string& out, const std::vector<std::int32_t>& dimensions) {
    if (dimensions.empty()) {
        out += "[]";
        return;
    }
    out += '[';
    for (std::size_t i = 0; i < dimensions.size(); ++i) {
        out += i == 0 ? "\n        " : ",\n        ";
        out += std::to_string(dimensions[i]);
    }
    out += "\n      ]";
}

}  // namespace

void AppendJsonString(std::string& out, std::wstring_view text) {
    out += '"';
    for (const wchar_t w : text) {
        const auto c = static_cast<char32_t>(w);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            AppendControl(out, c);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            for (int i = 0; i < 3; ++i) out += kReplacementUtf8;
        } else if (c > 0x10FFFF) {
            out += kReplacementUtf8;
        } else {
            AppendUtf8(out, c);
        }
    }
    out += '"';
}

bool WriteTagsJson(std::FILE* file, const std::vector<devodi2::TagInfo>& tags) {
    std::string out;
    out.reserve(2 * kChunk);
    bool written = true;
    const auto flush = [&] {
        written = std::fwrite(out.data(), 1, out.size(), file) == out.size() && written;
        out.clear();
    };
    out += tags.empty() ? "{\n  \"tags\": []" : "{\n  \"tags\": [";
    for (std::size_t i = 0; i < tags.size(); ++i) {
        const devodi2::TagInfo& tag = tags[i];
        out += i == 0 ? "\n    {\n      \"name\": " : ",\n    {\n      \"name\": ";
        AppendJsonString(out, tag.name);
        out += ",\n      \"dataType\": ";
        out += std::to_string(tag.dataType);
        out += ",\n      \"dimensions\": ";
        AppendDimensions(out, tag.dimensions);
        out += ",\n      \"comment\": ";
        AppendJsonString(out, tag.comment);
        out += "\n    }";
        if (out.size() >= kChunk) flush();
    }
    out += tags.empty() ? "\n}\n" : "\n  ]\n}\n";
    flush();
    return std::fflush(file) == 0 && written;
}

}  // namespace tagctl
