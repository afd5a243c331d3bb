#pragma once

// What the tag browser's empty grid says: why no tag row is shown (no list chosen yet, a list that
// could not be read, a list whose tags are none of the requested types), in the session's language.

#include <QString>

#include <cstdint>
#include <set>

namespace devodi2 {

// No list is chosen in the tree; treeEmpty when the channel has none.
QString NoListChosenText(bool treeEmpty);
// A list shown without a single row: the reason, read through the exported queries.
QString EmptyListText(std::uint32_t listIndex, const std::set<int>& acceptedTypes);
// A list whose rows could not be made (the failure itself is told in a message box).
QString ListNotShownText();

}  // namespace devodi2
