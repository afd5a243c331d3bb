/*
 * Maps the import dialog's check results to a single hint message number. It takes the path, then
 * the sniff, the empty name and the segment, and last the cut name, returning 0 when nothing
 * applies. Each helper turns one verdict enum into a message number. The accepted verdict gives 0
 * there, so the caller moves on to the next check.
 */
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
    msg_hint_not_export_image = 97030,
    msg_hint_not_export_document = 97031,
    msg_hint_not_export_workbook = 97032,
    msg_hint_not_export_archive = 97033,
    msg_hint_not_export_program = 97034,
    msg_hint_not_export_binary = 97035,
    msg_hint_not_export_xml = 97036,
    msg_hint_not_export_text = 97037,
    msg_hint_name_cut = 97038,
};

// sniff_maybe_export gives 0, so only a file that its first bytes rule out raises a hint.
int SniffHint(const labelservice::ExportSniff& sniff) {
    using labelservice::SniffVerdict;
    switch (sniff.verdict) {
        case SniffVerdict::sniff_image:
            return msg_hint_not_export_image;
        case SniffVerdict::sniff_document:
            return msg_hint_not_export_document;
        case SniffVerdict::sniff_workbook:
            return msg_hint_not_export_workbook;
        case SniffVerdict::sniff_archive:
            return msg_hint_not_export_archive;
        case SniffVerdict::sniff_program:
            return msg_hint_not_export_program;
        case SniffVerdict::sniff_binary:
            return msg_hint_not_export_binary;
        case SniffVerdict::sniff_other_xml:
            return msg_hint_not_export_xml;
        case SniffVerdict::sniff_not_csv:
            return msg_hint_not_export_text;
        case SniffVerdict::sniff_maybe_export:
            break;
    }
    return 0;
}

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

int ImportHintMessage(const ImportOkCheck& ok, SegmentVerdict segment, const labelservice::ExportSniff& sniff,
                      bool nameCut) {
    // The path comes first: with path_empty and an empty name, the path message is the one
    // returned.
    if (const int path = PathHint(ok.path); path != 0) return path;
    // The sniff is ranked after the path because the dialog only sniffs an accepted path.
    if (const int notExport = SniffHint(sniff); notExport != 0) return notExport;
    // An empty name comes before the segment, so with a good file and a blank name a segment
    // problem waits.
    if (ok.nameEmpty) return msg_hint_name_empty;
    if (const int segmentHint = SegmentHint(segment); segmentHint != 0) return segmentHint;
    // With path_accepted, a sniff of sniff_maybe_export, a name and segment_accepted, nameCut
    // alone decides between msg_hint_name_cut and 0.
    return nameCut ? msg_hint_name_cut : 0;
}

}  // namespace devodi2
