#pragma once

// A message from the library as the log shows it to people, in the session's language: what happened
// ("The Tag Manager changed the tag lists"), not the message's numbers.

#include <QString>

#include "apps/taghost/hostmessagelog.h"

namespace taghost {

QString MessageLogLine(const ReceivedMessage& message);

}  // namespace taghost
