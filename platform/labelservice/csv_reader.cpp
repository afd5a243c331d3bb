// Logix "CSV-Import-Export" tag files: remark lines, a format version line, header rows
// (TYPE,SCOPE,NAME,DESCRIPTION,DATATYPE,SPECIFIER,ATTRIBUTES before each scope's tags and
// TYPE,SCOPE,ROUTINE,COMMENT,OWNING_ELEMENT,LOCATION before rung comments) and one row per item.

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/labelservice/label_builder.h"
#include "platform/labelservice/readers.h"
#include "platform/labelservice/text_decoding.h"
#include "platform/text/text.h"

namespace labelservice {
namespace {

enum Column { kType, kScope, kName, kDescription, kDataType, kSpecifier, kAttributes };

// Splits CSV records with RFC 4180 quoting; CRLF or LF ends a record.
class CsvRecords {
public:
    explicit CsvRecords(std::string_view bytes) : bytes_(bytes) {}

    // False at the end of the input or on a fault (error() then says which). A field is a view of
    // the input, or of a text owned here when it had to be unquoted ("" inside quotes); the views
    // hold until the next call.
    bool Next(std::vector<std::string_view>& fields) {
        fields.clear();
        unquoted_.clear();
        if (pos_ >= bytes_.size()) return false;
        ++line_;
        for (;;) {
            std::string_view field;
            if (pos_ < bytes_.size() && bytes_[pos_] == '"') {
                if (!QuotedField(field)) {
                    fields.clear();
                    return false;
                }
            } else {
                const auto end = bytes_.find_first_of(",\r\n", pos_);
                const auto stop = end == std::string_view::npos ? bytes_.size() : end;
                field = bytes_.substr(pos_, stop - pos_);
                pos_ = stop;
            }
            fields.push_back(field);
            if (pos_ >= bytes_.size()) return true;
            const char c = bytes_[pos_++];
            if (c == ',') continue;
            if (c == '\r' && pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
            return true;
        }
    }

    const std::string& error() const { return error_; }
    std::size_t line() const { return line_; }

private:
    static bool IsFieldEnd(char c) { return c == ',' || c == '\r' || c == '\n'; }

    // The quoted field at pos_, which stands on its opening quote.
    bool QuotedField(std::string_view& field) {
        const std::size_t opened = line_;
        ++pos_;
        std::string* joined = nullptr;  // only a field with "" inside needs a text of its own
        for (;;) {
            const auto quote = bytes_.find('"', pos_);
            if (quote == std::string_view::npos) {
                error_ = "line " + std::to_string(opened) + ": a quoted field is not closed";
                return false;
            }
            const std::string_view piece = bytes_.substr(pos_, quote - pos_);
            for (const char c : piece) line_ += c == '\n' ? 1 : 0;
            pos_ = quote + 1;
            const bool doubled = pos_ < bytes_.size() && bytes_[pos_] == '"';
            if (joined == nullptr && !doubled) {
                field = piece;
                break;
            }
            if (joined == nullptr) joined = &unquoted_.emplace_back();
            joined->append(piece);
            if (!doubled) {
                field = *joined;
                break;
            }
            joined->push_back('"');
            ++pos_;
        }
        if (pos_ < bytes_.size() && !IsFieldEnd(bytes_[pos_])) {
            error_ = "line " + std::to_string(line_) + ": text after the closing quote of a field";
            return false;
        }
        return true;
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::size_t line_ = 0;
    std::string error_;
    std::deque<std::string> unquoted_;  // a deque: the texts stay where they are as it grows
};

// "DINT[4,8]" → "DINT" and [4, 8]. False when the brackets do not hold positive numbers.
bool SplitDataType(std::string_view text, std::string_view& typeName, std::vector<std::int32_t>& dimensions) {
    dimensions.clear();
    const auto open = text.find('[');
    typeName = text.substr(0, open);
    if (open == std::string_view::npos) return true;
    if (text.back() != ']') return false;
    std::int64_t value = -1;
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value) * 10 + (c - '0');
            if (value > std::numeric_limits<std::int32_t>::max()) return false;
        } else if ((c == ',' || c == ']') && value > 0) {
            dimensions.push_back(static_cast<std::int32_t>(value));
            value = -1;
        } else if (c != ' ') {
            return false;
        }
    }
    return !dimensions.empty();
}

// Where the upper-case word first occurs in the text, compared without regard to case.
std::size_t FindNoCase(std::string_view text, std::string_view upperWord) {
    for (std::size_t at = 0; at + upperWord.size() <= text.size(); ++at) {
        if (UpperChar(text[at]) != upperWord[0]) continue;
        std::size_t i = 1;
        while (i < upperWord.size() && UpperChar(text[at + i]) == upperWord[i]) ++i;
        if (i == upperWord.size()) return at;
    }
    return std::string_view::npos;
}

// Whether an attribute list such as "(RADIX := Decimal, ExternalAccess := None)" says None.
bool NoExternalAccess(std::string_view attributes) {
    const auto key = FindNoCase(attributes, "EXTERNALACCESS");
    if (key == std::string_view::npos) return false;
    auto at = attributes.find_first_not_of(' ', key + 14);
    if (at == std::string_view::npos || attributes.compare(at, 2, ":=") != 0) return false;
    at = attributes.find_first_not_of(' ', at + 2);
    return at != std::string_view::npos && FindNoCase(attributes.substr(at, 4), "NONE") == 0 &&
           (at + 4 == attributes.size() || attributes[at + 4] == ',' || attributes[at + 4] == ')' ||
            attributes[at + 4] == ' ');
}

std::string_view StripProgramPrefix(std::string_view scope) {
    return StartsWithNoCase(scope, "PROGRAM:") ? scope.substr(8) : scope;
}

std::size_t Lines(std::string_view bytes) {
    std::size_t lines = 1;
    const char* const end = bytes.data() + bytes.size();
    for (const char* at = bytes.data();
         (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))) !=
         nullptr;
         ++at)
        ++lines;
    return lines;
}

