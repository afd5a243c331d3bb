#pragma once

#include <QString>

#include "registry/taglistinfo.h"

namespace devodi2 {

// A message that names a tag list, as a question or a refusal about it shows it under its own
// text: the message's %1 is the list's name, %2 its channel, %3 its segment as the tag manager
// shows it.
QString TagListLine(int messageNumber, const TagListInfo& list);

}  // namespace devodi2
