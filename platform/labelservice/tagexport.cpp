#include "tagexport.h"

namespace labelservice {

ExportFormat DetectFormat(std::wstring_view, std::string_view) { return ExportFormat::csv; }

ReadResult ReadTagExport(std::string_view, ExportFormat, const ReadOptions&) {
    ReadResult result;
    result.error = "no reader for this file yet";
    return result;
}

}  // namespace labelservice
