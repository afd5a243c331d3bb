#pragma once

// JSON written as it goes, for outputs too large to build as a document first. The text is the same
// as DumpJson would give for the same document (jsontext.h): two-space indentation, UTF-8, strings
// through AppendJsonString.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace tagctl {

// Prints {"tags": [...]} and a line end on the file one tag at a time, in chunks, so that tags can be
// written as they arrive without being gathered first.
class TagsJsonWriter {
public:
    explicit TagsJsonWriter(std::FILE* file);
    TagsJsonWriter(const TagsJsonWriter&) = delete;
    TagsJsonWriter& operator=(const TagsJsonWriter&) = delete;

    void Add(std::wstring_view name, std::int32_t dataType, std::span<const std::int32_t> dimensions,
             std::wstring_view comment);
    // Closes the document and flushes the file; false when any write failed.
    bool Finish();

private:
    void Flush();

    std::FILE* file_;
    std::string out_;
    std::size_t count_ = 0;
    bool written_ = true;
};

}  // namespace tagctl
