// Logix L5K (text) exports: a "(* ... *)" header, IE_VER, then a CONTROLLER block holding DATATYPE,
// MODULE, ADD_ON_INSTRUCTION_DEFINITION, TAG, PROGRAM and other blocks, each closed by END_<keyword>.
// Only DATATYPE and TAG blocks (at controller or program level) are read statement by statement; the
// bodies of every other block are skipped line by line, since routine text follows no statement
// syntax.

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/labelservice/label_builder.h"
#include "platform/labelservice/readers.h"
#include "platform/labelservice/text_decoding.h"
#include "platform/text/ascii.h"
#include "platform/text/text.h"

namespace labelservice {
namespace {

// Programs and phases sit in the CONTROLLER block; deeper nesting is a damaged or hostile file.
constexpr std::size_t kMaxBlockNesting = 8;

bool IsWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

constexpr std::string_view kSpace = " \t\r\n\f\v";

// A fault in the file, with the byte position where it was found.
struct L5kError {
    // A byte offset into the source after its BOM has been stripped; ReadL5k turns it into a line
    // number with LineOf.
    std::size_t position;
    std::string message;
};

// Finds the end of quoted strings and "[[[___ ... ___]]]" blobs so that brackets and semicolons
// inside them are not taken for syntax.
class Scanner {
public:
    // Only a view is held, so the source text must outlive the scanner.
    explicit Scanner(std::string_view source) : source_(source) {}

    // The position just past the literal that starts at `at` (a string or a blob), or `at` itself.
    std::size_t SkipLiteral(std::size_t at) const {
        // at must be less than the source size. Inside a quoted string '$' escapes the next
        // character, so $" or $' does not end the string, and only the same quote that opened it
        // closes it.
        const char c = source_[at];
        if (c == '"' || c == '\'') {
            for (std::size_t i = at + 1; i < source_.size(); ++i) {
                if (source_[i] == '$') {
                    ++i;
                } else if (source_[i] == c) {
                    return i + 1;
                }
            }
            throw L5kError{at, "a string is not closed"};
        }
        // compare with a count of 6 is clipped at the end of the source, so a '[' near the end
        // simply compares unequal.
        if (c == '[' && source_.compare(at, 6, "[[[___") == 0) {
            const auto end = source_.find("___]]]", at + 6);
            if (end == std::string_view::npos) throw L5kError{at, "a [[[___ block is not closed"};
            return end + 6;
        }
        return at;
    }

    // The position of the first `stop` character outside literals and brackets, from `at`.
    std::size_t FindAtDepthZero(std::size_t at, std::string_view stops, const char* what) const {
        // Walks forward past literals, pushing the expected closer for each '(' or '[' and popping
        // it at its match; a stop counts only while that stack is empty. Stops are tested before
        // brackets, so a ')' among the stops ends the search at depth zero instead of being
        // reported as unbalanced, which OptionalAttributes and ParseAttributes rely on.
        const std::size_t from = at;
        std::vector<char> closers;
        while (at < source_.size()) {
            const std::size_t past = SkipLiteral(at);
            if (past != at) {
                at = past;
                continue;
            }
            const char c = source_[at];
            if (closers.empty() && stops.find(c) != std::string_view::npos) return at;
            if (c == '(' || c == '[') {
                closers.push_back(c == '(' ? ')' : ']');
            } else if (c == ')' || c == ']') {
                if (closers.empty() || closers.back() != c)
                    throw L5kError{at, std::string("unbalanced '") + c + "'"};
                closers.pop_back();
            }
            ++at;
        }
        // Reaching the end is reported at the position where the search began, named by what.
        throw L5kError{from, std::string("the file ends inside ") + what + " that starts here"};
    }

