#pragma once

// Which tags the browser shows for a requested data type (the ZozUdez2DataType of OpenTagDialog).

#include <set>

namespace devodi2 {

// A bit: BOOL and INT (an INT then takes a bit number); the words: INT; the double words and float:
// DINT and REAL; a string: STRING and INT; any other value: nothing.
std::set<int> AcceptedTypeCodes(int dataType);

}  // namespace devodi2
