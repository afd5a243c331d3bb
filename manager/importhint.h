#pragma once

#include "manager/csvimportrules.h"
#include "platform/labelservice/exportsniff.h"

namespace devodi2 {

// The hint line of the import dialog, from the same checks as its OK button and its OK command:
// the message that names the first entry keeping OK disabled (the source file first, since
// choosing it also proposes the name), else the segment or channel that OK would refuse, and says
// what to do. A file that its first bytes show is no tag export (sniff) is named at once, after the
// path's own checks. When nothing stands in the way, a name cut from a longer file name (nameCut) is
// said; else 0.
int ImportHintMessage(const ImportOkCheck& ok, SegmentVerdict segment,
                      const labelservice::ExportSniff& sniff = {}, bool nameCut = false);

}  // namespace devodi2
