/*
 * Parses IEC 61131-3 type text and array bounds into IecTypeRef values, and keeps one file's
 * derived types so that references resolve to names the catalog knows. ParseIecTypeText removes
 * each ARRAY [..] OF prefix in turn and counts its ranges through ParseRanges, IecElementCount and
 * IecBound, then takes the element type name. IecTypes::Add stores declarations by upper-case
 * name, Resolve follows aliases and library prefixes, and Catalog turns the stored structures into
 * a TypeCatalog with resolved members. Resolve and Catalog both read the same types_ map, so they
 * only see types added before they run.
 */
#include "platform/labelservice/iec_types.h"

#include <limits>

#include "platform/labelservice/tag_declaration.h"
#include "platform/labelservice/text_decoding.h"
#include "platform/text/ascii.h"

namespace labelservice {
namespace {

// Resolve gives up after this many lookups, so an alias cycle such as A -> B -> A ends with an
// unknown type instead of looping forever.
constexpr int kMaxAliasSteps = 16;  // an alias of an alias of ... (cycles end here too)
// ParseIecTypeText refuses a ninth ARRAY ... OF prefix; the limit counts ARRAY keywords, not the
// ranges inside one bracket.
constexpr std::size_t kMaxArrayNesting = 8;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The same four characters that IsSpace accepts, used for trimming.
constexpr std::string_view kSpace = " \t\r\n";

// Whether text starts with the word (any case) followed by a space or its end.
bool StartsWithWord(std::string_view text, std::string_view upperWord) {
    // The space-or-end test keeps a word such as "OFFSET" from being taken for "OF".
    return StartsWithNoCase(text, upperWord) &&
           (text.size() == upperWord.size() || IsSpace(text[upperWord.size()]));
}

// Accepts an optional sign, an optional base prefix 2#, 8#, 10# or 16#, then digits of that base
// with '_' allowed anywhere; "-16#FF_FF" gives -65535. A digit outside the base, an empty digit
// string or any other prefix fails, and a digit string of only underscores reads as 0.
bool ParseLiteral(std::string_view text, std::int64_t& value) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (const auto hash = text.find('#'); hash != std::string_view::npos) {
        const std::string_view prefix = text.substr(0, hash);
        if (prefix == "16") {
            base = 16;
        } else if (prefix == "8") {
            base = 8;
        } else if (prefix == "2") {
            base = 2;
        } else if (prefix != "10") {
            return false;
        }
        text.remove_prefix(hash + 1);
    }
    if (text.empty()) return false;
    std::int64_t result = 0;
    for (const char c : text) {
        if (c == '_') continue;
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0 || digit >= base) return false;
        // The test runs before the multiplication, so result * base + digit never goes past the
        // int64 maximum and an overlong literal fails instead of wrapping.
        if (result > (std::numeric_limits<std::int64_t>::max() - digit) / base) return false;
        result = result * base + digit;
    }
    value = negative ? -result : result;
    return true;
}

// "[0..1, 0..15]" (the text between the brackets) as element counts.
bool ParseRanges(std::string_view ranges, const IecConstants& constants,
                 std::vector<std::int32_t>& dimensions, std::string& error) {
    // Each comma-separated part must contain ".." and its count is appended: "0..1, 0..15" appends
    // 2 and then 16. Entries already in dimensions are kept, so nested ARRAY prefixes collect
    // outermost first.
    while (true) {
        const auto comma = ranges.find(',');
        const std::string_view range = text::Trim(ranges.substr(0, comma), kSpace);
        const auto dots = range.find("..");
        if (dots == std::string_view::npos) {
            error = "cannot read the array range \"" + std::string(range) + "\"";
            return false;
        }
        std::int32_t count = 0;
        if (!IecElementCount(range.substr(0, dots), range.substr(dots + 2), constants, count, error))
            return false;
        dimensions.push_back(count);
        if (comma == std::string_view::npos) return true;
        ranges.remove_prefix(comma + 1);
    }
}

}  // namespace

