#pragma once

// What the status bar says when a list's source turns to another state: what is true now and what
// helps (F5 mends a changed file, not a missing one), as a catalog message with %1 for the list.

#include "apps/hostsession/liststate.h"

namespace taghost {

int SourceStateAdvice(hostsession::SourceState state);

// The state's word in the session's language, as a catalog message; in English it is the word tagctl
// prints (hostsession::SourceStateWord).
int SourceStateWordMessage(hostsession::SourceState state);

}  // namespace taghost
