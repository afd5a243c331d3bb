#pragma once

// JSON text for tagctl. The library's texts may hold unpaired surrogates (the tag data file keeps
// such UTF-16 units unchanged); in a Json value they are three-byte sequences (text::ToUtf8). Writing
// turns them into \uXXXX escapes and reading turns such escapes back, so a table survives the trip
// through JSON unit for unit. Every JSON string tagctl writes goes through AppendJsonString.

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tagctl {

using Json = nlohmann::ordered_json;

// Appends text as a quoted JSON string: quote, backslash and control characters escaped, an unpaired
// surrogate as \uXXXX, everything else as UTF-8.
void AppendJsonString(std::string& out, std::wstring_view text);
// The same for UTF-8 text with lone surrogates as three-byte sequences; any other invalid byte
// becomes U+FFFD, never an error.
void AppendJsonString(std::string& out, std::string_view utf8);

// The value as JSON text with two-space indentation (as nlohmann's dump(2)), strings through
// AppendJsonString.
std::string DumpJson(const Json& json);

// A syntax error: what says where ("line L, column C: ...").
class JsonSyntaxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads JSON text (RFC 8259), handing it to sink value by value as it is read (nlohmann's SAX
// operations; binary and parse_error are never called), so that a reader keeps only what it needs. An
// escaped surrogate that is not part of a pair is kept as its three-byte sequence. The sink's results
// are not looked at: it throws to stop. Throws JsonSyntaxError.
void ParseJsonEvents(std::string_view text, nlohmann::json_sax<Json>& sink);

}  // namespace tagctl
