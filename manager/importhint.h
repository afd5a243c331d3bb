#pragma once

#include "manager/csvimportrules.h"

namespace devodi2 {

// The hint line of the import dialog, from the same checks as its OK button and its OK command:
// the message that names the first entry keeping OK disabled (the source file first, since
// choosing it also proposes the name), else the segment or channel that OK would refuse, and says
// what to do. 0 when nothing stands in the way.
int ImportHintMessage(const ImportOkCheck& ok, SegmentVerdict segment);

}  // namespace devodi2