    std::string_view source() const { return source_; }

private:
    std::string_view source_;
};

// Attribute lists "(Key := value, COMMENT.MEMBER := "text", ...)".
struct Attributes {
    std::string_view description;  // as written, escapes not yet decoded
    bool noAccess = false;
    bool stringFamily = false;
    bool hidden = false;
    OperandComments comments;
};

// A string value as written between its quotes.
std::string_view StringValue(std::string_view value) {
    // Only a value with double quotes at both ends loses them; anything else, single-quoted text
    // included, comes back trimmed as written.
    value = text::Trim(value, kSpace);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value;
}

// The attributes between the parentheses at [begin, end).
Attributes ParseAttributes(const Scanner& scanner, std::size_t begin, std::size_t end) {
    Attributes attributes;
    const std::string_view source = scanner.source();
    std::size_t at = begin;
    // Each item ends at a ',' or ')' at depth zero, clipped to end. Items without ":=" are
    // ignored, keys are compared upper-cased, and a key that appears twice keeps its last value.
    while (at < end) {
        const std::size_t itemEnd = std::min(scanner.FindAtDepthZero(at, ",)", "an attribute list"), end);
        const std::string_view item = source.substr(at, itemEnd - at);
        const auto assign = item.find(":=");
        if (assign != std::string_view::npos) {
            const std::string key = UpperAscii(text::Trim(item.substr(0, assign), kSpace));
            const std::string_view value = text::Trim(item.substr(assign + 2), kSpace);
            if (key == "DESCRIPTION") {
                attributes.description = StringValue(value);
            } else if (key == "EXTERNALACCESS") {
                attributes.noAccess = UpperAscii(value) == "NONE";
            } else if (key == "FAMILYTYPE") {
                attributes.stringFamily = UpperAscii(value) == "STRINGFAMILY";
            } else if (key == "HIDDEN") {
                attributes.hidden = value == "1" || UpperAscii(value) == "YES";
            } else if (key.starts_with("COMMENT") && key.size() > 7 && (key[7] == '.' || key[7] == '[')) {
                // COMMENT.MEMBER or COMMENT[3] is stored under ".MEMBER" or "[3]" with its $
                // escapes decoded, and the path keeps the key's upper-casing; a bare COMMENT key
                // is ignored.
                attributes.comments[key.substr(7)] = DecodeDollarEscapes(StringValue(value));
            }
        }
        // Steps past the ',' or ')' that ended the item; when the item was clipped at end, this
        // passes end and the loop stops.
        at = itemEnd + 1;
    }
    return attributes;
}

class L5kFile {
public:
    L5kFile(std::string_view source, const ReadOptions& options)
        : scanner_(source), source_(source), options_(options) {}

    // Reads top-level blocks until the input ends, then requires every opened block closed and a
    // CONTROLLER seen before labels are built from the collected tags and types. A BuildLabels
    // failure is rethrown at the final position, so it is also reported with a line.
    void Read(ReadResult& result) {
        SkipSpace();
        while (pos_ < source_.size()) {
            Block();
            SkipSpace();
        }
        if (!blocks_.empty()) throw L5kError{pos_, "the file ends inside a " + blocks_.back() + " block"};
        if (!sawController_) throw L5kError{0, "not an L5K export: no CONTROLLER block"};
        if (!BuildLabels(tags_, types_, options_, result.labels, result.error))
            throw L5kError{pos_, result.error};
    }

private:
    // Skips white space and any run of "(* ... *)" comments between it; comments do not nest, so
    // the first "*)" closes one.
    void SkipSpace() {
        for (;;) {
            while (pos_ < source_.size() && IsSpace(source_[pos_])) ++pos_;
            if (pos_ >= source_.size() || source_[pos_] != '(' || source_.compare(pos_, 2, "(*") != 0) return;
            const auto end = source_.find("*)", pos_ + 2);
            if (end == std::string_view::npos) throw L5kError{pos_, "a (* comment is not closed"};
            pos_ = end + 2;
        }
    }

