#include "apps/tagctl/jsonstream.h"

#include <cstdint>

#include "apps/tagctl/jsontext.h"

namespace tagctl {
namespace {

constexpr std::size_t kChunk = 1 << 16;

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
