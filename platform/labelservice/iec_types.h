#pragma once

// IEC 61131-3 data types as PLCopen XML and TwinCAT symbol files declare them: type references,
// the file's derived types (aliases, arrays, subranges, enumerations, structures, function blocks)
// and how a reference resolves to what the label builder delivers.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/labelservice/logix_types.h"

namespace labelservice {

// A type as a declaration names it: an elementary or derived type name (kEnumTypeName and
// kPointerTypeName for types without one) and the element counts of the arrays around it.
struct IecTypeRef {
    std::string name;
    std::vector<std::int32_t> dimensions;
};

// Integer constants of the file by upper-case name, for array bounds such as [0..MAX_ITEMS].
using IecConstants = std::unordered_map<std::string, std::int64_t>;

// A bound as written: a decimal or based (16#FF) integer literal, or the name of a constant (with or
// without the list's prefix). False when it is neither.
bool IecBound(std::string_view text, const IecConstants& constants, std::int64_t& value);

// The element count of lower..upper; false with error set when it is not a positive 32-bit count.
bool IecElementCount(std::string_view lower, std::string_view upper, const IecConstants& constants,
                     std::int32_t& count, std::string& error);

// A type written as text: "INT", "STRING(80)", "INT (2..100)", "ARRAY [0..1, 0..15] OF BYTE",
// "ARRAY [1..2] OF ARRAY [0..3] OF Lib.ST_Item", "POINTER TO BYTE", "REFERENCE TO T". False with
// error set when an array's bounds cannot be counted.
bool ParseIecTypeText(std::string_view text, const IecConstants& constants, IecTypeRef& type,
                      std::string& error);

// A line of text as documentation: line ends as LF and the white space around it dropped (symbol files
// wrap comments in a line break and indentation).
std::string IecCommentText(std::string_view text);

struct IecMember {
    std::string name;
    IecTypeRef type;
    std::string description;  // UTF-8
    bool valid = true;        // false: its type could not be read; the member is not delivered
};

struct IecDerivedType {
    enum Kind { alias, enumeration, structure } kind = alias;
    std::string name;
    IecTypeRef base;                 // alias: the type it stands for (array, subrange, other name)
    std::vector<IecMember> members;  // structure (and function block): in declaration order
};

// The derived types of one file. Names compare without regard to case; the first declaration of a
// name counts (files that repeat a type list name the same types again).
class IecTypes {
public:
    void Add(IecDerivedType type);
    bool Contains(std::string_view name) const;

    // What a reference stands for once aliases are followed: an elementary or structure name that
    // the catalog knows (kEnumTypeName for an enumeration), with the dimensions of every array on the
    // way, outermost first. A name with a library prefix ("Standard.TON", "Tc2_System.T_Arg") that
    // the file does not declare is looked up without it.
    IecTypeRef Resolve(const IecTypeRef& type) const;

    // The catalog over the IEC built-in types, with the file's structures and their resolved members.
    TypeCatalog Catalog() const;

private:
    const IecDerivedType* Find(std::string_view name) const;

    std::unordered_map<std::string, IecDerivedType> types_;  // by upper-case name
    TypeCatalog builtIns_{TypeDialect::iec};
};

}  // namespace labelservice
