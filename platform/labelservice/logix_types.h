#pragma once

// Logix data types as the service sees them: the codes it delivers, the built-in structures it
// expands, and the user-defined types a file declares.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace labelservice {

// Delivered type codes. The first five have type words in the tag list; the others are this
// service's own (docs/label-service.md) and never collide with them.
namespace code {
inline constexpr std::int32_t kBool = 34;
inline constexpr std::int32_t kInt = 150;
inline constexpr std::int32_t kDint = 151;
inline constexpr std::int32_t kReal = 152;
inline constexpr std::int32_t kString = 512;
inline constexpr std::int32_t kSint = 160;
inline constexpr std::int32_t kUsint = 161;
inline constexpr std::int32_t kUint = 162;
inline constexpr std::int32_t kUdint = 163;
inline constexpr std::int32_t kLint = 164;
inline constexpr std::int32_t kUlint = 165;
inline constexpr std::int32_t kLreal = 166;
inline constexpr std::int32_t kDateTime = 167;
inline constexpr std::int32_t kEnumeration = 168;  // IEC 61131-3 enumerated types
inline constexpr std::int32_t kPointer = 169;      // POINTER TO, REFERENCE TO
inline constexpr std::int32_t kChar = 170;         // CHAR, WCHAR
inline constexpr std::int32_t kStructure = 768;
inline constexpr std::int32_t kUnknown = 1023;
}  // namespace code

// Logix names compare without regard to case; keys are kept in ASCII upper case.
// Inline: names are hashed and compared a character at a time, for every tag.
inline char UpperChar(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string UpperAscii(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view upperWord);
bool EndsWithNoCase(std::string_view text, std::string_view upperWord);

struct MemberDef {
    std::string name;
    std::string typeName;
    std::vector<std::int32_t> dimensions;
    std::string description;  // UTF-8
    bool hidden = false;
    bool bit = false;       // a BIT member on a hidden host
    bool noAccess = false;  // ExternalAccess None
};

struct TypeDef {
    std::string name;
    bool stringFamily = false;
    std::vector<MemberDef> members;
};

// Whose built-in types a catalog knows: Logix (TIMER, COUNTER, CONTROL) or IEC 61131-3 (BYTE, WORD,
// WSTRING, the standard timers, counters and edge detectors, ...).
enum class TypeDialect { logix, iec };

// Names that a reader gives types without a name of their own; '#' cannot start an identifier.
inline constexpr std::string_view kEnumTypeName = "#ENUM";
inline constexpr std::string_view kPointerTypeName = "#POINTER";

// The types a file declares, over the built-in ones. Lookups are by upper-case name in constant time.
class TypeCatalog {
public:
    explicit TypeCatalog(TypeDialect dialect = TypeDialect::logix) : dialect_(dialect) {}

    void AddUserType(TypeDef type);
    // Add-On Instruction types are structures whose members this service does not expand.
    void AddInstructionType(std::string_view name);

    // The structure definition whose members are delivered, or null (atomic, string, unknown, AOI).
    const TypeDef* Structure(std::string_view typeName) const;
    // The delivered code of a type name; BIT is BOOL, every non-atomic name is a structure.
    std::int32_t Code(std::string_view typeName) const;

    // Whether the name is a type of the dialect itself (elementary or built-in structure).
    bool IsBuiltIn(std::string_view typeName) const;

private:
    TypeDialect dialect_;
    std::unordered_map<std::string, TypeDef> userTypes_;
    std::unordered_set<std::string> instructionTypes_;
};

}  // namespace labelservice
