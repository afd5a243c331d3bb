// Whether a file can be a tag export, told from its first bytes: what people pick by mistake is named,
// and no real export is ever refused.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "platform/labelservice/exportsniff.h"
#include "support/testsupport.h"

namespace {

using labelservice::SniffVerdict;
using ::testing::HasSubstr;

struct SniffCase {
    const char* what;
    const wchar_t* fileName;
    std::string bytes;
    SniffVerdict verdict;
    const char* said;  // part of what DescribeSniff says; "" for a possible export
};

// Builds a string of exactly size bytes, so embedded zero bytes survive. A literal passed as const
// char* alone would end at its first zero; for example, Bytes("TYPE,SCOPE\n\0\1\2", 14) keeps all
// 14 bytes.
std::string Bytes(const char* text, std::size_t size) {
    return {text, size};
}

// The column header of a tag CSV. It is used by rows that must pass, and by the tests below that
// place it after the window the sniffer looks at.
const std::string kCsvHeader = "TYPE,SCOPE,NAME,DESCRIPTION,DATATYPE,SPECIFIER,ATTRIBUTES\n";

// Every row is checked for its verdict and for its description. In the zero-byte row,
// "TYPE,SCOPE\n" is 11 bytes, so the zero sits at index 11, which the description must report as
// byte 12.
const SniffCase kCases[] = {
    {"PNG renamed .CSV", L"Tags.CSV", Bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), SniffVerdict::sniff_image,
     "it is a PNG image"},
    {"JPEG", L"photo.l5x", Bytes("\xff\xd8\xff\xe0\0\x10JFIF", 10), SniffVerdict::sniff_image, "JPEG"},
    {"GIF", L"a.csv", "GIF89a\x01\x02", SniffVerdict::sniff_image, "GIF"},
    {"bitmap", L"a.csv", Bytes("BM\x36\x10\0\0\0\0\0\0\x36\0", 12), SniffVerdict::sniff_image, "BMP"},
    {"PDF", L"manual.csv", "%PDF-1.7\n%\xe2\xe3\n", SniffVerdict::sniff_document, "a PDF document"},
    {"xlsx", L"Tags.csv", Bytes("PK\x03\x04\x14\0\x06\0\x08\0\0\0!\0[Content_Types].xml", 33),
     SniffVerdict::sniff_workbook, ".xlsx"},
    {"xls", L"Tags.csv", Bytes("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1\0\0", 10), SniffVerdict::sniff_workbook,
     ".xls"},
    {"zip", L"export.L5X", Bytes("PK\x03\x04\x14\0\0\0\x08\0project.L5X", 21), SniffVerdict::sniff_archive,
     "a ZIP archive"},
    {"gzip", L"export.L5X", Bytes("\x1f\x8b\x08\0\0\0\0\0", 8), SniffVerdict::sniff_archive, "gzip"},
    {"ELF", L"noise.L5X",
     Bytes("\x7f"
           "ELF\x02\x01\x01\0\0\0",
           10),
     SniffVerdict::sniff_program, "ELF"},
    {"Windows program", L"setup.csv",
     Bytes("MZ\x90\0\x03\0\0\0\x04\0\0\0\xff\xff\0\0", 16) + std::string(60, 'x'),
     SniffVerdict::sniff_program, "Windows program"},
    {"zero byte in text", L"a.csv", Bytes("TYPE,SCOPE\n\0\1\2", 14), SniffVerdict::sniff_binary,
     "a zero byte at byte 12"},
    {"HTML saved as .L5X", L"page.L5X", "<!-- saved --><html><body>", SniffVerdict::sniff_other_xml,
     "<html>"},
    {"other XML", L"config.xml", "<?xml version=\"1.0\"?>\n<configuration/>", SniffVerdict::sniff_other_xml,
     "root element <configuration>"},
    {"prose renamed .CSV", L"notes.CSV", "Remember to buy milk.\nAnd \"bread\", \"eggs.\n",
     SniffVerdict::sniff_not_csv, "not a Logix tag export"},
    {"prose .txt", L"notes.txt", "Remember to buy milk.\nAnd eggs.\n", SniffVerdict::sniff_not_csv,
     "remark, TYPE or TAG"},
    {"a single line says too little", L"notes.csv", "Remember to buy milk.\n",
     SniffVerdict::sniff_maybe_export, ""},
    {"a single character", L"existing.csv", "x", SniffVerdict::sniff_maybe_export, ""},
    {"prose after a blank line", L"notes.csv", "\n\nDear all.\nThe list, as promised:\n",
     SniffVerdict::sniff_not_csv, "comma-separated"},
    // What a reader decides on.
    {"Logix CSV", L"Tags.CSV", "remark,\"CSV-Import-Export\"\n0.3\n" + kCsvHeader,
     SniffVerdict::sniff_maybe_export, ""},
    {"CSV header first", L"Tags.csv", kCsvHeader + "TAG,,A,\"\",\"DINT\",\"\",\"()\"\n",
     SniffVerdict::sniff_maybe_export, ""},
    {"quoted remark, BOM", L"Tags.csv", "\xEF\xBB\xBF\"remark\",\"x\"\n", SniffVerdict::sniff_maybe_export,
     ""},
    {"lower-case rows", L"Tags.csv", "tag,,A,,DINT\n", SniffVerdict::sniff_maybe_export, ""},
    {"rows of another CSV layout", L"Tags.csv", "Name,Data Type\nLevel,DINT\n",
     SniffVerdict::sniff_maybe_export, ""},
    {"semicolons", L"Tags.csv", "Name;Type\n", SniffVerdict::sniff_maybe_export, ""},
    {"one line cut short", L"Tags.csv", "Remember", SniffVerdict::sniff_maybe_export, ""},
    {"empty", L"empty.csv", "", SniffVerdict::sniff_maybe_export, ""},
    {"L5X", L"a.L5X", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<RSLogix5000Content>",
     SniffVerdict::sniff_maybe_export, ""},
    {"L5X cut before its root", L"a.L5X", "<?xml version=\"1.0\"?><!-- a long comment",
     SniffVerdict::sniff_maybe_export, ""},
    {"PLCopen", L"p.xml", "<?xml version=\"1.0\"?><project xmlns=\"http://www.plcopen.org/xml/tc6_0200\">",
     SniffVerdict::sniff_maybe_export, ""},
    {"TwinCAT", L"p.tpy", "<?xml version=\"1.0\"?>\n<PlcProjectInfo>", SniffVerdict::sniff_maybe_export, ""},
    {"L5K", L"a.L5K", "(*********************************************\n\n  IE_VER := 2.21;",
     SniffVerdict::sniff_maybe_export, ""},
    {"UTF-16 text", L"Tags.csv", Bytes("\xff\xfer\0e\0m\0", 8), SniffVerdict::sniff_maybe_export, ""},
};

