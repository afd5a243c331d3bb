/*
 * Builds the {"tags": [...]} document in a string buffer. Add appends one tag and writes the
 * buffer to the file whenever it reaches 64 KiB; Finish closes the array and writes the rest.
 * written_ stays false once any fwrite comes up short, so a failure in the middle of the stream is
 * still reported by Finish. count_ decides whether a comma goes before the tag and whether the
 * array closes as "[]" or on its own line.
 */
#include "apps/tagctl/jsonstream.h"

#include "apps/tagctl/jsontext.h"

namespace tagctl {
namespace {

constexpr std::size_t kChunk = 1 << 16;

void AppendDimensions(std::string& out, std::span<const std::int32_t> dimensions) {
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

TagsJsonWriter::TagsJsonWriter(std::FILE* file) : file_(file) {
    out_.reserve(2 * kChunk);
    out_ += "{\n  \"tags\": [";
}

void TagsJsonWriter::Add(std::wstring_view name, std::int32_t dataType,
                         std::span<const std::int32_t> dimensions, std::wstring_view comment) {
    out_ += count_++ == 0 ? "\n    {\n      \"name\": " : ",\n    {\n      \"name\": ";
    AppendJsonString(out_, name);
    out_ += ",\n      \"dataType\": ";
    out_ += std::to_string(dataType);
    out_ += ",\n      \"dimensions\": ";
    AppendDimensions(out_, dimensions);
    out_ += ",\n      \"comment\": ";
    AppendJsonString(out_, comment);
    out_ += "\n    }";
    if (out_.size() >= kChunk) Flush();
}

bool TagsJsonWriter::Finish() {
    out_ += count_ == 0 ? "]\n}\n" : "\n  ]\n}\n";
    Flush();
    return std::fflush(file_) == 0 && written_;
}

void TagsJsonWriter::Flush() {
    written_ = std::fwrite(out_.data(), 1, out_.size(), file_) == out_.size() && written_;
    out_.clear();
}

}  // namespace tagctl
