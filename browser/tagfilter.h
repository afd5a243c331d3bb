#pragma once

// Which tags the browser shows for a requested data type (the ZozUdez2DataType of OpenTagDialog).

#include <set>

namespace devodi2 {

// 1: BOOL and INT (an INT then takes a bit number); 2-4: INT; 5-8: DINT and REAL; 9: STRING and INT;
// any other value: nothing.
std::set<int> AcceptedTypeCodes(int dataType);

}  // namespace devodi2