// Sniffs each row by name and bytes and prints sniff.what on a wrong verdict. It then checks the
// description against the row's expected fragment.
TEST(ExportSniff, NamesWhatIsNotATagExport) {
    for (const SniffCase& c : kCases) {
        const labelservice::ExportSniff sniff = labelservice::SniffTagExport(c.fileName, c.bytes);
        EXPECT_EQ(sniff.verdict, c.verdict) << c.what << ": " << sniff.what;
        const std::string said = labelservice::DescribeSniff(sniff);
        // A row with an empty fragment expects a possible export, whose description must then be
        // empty as well.
        if (*c.said == '\0') {
            EXPECT_EQ(said, "") << c.what;
        } else {
            EXPECT_THAT(said, HasSubstr(c.said)) << c.what;
            // A description with a fragment must also stay on one line; any newline in it fails
            // the row.
            EXPECT_EQ(said.find('\n'), std::string::npos) << c.what;
        }
    }
}

// Only the first bytes count: prose after a Logix header further down, or past them, is the reader's.
TEST(ExportSniff, LooksAtTheFirstBytesOnly) {
    const std::string remarks = "remark,\"x\"\n";
    // This run has no newline and is 100 bytes longer than kSniffBytes, so the whole window is one
    // unfinished line.
    const std::string longPreamble(labelservice::kSniffBytes + 100, 'x');
    // Remarks, then 10000 bytes with no newline: the window ends inside that line, so the line is
    // not judged and the result may still be an export.
    EXPECT_TRUE(labelservice::SniffTagExport(L"a.csv", remarks + std::string(10000, 'y')).MaybeExport());
    // A line longer than the bytes looked at is never judged.
    EXPECT_TRUE(labelservice::SniffTagExport(L"a.csv", longPreamble + "\n" + kCsvHeader).MaybeExport());
    // A zero byte past them is the reader's to find.
    EXPECT_TRUE(
        labelservice::SniffTagExport(L"a.csv", remarks + longPreamble + std::string(1, '\0')).MaybeExport());
}

// Writes files into a temporary directory and sniffs them by path. This covers the file reading
// around SniffTagExport.
TEST(ExportSniff, ReadsOnlyTheStartOfRegularFiles) {
    testsupport::TempDir dir;
    // The same image bytes as the first table row, now read from disk, must give the same image
    // verdict.
    const auto png = dir.Write("Tags.CSV", Bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    EXPECT_EQ(labelservice::SniffTagExportFile(png.wstring()).verdict, SniffVerdict::sniff_image);
    // A long export whose first 4 KB are remarks: the file goes on, so the cut line is not judged.
    std::string remarks;
    while (remarks.size() < labelservice::kSniffBytes) remarks += "remark,\"x\"\n";
    // The loop adds remarks until they reach at least kSniffBytes, so the header lies at or past
    // the window's end. The file continuing past the window is what keeps the last line unjudged.
    const auto csv = dir.Write("Long.csv", remarks + kCsvHeader);
    EXPECT_TRUE(labelservice::SniffTagExportFile(csv.wstring()).MaybeExport());
    // What cannot be read is left to the reader, which says why; a pipe does not block.
    const auto fifo = dir.Path() / "pipe.csv";
    // mkfifo returns 0 on success; without the pipe, the loop below could not check it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A pipe, a missing path and the directory itself each cannot be sniffed, and each must come
    // back as a possible export.
    for (const auto& path : {fifo, dir.Path() / "missing.csv", dir.Path()}) {
        EXPECT_TRUE(labelservice::SniffTagExportFile(path.wstring()).MaybeExport()) << path;
    }
}

// Every real export of the corpus may be one.
TEST(ExportSniff, NoRealExportIsRefused) {
    // RealworldDir may be empty or point at nothing; the test then skips rather than fails.
    const std::filesystem::path corpus = testsupport::RealworldDir();
    if (corpus.empty() || !std::filesystem::exists(corpus)) GTEST_SKIP() << "the real-world corpus is absent";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        // SOURCES.md sits in the corpus but is not an export, so it is skipped like any
        // non-regular entry.
        if (!entry.is_regular_file() || entry.path().filename() == "SOURCES.md") continue;
        const labelservice::ExportSniff sniff = labelservice::SniffTagExportFile(entry.path().wstring());
        EXPECT_TRUE(sniff.MaybeExport()) << entry.path() << ": " << sniff.what;
        ++files;
    }
    // At least 11 files must have been sniffed, so a nearly empty corpus cannot pass unnoticed.
    EXPECT_GT(files, 10);
}

}  // namespace
