#pragma once

// The keyed assignment of the project package: "TagList2.<key>.<Field>" and "TagList.<key>.<Field>"
// set one field of one tag-list entry from its value text. Values only ever set fields; nothing in a
// value is run, expanded or looked up.
//
// Value texts:
//   PlcID, Channel  decimal 32-bit signed integer
//   Name            backslash escapes (\\ \n \r \t \xHH) resolved first, then decoded from UTF-8
//   CSVFilePath     decoded from UTF-8, taken literally
//   Segment         "a.b", "a.b.c", "a.b-d" or "a.b.c-d": a, b, c signed 16-bit, d unsigned 32-bit;
//                   a part left out is 0

#include <optional>
#include <string>
#include <string_view>

#include "status.h"
#include "vxcore.h"

namespace vxcore {

inline constexpr std::string_view kTagList2Key = "TagList2";
inline constexpr std::string_view kTagListKey = "TagList";

// Sets one field of an entry; a failure changes nothing. A field key the entry does not know fails with
// "unknown assignable field: " and the key.
VXCORE_API Status AssignField(VxPackage::taglist_t& entry, std::string_view field, std::string_view value);
VXCORE_API Status AssignField(VxPackage::taglist2_t& entry, std::string_view field, std::string_view value);

// Sets a field addressed by the whole key, creating the entry with its initial values when its key
// is not yet present.
VXCORE_API Status AssignPackageField(VxPackage& package, std::string_view key, std::string_view value);

// The value texts as the writer produces them; reading them back gives the same field.
VXCORE_API std::string FormatSegmentValue(const RouteAddress& route);
VXCORE_API std::optional<RouteAddress> ParseSegmentValue(std::string_view text);

}  // namespace vxcore