    // At least one word character is required. The error quotes a printable byte and names any
    // other byte, including bytes of 0x80 and above, as control or binary.
    std::string_view Word() {
        if (pos_ >= source_.size()) throw L5kError{pos_, "the file ends where a name was expected"};
        const std::size_t start = pos_;
        while (pos_ < source_.size() && IsWordChar(source_[pos_])) ++pos_;
        if (start == pos_) {
            const char c = source_[pos_];
            const std::string shown =
                c >= 0x20 && c < 0x7F ? std::string("'") + c + "'" : "a control or binary byte";
            throw L5kError{pos_, "unexpected " + shown};
        }
        return source_.substr(start, pos_ - start);
    }

    // The space and comments are skipped even when the text does not match, so pos_ moves either
    // way.
    bool Peek(std::string_view text) {
        SkipSpace();
        return source_.compare(pos_, text.size(), text) == 0;
    }

    // An optional "(...)" at the cursor.
    Attributes OptionalAttributes() {
        // The matching ')' is found with brackets and literals balanced, and ParseAttributes sees
        // only what lies between the parentheses.
        if (!Peek("(")) return {};
        const std::size_t open = pos_;
        const std::size_t close = scanner_.FindAtDepthZero(open + 1, ")", "an attribute list");
        pos_ = close + 1;
        return ParseAttributes(scanner_, open + 1, close);
    }

    // An optional "[d1,d2]" at the cursor.
    std::vector<std::int32_t> OptionalDimensions() {
        // The '[' must follow the name directly, since no space is skipped. Digits build up one
        // dimension, spaces are ignored, and ',' or ']' closes it, so "[2, 3]" gives {2, 3}; an
        // empty or zero dimension, a value over 0x7FFFFFFF or more than kMaxDimensions dimensions
        // throws.
        std::vector<std::int32_t> dimensions;
        if (pos_ >= source_.size() || source_[pos_] != '[') return dimensions;
        const auto close = source_.find(']', pos_);
        if (close == std::string_view::npos) throw L5kError{pos_, "a '[' is not closed"};
        std::int64_t value = 0;
        for (std::size_t i = pos_ + 1; i <= close; ++i) {
            const char c = source_[i];
            if (c >= '0' && c <= '9') {
                value = value * 10 + (c - '0');
                if (value > 0x7FFFFFFF) throw L5kError{i, "an array dimension is too large"};
            } else if (c == ',' || c == ']') {
                if (value <= 0) throw L5kError{i, "an array dimension is not a positive number"};
                if (dimensions.size() == kMaxDimensions) {
                    throw L5kError{i, "more than " + std::to_string(kMaxDimensions) + " array dimensions"};
                }
                dimensions.push_back(static_cast<std::int32_t>(value));
                value = 0;
            } else if (!IsSpace(c)) {
                throw L5kError{i, "unexpected text in array dimensions"};
            }
        }
        pos_ = close + 1;
        return dimensions;
    }

    // Moves past the next ';' outside literals and brackets, so text such as an initial value
    // after ":=" is passed over unread.
    void EndStatement() { pos_ = scanner_.FindAtDepthZero(pos_, ";", "a statement") + 1; }

