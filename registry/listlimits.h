#pragma once

// How many lists a project holds and how long a list's name may be: the tag manager's and the import
// dialog's limits, which a host that adds lists of its own keeps too. Constants only, so a host that
// reaches the library through its exports alone may include this.

#include <cstddef>

namespace devodi2 {

constexpr std::size_t kMaxTagLists = 128;
constexpr int kMaxListNameLength = 32;

}  // namespace devodi2
