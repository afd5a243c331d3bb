#include "platform/labelservice/exportsniff.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/fileapi/fileapi.h"
#include "platform/labelservice/readers.h"
#include "platform/labelservice/text_decoding.h"

namespace labelservice {
namespace {

struct Signature {
    std::string_view magic;
    SniffVerdict verdict;
    const char* what;
};

// File types people pick by mistake, by the bytes they start with. None of them starts like text.
constexpr std::array kSignatures{
    Signature{"\x89PNG\r\n\x1a\n", SniffVerdict::sniff_image, "a PNG image"},
    Signature{"\xff\xd8\xff", SniffVerdict::sniff_image, "a JPEG image"},
    Signature{"GIF87a", SniffVerdict::sniff_image, "a GIF image"},
    Signature{"GIF89a", SniffVerdict::sniff_image, "a GIF image"},
    Signature{std::string_view("II*\0", 4), SniffVerdict::sniff_image, "a TIFF image"},
    Signature{std::string_view("MM\0*", 4), SniffVerdict::sniff_image, "a TIFF image"},
    Signature{std::string_view("\0\0\1\0", 4), SniffVerdict::sniff_image, "an icon"},
    Signature{"%PDF-", SniffVerdict::sniff_document, "a PDF document"},
    Signature{"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", SniffVerdict::sniff_workbook,
              "an Excel workbook (.xls) or another Office file"},
    Signature{"PK\x03\x04", SniffVerdict::sniff_archive, "a ZIP archive"},
    Signature{"PK\x05\x06", SniffVerdict::sniff_archive, "a ZIP archive"},
    Signature{"\x1f\x8b", SniffVerdict::sniff_archive, "a gzip archive"},
    Signature{"7z\xbc\xaf\x27\x1c", SniffVerdict::sniff_archive, "a 7-Zip archive"},
    Signature{"Rar!\x1a\x07", SniffVerdict::sniff_archive, "a RAR archive"},
    Signature{"\x7f"
              "ELF",
              SniffVerdict::sniff_program, "a program or library (ELF)"},
};

// A Windows bitmap: "BM", the file size, then four reserved zero bytes.
bool IsBitmap(std::string_view bytes) {
    return bytes.size() >= 10 && bytes.starts_with("BM") &&
           bytes.substr(6, 4) == std::string_view("\0\0\0\0", 4);
}

// A Windows program: "MZ" and, at 0x3C, the offset of its "PE" header.
bool IsWindowsProgram(std::string_view bytes) {
    return bytes.starts_with("MZ") && bytes.size() >= 0x40 && bytes.find('\0') != std::string_view::npos;
}

// An Office Open XML file is a ZIP archive whose first entry names its parts.
bool IsOfficeOpenXml(std::string_view bytes) {
    return bytes.find("[Content_Types].xml") != std::string_view::npos ||
           bytes.find("xl/") != std::string_view::npos;
}

// UTF-16 text (with its byte order mark, or XML that starts with '<' in UTF-16) holds zero bytes and
// is not looked into: the readers decide on it.
bool IsUtf16Text(std::string_view bytes) {
    return bytes.starts_with("\xff\xfe") || bytes.starts_with("\xfe\xff") ||
           bytes.starts_with(std::string_view("<\0", 2)) || bytes.starts_with(std::string_view("\0<", 2));
}

bool IsTagExportRoot(std::string_view root) {
    const auto colon = root.rfind(':');
    const std::string_view local = colon == std::string_view::npos ? root : root.substr(colon + 1);
    return root == "RSLogix5000Content" || local == "project" || root == "PlcProjectInfo";
}

// The row kinds of a Logix CSV export, one of which starts its first lines (remarks, the TYPE header).
bool IsLogixCsvRow(std::string_view line) {
    line = SkipLeadingSpace(line);
    if (line.starts_with('"')) line.remove_prefix(1);
    std::string kind;
    for (const char c : line.substr(0, std::min(line.find_first_of(",\"\r"), std::size_t{9}))) {
        kind.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    return kind == "REMARK" || kind == "TYPE" || kind == "TAG" || kind == "ALIAS" || kind == "COMMENT" ||
           kind == "RCOMMENT";
}

// Text that the CSV reader may take: a Logix row in its first lines, or a first line of separated
// fields (other layouts are the reader's to judge), or too little to tell (one line). Only whole
// lines are looked at (the last one too when the bytes are the whole file).
bool LooksLikeCsv(std::string_view text, bool wholeFile) {
    bool firstLineHasFields = true;
    int lines = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        if (end == std::string_view::npos && !wholeFile) break;
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (SkipLeadingSpace(line).empty()) continue;
        if (IsLogixCsvRow(line)) return true;
        if (lines++ == 0) firstLineHasFields = line.find_first_of(",;\t") != std::string_view::npos;
    }
    return lines < 2 || firstLineHasFields;
}

}  // namespace

ExportSniff SniffTagExport(std::wstring_view fileName, std::string_view firstBytes) {
    const std::string_view bytes = firstBytes.substr(0, kSniffBytes);
    for (const Signature& signature : kSignatures) {
        if (!bytes.starts_with(signature.magic)) continue;
        if (signature.verdict == SniffVerdict::sniff_archive && signature.magic.starts_with("PK") &&
            IsOfficeOpenXml(bytes)) {
            return {SniffVerdict::sniff_workbook, "an Excel workbook (.xlsx) or another Office file"};
        }
        return {signature.verdict, signature.what};
    }
    if (IsBitmap(bytes)) return {SniffVerdict::sniff_image, "a bitmap image (BMP)"};
    if (IsWindowsProgram(bytes)) return {SniffVerdict::sniff_program, "a Windows program or library"};
    if (IsUtf16Text(bytes)) return {};
    if (const auto zero = bytes.find('\0'); zero != std::string_view::npos) {
        return {SniffVerdict::sniff_binary,
                "binary data, not text (a zero byte at byte " + std::to_string(zero + 1) + ")"};
    }
    const std::string_view start = SkipLeadingSpace(StripUtf8Bom(bytes));
    if (start.starts_with("<")) {
        const std::string_view root = RootElementName(start);
        if (!root.empty() && !IsTagExportRoot(root)) {
            return {SniffVerdict::sniff_other_xml, "XML with the root element <" + std::string(root) + ">"};
        }
    }
    if (DetectFormat(fileName, bytes) == ExportFormat::csv &&
        !LooksLikeCsv(StripUtf8Bom(bytes), firstBytes.size() <= kSniffBytes)) {
        return {SniffVerdict::sniff_not_csv,
                "text whose first line is no row of comma-separated fields, with no remark, TYPE or TAG "
                "row of a Logix CSV export after it"};
    }
    return {};
}

ExportSniff SniffTagExportFile(const std::wstring& path) {
    const int fd = ::open(fileapi::NativePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    std::string bytes;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        bytes.resize(kSniffBytes + 1);  // one more tells that the file goes on
        std::size_t filled = 0;
        while (filled < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            filled += static_cast<std::size_t>(n);
        }
        bytes.resize(filled);
    }
    ::close(fd);
    return SniffTagExport(fileapi::FileName(path), bytes);
}

std::string DescribeSniff(const ExportSniff& sniff) {
    if (sniff.MaybeExport()) return {};
    if (sniff.verdict == SniffVerdict::sniff_not_csv) return "not a Logix tag export: it is " + sniff.what;
    return "not a tag export (L5X XML, L5K or CSV text): it is " + sniff.what;
}

}  // namespace labelservice
