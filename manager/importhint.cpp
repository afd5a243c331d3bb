#include "manager/importhint.h"

namespace devodi2 {
namespace {

enum Message {
    msg_hint_path_empty = 97011,
    msg_hint_path_relative = 97012,
    msg_hint_path_missing = 97013,
    msg_hint_path_folder = 97014,
    msg_hint_name_empty = 97015,
    msg_hint_segment_empty = 97016,
    msg_hint_channel_no_plc = 97017,
    msg_hint_segment_no_route = 97018,
    msg_hint_segment_not_a_route = 97019,
    msg_hint_segment_gateway = 97020,
};

int PathHint(SourcePathVerdict path) {
    switch (path) {
        case SourcePathVerdict::path_empty:
            return msg_hint_path_empty;
        case SourcePathVerdict::path_relative:
            return msg_hint_path_relative;
        case SourcePathVerdict::path_missing:
            return msg_hint_path_missing;
        case SourcePathVerdict::path_folder:
            return msg_hint_path_folder;
        case SourcePathVerdict::path_accepted:
            break;
    }
    return 0;
}

int SegmentHint(SegmentVerdict segment) {
    switch (segment) {
        case SegmentVerdict::segment_empty:
            return msg_hint_segment_empty;
        case SegmentVerdict::segment_no_plc:
            return msg_hint_channel_no_plc;
        case SegmentVerdict::segment_no_route:
            return msg_hint_segment_no_route;
        case SegmentVerdict::segment_not_a_route:
            return msg_hint_segment_not_a_route;
        case SegmentVerdict::segment_gateway_refused:
            return msg_hint_segment_gateway;
        case SegmentVerdict::segment_accepted:
            break;
    }
    return 0;
}

}  // namespace

int ImportHintMessage(const ImportOkCheck& ok, SegmentVerdict segment) {
    if (const int path = PathHint(ok.path); path != 0) return path;
    if (ok.nameEmpty) return msg_hint_name_empty;
    return SegmentHint(segment);
}

}  // namespace devodi2