    // Dispatches on the first word: a setting is skipped, an END_ word closes the innermost block,
    // CONTROLLER, PROGRAM and EQUIPMENT_PHASE open blocks kept on blocks_, TAG and DATATYPE are
    // read in full (they close themselves), and any other keyword is skipped to its END_ line.
    void Block() {
        const std::size_t start = pos_;
        const std::string_view word = Word();
        const std::string keyword = UpperAscii(word);
        if (Peek(":=")) {  // a setting such as IE_VER := 2.28;
            EndStatement();
            return;
        }
        if (keyword.starts_with("END_")) {
            // The END_ word must name the innermost open block, so END_PROGRAM while an
            // EQUIPMENT_PHASE is open throws.
            if (blocks_.empty() || blocks_.back() != keyword.substr(4)) {
                throw L5kError{start, std::string(word) + " without its opening block"};
            }
            blocks_.pop_back();
            // Leaving a program clears program_, so the tags that follow are controller-scoped.
            if (keyword == "END_PROGRAM") program_ = {};
            return;
        }
        if (keyword == "CONTROLLER") {
            // CONTROLLER is accepted only at the top level; its name and attributes are read and
            // not kept.
            if (!blocks_.empty()) throw L5kError{start, "CONTROLLER inside another block"};
            SkipSpace();
            Word();
            OptionalAttributes();
            sawController_ = true;
            blocks_.push_back(keyword);
        } else if (keyword == "PROGRAM" || keyword == "EQUIPMENT_PHASE") {
            RequireController(start, word);
            SkipSpace();
            // program_ is a view into the source and gives the scope of each tag read until
            // END_PROGRAM.
            program_ = Word();
            OptionalAttributes();
            // Nesting is checked only after the name and attributes are read, and counts every
            // open block, CONTROLLER included.
            if (blocks_.size() >= kMaxBlockNesting) {
                throw L5kError{start,
                               "blocks nested more than " + std::to_string(kMaxBlockNesting) + " deep"};
            }
            blocks_.push_back(keyword);
        } else if (keyword == "TAG") {
            RequireController(start, word);
            TagBlock();
        } else if (keyword == "DATATYPE") {
            RequireController(start, word);
            DataTypeBlock();
        } else {
            if (keyword == "ADD_ON_INSTRUCTION_DEFINITION") {
                SkipSpace();
                // An Add-On Instruction's name is registered with the type catalog before its body
                // is skipped.
                types_.AddInstructionType(Word());
            }
            SkipBlock(start, keyword);
        }
    }

    void RequireController(std::size_t at, std::string_view word) {
        if (blocks_.empty()) throw L5kError{at, std::string(word) + " outside the CONTROLLER block"};
    }

    // Skips to the END_<keyword> that starts a line (CONFIG blocks may close on their first line).
    void SkipBlock(std::size_t start, const std::string& keyword) {
        // Looks for END_<keyword> as a whole word (the next byte must not be a word character)
        // that has only spaces or tabs before it on its line. For CONFIG, one preceded by any
        // non-word byte also counts, so "CONFIG X(...) END_CONFIG" on a single line closes there.
        const std::string end = "END_" + keyword;
        for (std::size_t at = source_.find(end, pos_); at != std::string_view::npos;
             at = source_.find(end, at + 1)) {
            const std::size_t past = at + end.size();
            if (past < source_.size() && IsWordChar(source_[past])) continue;
            std::size_t lineStart = at;
            while (lineStart > 0 && (source_[lineStart - 1] == ' ' || source_[lineStart - 1] == '\t'))
                --lineStart;
            const bool startsLine = lineStart == 0 || source_[lineStart - 1] == '\n';
            if (startsLine || (keyword == "CONFIG" && at > 0 && !IsWordChar(source_[at - 1]))) {
                pos_ = past;
                return;
            }
        }
        throw L5kError{start, keyword + " block without " + end};
    }

    // Name : TYPE[d1,d2] (attributes) := value;   or   Name OF target (attributes);
    void TagBlock() {
        for (;;) {
            SkipSpace();
            const std::size_t start = pos_;
            if (pos_ >= source_.size()) throw L5kError{start, "TAG block without END_TAG"};
            const std::string_view name = Word();
            if (UpperAscii(name) == "END_TAG") return;
            if (UpperAscii(name).starts_with("END_"))
                throw L5kError{start, std::string(name) + " inside a TAG block"};
            TagDeclaration tag;
            tag.SetScope(program_, name);
            SkipSpace();
            // Peek(":") alone would also match ":=", which the second test rules out.
            if (Peek(":") && !Peek(":=")) {
                ++pos_;
                SkipSpace();
                tag.typeName = Word();
                tag.dimensions = OptionalDimensions();
            } else if (pos_ + 2 <= source_.size() && UpperAscii(source_.substr(pos_, 2)) == "OF" &&
                       (pos_ + 2 == source_.size() || !IsWordChar(source_[pos_ + 2]))) {
                pos_ += 2;
                const std::size_t targetEnd = scanner_.FindAtDepthZero(pos_, "(;", "an alias");
                tag.alias = true;
                tag.aliasFor = text::Trim(source_.substr(pos_, targetEnd - pos_), kSpace);
                pos_ = targetEnd;
            } else {
                throw L5kError{pos_, "tag " + std::string(name) +
                                         ": expected ':' and a data type, or OF and an alias target"};
            }
            Attributes attributes = OptionalAttributes();
            EndStatement();
            // A tag with ExternalAccess := None is parsed and then dropped, and it does not count
            // toward the declaration limit.
            if (attributes.noAccess) continue;
            tag.description = KeepDecoded(attributes.description, texts_);
            if (!attributes.comments.empty()) tag.comments = texts_.Keep(std::move(attributes.comments));
            // RoomForDeclaration judges the number of tags already kept; a refusal stops the whole
            // read with its message.
            if (std::string refusal; !RoomForDeclaration(tags_.size(), options_, refusal)) {
                throw L5kError{pos_, refusal};
            }
            tags_.push_back(std::move(tag));
        }
    }