// The key of a tag's comments: scope and name in upper case, into a buffer that is reused.
const std::string& CommentKey(std::string& key, std::string_view scope, std::string_view name) {
    key.clear();
    for (const char c : scope) key.push_back(UpperChar(c));
    key.push_back('\n');
    for (const char c : name) key.push_back(UpperChar(c));
    return key;
}

class CsvTagFile {
public:
    CsvTagFile(std::string_view bytes, const ReadOptions& options)
        : bytes_(bytes), utf8_(text::IsValidUtf8(bytes)), options_(options) {
        // A tag takes a line at least.
        tags_.reserve(std::min(Lines(bytes), options.maxLabels));
    }

    std::string Utf8(std::string_view field) const {
        return utf8_ ? std::string(field) : FromWindows1252(field);
    }

    // A field as UTF-8 that lasts until the labels are built: where it lies in the file when it stands
    // there as it is (not unquoted, not in another encoding).
    std::string_view Lasting(std::string_view field) {
        const std::less<const char*> before;
        const bool inFile = !before(field.data(), bytes_.data()) &&
                            !before(bytes_.data() + bytes_.size(), field.data() + field.size());
        if (inFile && (utf8_ || text::IsAscii(field))) return field;
        return texts_.Keep(Utf8(field));
    }

    bool Row(const std::vector<std::string_view>& fields, std::size_t line, std::string& error) {
        const std::string kind = UpperAscii(fields[kType]);
        if (kind == "TYPE") {
            tagHeaderSeen_ = tagHeaderSeen_ || (fields.size() > kName && UpperAscii(fields[kName]) == "NAME");
            return true;
        }
        if (kind != "TAG" && kind != "ALIAS" && kind != "COMMENT") return true;  // remarks, rung comments
        if (!tagHeaderSeen_) {
            error = "line " + std::to_string(line) + ": a " + kind + " row before the TYPE,SCOPE,NAME header";
            return false;
        }
        if (fields.size() <= kSpecifier || fields[kName].empty()) {
            error = "line " + std::to_string(line) + ": a " + kind + " row with too few fields";
            return false;
        }
        // A name is what comes before its first zero, as a container takes it.
        if (kind != "COMMENT" && fields[kName].front() == '\0') {
            error =
                "line " + std::to_string(line) + ": a " + kind + " row whose name starts with a zero byte";
            return false;
        }
        // Parameters and local tags of Add-On Instructions ("Name:AOI" scopes) are not tags.
        if (EndsWithNoCase(fields[kScope], ":AOI")) return true;
        const std::string_view scope = StripProgramPrefix(fields[kScope]);
        if (kind == "COMMENT") {
            AddComment(Utf8(scope), Utf8(fields[kName]), Utf8(fields[kSpecifier]), fields[kDescription]);
            return true;
        }
        if (fields.size() > kAttributes && NoExternalAccess(fields[kAttributes])) return true;
        if (!RoomForDeclaration(tags_.size(), options_, error)) return false;
        TagDeclaration tag;
        tag.SetScope(Lasting(scope), Lasting(fields[kName]));
        tag.description = KeepDecoded(Lasting(fields[kDescription]), texts_);
        if (!fields[kDataType].empty() &&
            !SplitDataType(Lasting(fields[kDataType]), tag.typeName, tag.dimensions)) {
            error = "line " + std::to_string(line) + ": cannot read the data type '" +
                    std::string(fields[kDataType]) + "'";
            return false;
        }
        if (kind == "ALIAS") {
            tag.alias = true;
            tag.aliasFor = Lasting(fields[kSpecifier]);
        }
        tags_.push_back(std::move(tag));
        return true;
    }

