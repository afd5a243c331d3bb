#pragma once

// Whether a file can be a tag export at all, told from its first bytes before any reader runs: a
// picture, a document, an archive or a program renamed .CSV (or chosen by mistake) is named as what
// it is, instead of failing deep inside a reader with a line number. The import dialog's hint, the
// reference host's drop and the label service (so tagctl's import and every update) ask this one
// rule.

#include <string>
#include <string_view>

#include "labelservice.h"

namespace labelservice {

enum class SniffVerdict {
    sniff_maybe_export,  // text that a reader may take: the reader decides
    sniff_image,         // a picture (PNG, JPEG, GIF, BMP, TIFF, ICO)
    sniff_document,      // a PDF document
    sniff_workbook,      // an Excel workbook (.xlsx or .xls) rather than a CSV saved from it
    sniff_archive,       // a ZIP, gzip, 7-Zip or RAR archive
    sniff_program,       // a program or library (ELF, Windows executable)
    sniff_binary,        // other binary data (a zero byte where text has none)
    sniff_other_xml,     // XML whose root element is none of the tag exports'
    sniff_not_csv,       // lines of text read as CSV: the first no row of fields, and no Logix row
};

struct ExportSniff {
    SniffVerdict verdict = SniffVerdict::sniff_maybe_export;
    // For people: what the file is ("a PNG image", "XML with the root element <html>"); empty for
    // sniff_maybe_export.
    std::string what;

    bool MaybeExport() const { return verdict == SniffVerdict::sniff_maybe_export; }
};

// How many bytes of a file's start the rule looks at.
inline constexpr std::size_t kSniffBytes = 4096;

// The verdict on a file's first bytes (kSniffBytes of them, or the whole file when shorter); the file
// name's extension tells, as it does for the readers, whether text is read as CSV.
LABELSERVICE_API ExportSniff SniffTagExport(std::wstring_view fileName, std::string_view firstBytes);

// The verdict on the file at path; sniff_maybe_export when it cannot be read (the reader then says
// why). Only a regular file is read, opened without blocking.
LABELSERVICE_API ExportSniff SniffTagExportFile(const std::wstring& path);

// One line for people: "not a tag export (L5X XML, L5K or CSV text): it is a PNG image"; empty for
// sniff_maybe_export.
LABELSERVICE_API std::string DescribeSniff(const ExportSniff& sniff);

}  // namespace labelservice
