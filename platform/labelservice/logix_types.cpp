/*
 * Maps type names to delivered codes and structure definitions for a TypeCatalog. Each lookup
 * upper-cases the name with UpperAscii, checks the file's user types first, then the dialect's
 * atomic tables and built-in structures. Both dialects share kAtomicCodes; the IEC dialect adds
 * kIecCodes and uses the standard function blocks in place of TIMER, COUNTER and CONTROL. The
 * built-in structure maps are built once, on first use, as function-local statics. The
 * case-insensitive helpers fold ASCII letters only.
 */
#include "platform/labelservice/logix_types.h"

#include <array>
#include <utility>

namespace labelservice {
namespace {

// One row of a name-to-code table; names are upper case because lookups pass UpperAscii keys.
struct AtomicCode {
    std::string_view name;
    std::int32_t code;
};

// Searched before kIecCodes, so a name listed in both, such as BIT, takes its code from here. Many
// date and time names share kDateTime.
constexpr std::array<AtomicCode, 22> kAtomicCodes{{
    {"BOOL", code::kBool},      {"BIT", code::kBool},      {"INT", code::kInt},
    {"DINT", code::kDint},      {"REAL", code::kReal},     {"STRING", code::kString},
    {"SINT", code::kSint},      {"USINT", code::kUsint},   {"UINT", code::kUint},
    {"UDINT", code::kUdint},    {"LINT", code::kLint},     {"ULINT", code::kUlint},
    {"LREAL", code::kLreal},    {"TIME", code::kDateTime}, {"TIME32", code::kDateTime},
    {"LTIME", code::kDateTime}, {"DATE", code::kDateTime}, {"LDATE", code::kDateTime},
    {"TOD", code::kDateTime},   {"LTOD", code::kDateTime}, {"DT", code::kDateTime},
    {"LDT", code::kDateTime},
}};

// IEC 61131-3 elementary types (and what TwinCAT and CODESYS add) that Logix does not have. Bit
// strings are delivered as the unsigned integers of their size.
constexpr std::array<AtomicCode, 18> kIecCodes{{
    {"BYTE", code::kUsint},
    {"WORD", code::kUint},
    {"DWORD", code::kUdint},
    {"LWORD", code::kUlint},
    {"WSTRING", code::kString},
    {"TIME_OF_DAY", code::kDateTime},
    {"DATE_AND_TIME", code::kDateTime},
    {"LTIME_OF_DAY", code::kDateTime},
    {"LDATE_AND_TIME", code::kDateTime},
    {"CHAR", code::kChar},
    {"WCHAR", code::kChar},
    {kEnumTypeName, code::kEnumeration},
    {kPointerTypeName, code::kPointer},
    {"BIT", code::kBool},
    {"__XWORD", code::kUlint},
    {"__UXINT", code::kUlint},
    {"__XINT", code::kLint},
    {"PVOID", code::kPointer},
}};

// A member is a bit only when its type name is exactly "BIT", case included; the tables below
// spell it that way.
MemberDef Member(std::string name, std::string typeName) {
    MemberDef member;
    member.name = std::move(name);
    member.typeName = std::move(typeName);
    member.bit = member.typeName == "BIT";
    return member;
}

// Keeps the members in the given order, and stringFamily stays false, so Structure returns the
// type rather than null.
TypeDef BuiltIn(std::string name, std::initializer_list<std::pair<const char*, const char*>> members) {
    TypeDef type;
    type.name = std::move(name);
    for (const auto& [memberName, memberType] : members)
        type.members.push_back(Member(memberName, memberType));
    return type;
}

// The built-in structures whose members a panel reaches, without their hidden control words.
const std::unordered_map<std::string, TypeDef>& BuiltInStructures() {
    // A function-local static is initialized once, and later calls return the same map. Pointers
    // that Structure returns into it therefore stay valid for the rest of the process.
    static const std::unordered_map<std::string, TypeDef> types = [] {
        std::unordered_map<std::string, TypeDef> all;
        all.emplace("TIMER",
                    BuiltIn("TIMER",
                            {{"PRE", "DINT"}, {"ACC", "DINT"}, {"EN", "BIT"}, {"TT", "BIT"}, {"DN", "BIT"}}));
        all.emplace("COUNTER", BuiltIn("COUNTER", {{"PRE", "DINT"},
                                                   {"ACC", "DINT"},
                                                   {"CU", "BIT"},
                                                   {"CD", "BIT"},
                                                   {"DN", "BIT"},
                                                   {"OV", "BIT"},
                                                   {"UN", "BIT"}}));
        all.emplace("CONTROL", BuiltIn("CONTROL", {{"LEN", "DINT"},
                                                   {"POS", "DINT"},
                                                   {"EN", "BIT"},
                                                   {"EU", "BIT"},
                                                   {"DN", "BIT"},
                                                   {"EM", "BIT"},
                                                   {"ER", "BIT"},
                                                   {"UL", "BIT"},
                                                   {"IN", "BIT"},
                                                   {"FD", "BIT"}}));
        return all;
    }();
    return types;
}

// The IEC 61131-3 standard function blocks, with their inputs and outputs.
const std::unordered_map<std::string, TypeDef>& IecStructures() {
    static const std::unordered_map<std::string, TypeDef> types = [] {
        std::unordered_map<std::string, TypeDef> all;
        // BuiltIn takes the name by value, so the copy it makes comes before the name is moved
        // into the key.
        const auto add = [&all](std::string name,
                                std::initializer_list<std::pair<const char*, const char*>> members) {
            TypeDef type = BuiltIn(name, members);
            all.emplace(std::move(name), std::move(type));
        };
        // TON, TOF and TP share one member list, but each gets its own entry keyed by its own
        // name.
        for (const char* timer : {"TON", "TOF", "TP"}) {
            add(timer, {{"IN", "BOOL"}, {"PT", "TIME"}, {"Q", "BOOL"}, {"ET", "TIME"}});
        }
        add("CTU", {{"CU", "BOOL"}, {"R", "BOOL"}, {"PV", "INT"}, {"Q", "BOOL"}, {"CV", "INT"}});
        add("CTD", {{"CD", "BOOL"}, {"LD", "BOOL"}, {"PV", "INT"}, {"Q", "BOOL"}, {"CV", "INT"}});
        add("CTUD", {{"CU", "BOOL"},
                     {"CD", "BOOL"},
                     {"R", "BOOL"},
                     {"LD", "BOOL"},
                     {"PV", "INT"},
                     {"QU", "BOOL"},
                     {"QD", "BOOL"},
                     {"CV", "INT"}});
        add("R_TRIG", {{"CLK", "BOOL"}, {"Q", "BOOL"}});
        add("F_TRIG", {{"CLK", "BOOL"}, {"Q", "BOOL"}});
        add("SR", {{"S1", "BOOL"}, {"R", "BOOL"}, {"Q1", "BOOL"}});
        add("RS", {{"S", "BOOL"}, {"R1", "BOOL"}, {"Q1", "BOOL"}});
        return all;
    }();
    return types;
}

// Returns 0 when nothing matches, and callers read 0 as "not atomic". For example, "WORD" gives 0
// under logix, so Code reports kStructure, but kUint under iec.
std::int32_t AtomicCodeOf(const std::string& key, TypeDialect dialect) {
    for (const auto& atomic : kAtomicCodes) {
        if (atomic.name == key) return atomic.code;
    }
    if (dialect == TypeDialect::iec) {
        for (const auto& atomic : kIecCodes) {
            if (atomic.name == key) return atomic.code;
        }
    }
    return 0;
}

}  // namespace

// Only a to z change; other bytes, including UTF-8, pass through, so non-ASCII letters must match
// exactly.
std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = UpperChar(c);
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (UpperChar(a[i]) != UpperChar(b[i])) return false;
    }
    return true;
}