    bool Finish(ReadResult& result) {
        if (!tagHeaderSeen_) {
            result.error = "not a Logix tag export: no TYPE,SCOPE,NAME,... header row";
            return false;
        }
        for (auto& tag : tags_) {
            if (comments_.empty()) break;
            if (!commentOwners_.contains(tag.scopeHash)) continue;
            const auto found = comments_.find(CommentKey(key_, tag.program, tag.name));
            if (found == comments_.end()) continue;
            tag.comments = texts_.Keep(std::move(found->second));
            comments_.erase(found);  // the first tag of a name takes them; a repeated name gets none
        }
        return BuildLabels(tags_, TypeCatalog{}, options_, result.labels, result.error);
    }

private:
    // A COMMENT row names its tag and the whole operand, such as "B12" and "B12[12].8".
    void AddComment(const std::string& scope, const std::string& name, const std::string& operand,
                    std::string_view comment) {
        if (operand.size() <= name.size() ||
            !EqualsNoCase(std::string_view(operand).substr(0, name.size()), name))
            return;
        comments_[CommentKey(key_, scope, name)][UpperAscii(operand.substr(name.size()))] =
            DecodeDollarEscapes(Utf8(comment));
        commentOwners_.insert(ScopeHash(scope, name));
    }

    std::string_view bytes_;
    bool utf8_;
    const ReadOptions& options_;
    bool tagHeaderSeen_ = false;
    std::vector<TagDeclaration> tags_;
    DeclarationTexts texts_;
    std::unordered_map<std::string, OperandComments> comments_;
    // The scope hashes of the tags that comments_ holds comments of: most tags have none, and are
    // passed over without making their key.
    std::unordered_set<std::uint64_t> commentOwners_;
    std::string key_;  // the buffer of CommentKey
};

}  // namespace

ReadResult ReadCsv(std::string_view bytes, const ReadOptions& options) {
    ReadResult result;
    bytes = StripUtf8Bom(bytes);
    CsvTagFile file(bytes, options);
    CsvRecords records(bytes);
    std::vector<std::string_view> fields;
    while (records.Next(fields)) {
        if (fields.size() == 1 && fields[0].empty()) continue;
        if (!file.Row(fields, records.line(), result.error)) return result;
    }
    if (!records.error().empty()) {
        result.error = records.error();
        return result;
    }
    result.ok = file.Finish(result);
    if (!result.ok) result.labels.clear();
    return result;
}

}  // namespace labelservice