// A literal is tried first. Otherwise the whole name is looked up upper-cased, then the text after
// each dot in turn, so "GVL.Param.MAX" tries GVL.PARAM.MAX, PARAM.MAX and MAX; no match after the
// last dot fails.
bool IecBound(std::string_view text, const IecConstants& constants, std::int64_t& value) {
    text = text::Trim(text, kSpace);
    if (ParseLiteral(text, value)) return true;
    for (std::string_view name = text;;) {
        if (const auto found = constants.find(UpperAscii(name)); found != constants.end()) {
            value = found->second;
            return true;
        }
        const auto dot = name.find('.');
        if (dot == std::string_view::npos) return false;
        name.remove_prefix(dot + 1);
    }
}

bool IecElementCount(std::string_view lower, std::string_view upper, const IecConstants& constants,
                     std::int32_t& count, std::string& error) {
    std::int64_t low = 0;
    std::int64_t high = 0;
    if (!IecBound(lower, constants, low) || !IecBound(upper, constants, high)) {
        error = "cannot count the array range " + std::string(text::Trim(lower, kSpace)) + ".." +
                std::string(text::Trim(upper, kSpace));
        return false;
    }
    // Bounds past 2^62 would overflow the difference; no array has them.
    constexpr std::int64_t kFar = std::int64_t{1} << 62;
    // Example: 0..15 gives 16, 5..5 gives 1, and 3..2 fails because high < low. Holding each bound
    // within plus or minus 2^62 keeps high - low + 1 from overflowing int64, and the count must
    // then also fit in int32.
    if (low < -kFar || low > kFar || high < -kFar || high > kFar || high < low ||
        high - low + 1 > std::numeric_limits<std::int32_t>::max()) {
        error =
            "the array range " + std::to_string(low) + ".." + std::to_string(high) + " has no element count";
        return false;
    }
    count = static_cast<std::int32_t>(high - low + 1);
    return true;
}

bool ParseIecTypeText(std::string_view text, const IecConstants& constants, IecTypeRef& type,
                      std::string& error) {
    // type is reset first, so after a failure it holds what parsing reached, not the caller's
    // earlier value.
    type = {};
    text = text::Trim(text, kSpace);
    // Each pass takes one ARRAY [ranges] OF prefix: the text between ARRAY and '[' must be blank,
    // and OF must follow ']' as a word. For "ARRAY [1..2] OF ARRAY [0..3] OF INT" the loop runs
    // twice, leaving dimensions {2, 4} and the text "INT".
    for (std::size_t nesting = 0; StartsWithNoCase(text, "ARRAY"); ++nesting) {
        const auto open = text.find('[');
        // The ']' is searched for from the '[' onward, so a ']' that comes before the '[' is not
        // taken.
        const auto close = text.find(']', open == std::string_view::npos ? 0 : open);
        const std::string_view rest =
            text::Trim(close == std::string_view::npos ? std::string_view{} : text.substr(close + 1), kSpace);
        if (open == std::string_view::npos || close == std::string_view::npos ||
            text::Trim(text.substr(5, open - 5), kSpace).size() != 0 || !StartsWithWord(rest, "OF") ||
            nesting >= kMaxArrayNesting) {
            error = "cannot read the type \"" + std::string(text) + "\"";
            return false;
        }
        if (!ParseRanges(text.substr(open + 1, close - open - 1), constants, type.dimensions, error))
            return false;
        // rest was checked to start with OF, so dropping two characters leaves the element type.
        text = text::Trim(rest.substr(2), kSpace);
    }
    // A pointer or reference keeps the array dimensions collected so far, but the name of its
    // target type is not kept.
    if (StartsWithWord(text, "POINTER") || StartsWithWord(text, "REFERENCE")) {
        type.name = kPointerTypeName;
        return true;
    }
    // STRING(80), WSTRING[80], INT (2..100): the length or subrange does not change the type.
    const auto end = text.find_first_of("([ \t\r\n");
    // The name ends at the first '(', '[' or white space, so "STRING(80)" gives STRING and
    // "Lib.ST_Item" stays whole.
    type.name = std::string(text.substr(0, end));
    // Reached for "ARRAY [0..1] OF" with nothing after OF, or for blank text.
    if (type.name.empty()) {
        error = "a declaration without a type";
        return false;
    }
    return true;
}