    // DATATYPE Name (attributes)  members...  END_DATATYPE, where a member is
    // "TYPE Name[n] (attributes);" or "BIT Name Host : bit (attributes);".
    void DataTypeBlock() {
        SkipSpace();
        TypeDef type;
        type.name = std::string(Word());
        // Only FamilyType is taken from the type's own attributes; its description is not kept.
        type.stringFamily = OptionalAttributes().stringFamily;
        for (;;) {
            SkipSpace();
            if (pos_ >= source_.size()) throw L5kError{pos_, "DATATYPE block without END_DATATYPE"};
            const std::size_t start = pos_;
            const std::string_view typeName = Word();
            if (UpperAscii(typeName) == "END_DATATYPE") break;
            if (UpperAscii(typeName).starts_with("END_"))
                throw L5kError{start, std::string(typeName) + " inside a DATATYPE block"};
            MemberDef member;
            member.typeName = std::string(typeName);
            // A member whose type word is BIT, in any case, is marked as a bit member.
            member.bit = UpperAscii(typeName) == "BIT";
            SkipSpace();
            member.name = std::string(Word());
            member.dimensions = OptionalDimensions();
            // For a BIT member this passes over " Host : bit" up to the attributes or ';', and for
            // any member over text such as a default value; neither the host nor the bit number is
            // stored here.
            const std::size_t attributesAt = scanner_.FindAtDepthZero(pos_, "(;", "a member");
            pos_ = attributesAt;
            const Attributes attributes = OptionalAttributes();
            EndStatement();
            member.description = DecodeDollarEscapes(attributes.description);
            member.hidden = attributes.hidden;
            member.noAccess = attributes.noAccess;
            type.members.push_back(std::move(member));
        }
        types_.AddUserType(std::move(type));
    }

    Scanner scanner_;
    std::string_view source_;
    const ReadOptions& options_;
    std::size_t pos_ = 0;
    std::vector<std::string> blocks_;
    // A view into the source; empty at controller scope.
    std::string_view program_;
    bool sawController_ = false;
    TypeCatalog types_;
    std::vector<TagDeclaration> tags_;
    DeclarationTexts texts_;
};

std::size_t LineOf(std::string_view source, std::size_t position) {
    position = std::min(position, source.size());
    std::size_t line = 1;
    for (std::size_t i = 0; i < position; ++i) line += source[i] == '\n' ? 1 : 0;
    return line;
}

}  // namespace

ReadResult ReadL5k(std::string_view bytes, const ReadOptions& options) {
    ReadResult result;
    // The BOM is stripped first, so positions and line numbers count from the text after it.
    const std::string_view source = StripUtf8Bom(bytes);
    try {
        L5kFile(source, options).Read(result);
        result.ok = true;
    } catch (const L5kError& error) {
        // On an L5K fault the labels are cleared, so the caller gets either all labels with ok set
        // or none with a "line N: ..." error.
        result.labels.clear();
        result.error = "line " + std::to_string(LineOf(source, error.position)) + ": " + error.message;
    }
    return result;
}

}  // namespace labelservice