// EqualsNoCase folds both sides, so upperWord matches in any case.
bool StartsWithNoCase(std::string_view text, std::string_view upperWord) {
    return text.size() >= upperWord.size() && EqualsNoCase(text.substr(0, upperWord.size()), upperWord);
}

bool EndsWithNoCase(std::string_view text, std::string_view upperWord) {
    return text.size() >= upperWord.size() &&
           EqualsNoCase(text.substr(text.size() - upperWord.size()), upperWord);
}

// Keyed by the upper-case name, so a later declaration of the same name in any case replaces the
// earlier one.
void TypeCatalog::AddUserType(TypeDef type) {
    std::string key = UpperAscii(type.name);
    userTypes_.insert_or_assign(std::move(key), std::move(type));
}

void TypeCatalog::AddInstructionType(std::string_view name) {
    instructionTypes_.insert(UpperAscii(name));
}

// User types shadow built-in ones: a file's own TIMER gives its members, and a string-family user
// type gives null. Add-On Instruction names are checked before the built-ins, so an instruction
// named like a standard block is not expanded.
const TypeDef* TypeCatalog::Structure(std::string_view typeName) const {
    const std::string key = UpperAscii(typeName);
    if (const auto user = userTypes_.find(key); user != userTypes_.end()) {
        return user->second.stringFamily ? nullptr : &user->second;
    }
    if (key == "STRING" || instructionTypes_.contains(key)) return nullptr;
    const auto& builtIn = dialect_ == TypeDialect::iec ? IecStructures() : BuiltInStructures();
    const auto found = builtIn.find(key);
    return found == builtIn.end() ? nullptr : &found->second;
}

// User types are checked first, so a user type named INT gives kStructure. For example, "dint"
// becomes "DINT" and gives kDint, an undeclared "Motor_UDT" gives kStructure, and an empty name
// gives kUnknown.
std::int32_t TypeCatalog::Code(std::string_view typeName) const {
    if (typeName.empty()) return code::kUnknown;
    const std::string key = UpperAscii(typeName);
    if (const auto user = userTypes_.find(key); user != userTypes_.end()) {
        return user->second.stringFamily ? code::kString : code::kStructure;
    }
    const std::int32_t atomic = AtomicCodeOf(key, dialect_);
    return atomic != 0 ? atomic : code::kStructure;
}

// Ignores user types. TIMER counts as built-in only under logix, and TON only under iec.
bool TypeCatalog::IsBuiltIn(std::string_view typeName) const {
    const std::string key = UpperAscii(typeName);
    if (AtomicCodeOf(key, dialect_) != 0) return true;
    const auto& builtIn = dialect_ == TypeDialect::iec ? IecStructures() : BuiltInStructures();
    return builtIn.contains(key);
}

}  // namespace labelservice