std::string IecCommentText(std::string_view text) {
    return NormalizeLineEnds(text::Trim(text, kSpace));
}

void IecTypes::Add(IecDerivedType type) {
    std::string key = UpperAscii(type.name);
    // try_emplace leaves an existing entry alone, so a later declaration whose name differs only
    // in case is dropped.
    types_.try_emplace(std::move(key), std::move(type));
}

bool IecTypes::Contains(std::string_view name) const {
    return types_.contains(UpperAscii(name));
}

const IecDerivedType* IecTypes::Find(std::string_view name) const {
    const auto found = types_.find(UpperAscii(name));
    return found == types_.end() ? nullptr : &found->second;
}

// Each step either follows an alias, appending its base dimensions after those already collected
// so the outer array stays first, or drops a library prefix up to the last dot when the bare name
// is declared or built in. With T_Row an alias of ARRAY [0..3] OF INT, ARRAY [0..1] OF T_Row
// resolves to INT with dimensions {2, 4}.
IecTypeRef IecTypes::Resolve(const IecTypeRef& type) const {
    IecTypeRef resolved{type.name, type.dimensions};
    for (int step = 0; step < kMaxAliasSteps; ++step) {
        const IecDerivedType* derived = Find(resolved.name);
        if (derived == nullptr) {
            const auto dot = resolved.name.rfind('.');
            // An unknown name without a dot, or a dotted name that is itself built in, is returned
            // unchanged for the catalog to judge.
            if (dot == std::string::npos || builtIns_.IsBuiltIn(resolved.name)) return resolved;
            const std::string bare = resolved.name.substr(dot + 1);
            // A library's type that the file does not declare: the bare name, when it is known.
            if (Find(bare) == nullptr && !builtIns_.IsBuiltIn(bare)) return resolved;
            resolved.name = bare;
            continue;
        }
        switch (derived->kind) {
            case IecDerivedType::enumeration:
                resolved.name = kEnumTypeName;
                return resolved;
            case IecDerivedType::structure:
                resolved.name = derived->name;
                return resolved;
            case IecDerivedType::alias:
                resolved.name = derived->base.name;
                resolved.dimensions.insert(resolved.dimensions.end(), derived->base.dimensions.begin(),
                                           derived->base.dimensions.end());
                break;
        }
    }
    // The name is emptied, but the dimensions gathered so far are kept.
    return {"", resolved.dimensions};  // a chain too long or a cycle: unknown
}

// Only structures become type definitions; aliases and enumerations reach the catalog only through
// the members that resolve to them. The loop follows the unordered map, so AddUserType is not
// called in declaration order.
TypeCatalog IecTypes::Catalog() const {
    TypeCatalog catalog(TypeDialect::iec);
    for (const auto& [key, derived] : types_) {
        if (derived.kind != IecDerivedType::structure) continue;
        TypeDef def;
        def.name = derived.name;
        for (const auto& member : derived.members) {
            MemberDef m;
            m.name = member.name;
            const IecTypeRef type = Resolve(member.type);
            m.typeName = type.name;
            m.dimensions = type.dimensions;
            m.description = member.description;
            // Members whose type cannot be read, or that have more dimensions than a tag list holds,
            // are left out rather than the whole file.
            m.hidden = !member.valid || type.dimensions.size() > kMaxDimensions;
            def.members.push_back(std::move(m));
        }
        catalog.AddUserType(std::move(def));
    }
    return catalog;
}

}  // namespace labelservice
