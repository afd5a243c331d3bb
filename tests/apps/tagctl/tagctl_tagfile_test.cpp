// tagctl pack and dump through the real program.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "support/testsupport.h"
#include "tagfile/tagdatafile.h"
#include "tagfile/tagdatatestdata.h"

namespace {

using nlohmann::json;
using testing::HasSubstr;
using testing::StartsWith;
using testsupport::ReadFile;
using testsupport::RunProgram;
using testsupport::TempDir;

// The table that pack reads and dump --json must give back unchanged. It holds two lists: one with
// two tags, one with no tags, an empty segment and a source time of 0. The tags cover a
// two-dimension array, a comment with a line break, and a name with non-ASCII letters and a
// character outside the Basic Multilingual Plane.
const char* const kTableJson = R"({
  "lists": [
    {"name": "Line 1", "sourcePath": "/plc/line1.L5X", "channel": 1, "segment": "2-5",
     "sourceTime": 131415926535897932,
     "tags": [
       {"name": "Motor", "dataType": 151, "dimensions": [10, 2], "comment": "main drive\nsecond line"},
       {"name": "Größe_😀", "dataType": 34, "dimensions": [], "comment": ""}
     ]},
    {"name": "Empty", "sourcePath": "/plc/empty.csv", "channel": 4, "segment": "", "sourceTime": 0, "tags": []}
  ]
})";

// Round trip through the program: pack writes the data file, and dump --json turns it back into
// JSON. The two JSON texts are compared after parsing, so spacing and key order do not count.
TEST(TagctlTagFile, PackThenDumpJsonRoundTrips) {
    TempDir dir;
    const auto in = dir.Write("table.json", kTableJson);
    const auto out = dir.Path() / "tags.dat";
    // RunProgram runs the built tagctl with these arguments and returns its exit code, stdout and
    // stderr. The ASSERT stops the test here so the steps below never read a file that pack did
    // not write.
    const auto pack = RunProgram("tagctl", {"pack", in.string(), out.string()});
    ASSERT_EQ(pack.exitCode, 0) << pack.err;
    EXPECT_EQ(pack.err, "");
    // The expected header is built as a four-character std::string so that its trailing zero byte
    // is compared; a plain char literal would end at that zero.
    EXPECT_EQ(ReadFile(out).substr(0, 4), std::string("TM\x03\x00", 4));

    const auto dump = RunProgram("tagctl", {"dump", "--json", out.string()});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    // Equality of the parsed values covers every field, including the 18-digit source time, the
    // empty dimensions array and the exact comment text with its line break.
    EXPECT_EQ(json::parse(dump.out), json::parse(kTableJson));
}

// Texts with surrogate pairs, lone high and lone low units in every text field: the file the library
// writes comes back byte for byte from dump --json and pack, and the lone units travel as escapes.
TEST(TagctlTagFile, DumpJsonThenPackGivesTheFileBackWithLoneSurrogates) {
    using tagfiletest::List;
    using tagfiletest::Tag;
    // A high and a low UTF-16 surrogate unit. Together they form one pair; each used alone, or in
    // the wrong order, is a lone unit that no UTF-8 text can hold.
    const wchar_t high = 0xD83D;
    const wchar_t low = 0xDE00;
    const std::wstring loneHigh = std::wstring(L"hi") + high + L"x";
    const std::wstring loneLow = std::wstring(L"lo") + low;
    // The low unit comes before the high one, so neither pairs with the other and both stay lone.
    const std::wstring reversed = std::wstring{low, high};
    // A lone unit is placed in every text field: list name, source path, segment, tag name and
    // comment. One tag name is a real pair, and one name mixes a line break with quotes.
    const devodi2::TagListInfoTable table = tagfiletest::Table({
        List(loneHigh, 1, L"/plc/" + loneLow + L".csv", L"2-5", 131415926535897932,
             {Tag(L"Pair_\U0001F600", 151, {10, 2}, loneLow), Tag(loneHigh, 34, {}, reversed),
              Tag(reversed + L"\n\"q\"", 512, {3}, std::wstring(1, high))}),
        List(loneLow, 2, L"/plc/b.L5X", reversed, 0, {Tag(L"Plain", 152)}),
    });
    TempDir dir;
    const auto original = dir.Path() / "original.dat";
    // The library writes the reference file directly, so the last check compares tagctl's pack
    // against the library's own bytes rather than against another run of pack.
    ASSERT_EQ(devodi2::WriteTagDataFile(original.wstring(), table).status, devodi2::write_ok);

    const auto dump = RunProgram("tagctl", {"dump", "--json", original.string()});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_THAT(dump.out, HasSubstr("\"hi\\ud83dx\""));
    EXPECT_THAT(dump.out, HasSubstr("\"\\ude00\\ud83d\""));
    // A real pair becomes its four UTF-8 bytes, not two escapes.
    EXPECT_THAT(dump.out, HasSubstr("Pair_\xF0\x9F\x98\x80"));
    // The UTF-8 bytes of U+FFFD must not appear anywhere: a replaced unit would be lost, and the
    // byte comparison below would then fail.
    EXPECT_EQ(dump.out.find("\xEF\xBF\xBD"), std::string::npos) << "no replacement character";

    const auto dumped = dir.Write("table.json", dump.out);
    const auto packed = dir.Path() / "packed.dat";
    const auto pack = RunProgram("tagctl", {"pack", dumped.string(), packed.string()});
    ASSERT_EQ(pack.exitCode, 0) << pack.err;
    // Byte equality shows that pack turned every escape back into the same lone unit and wrote
    // each field exactly as the library does.
    EXPECT_EQ(ReadFile(packed), ReadFile(original));
}

// Without --json, dump prints a summary for people. It gives list and tag counts, the type name in
// place of the type number, dimensions in the "[10,2]" form, and comment breaks as spaces. It also
// shows the source time in UTC and "no tags" for an empty list.
TEST(TagctlTagFile, DumpWithoutJsonIsASummaryForPeople) {
    TempDir dir;
    const auto in = dir.Write("table.json", kTableJson);
    const auto out = dir.Path() / "tags.dat";
    ASSERT_EQ(RunProgram("tagctl", {"pack", in.string(), out.string()}).exitCode, 0);
    const auto dump = RunProgram("tagctl", {"dump", out.string()});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_THAT(dump.out, HasSubstr("2 tag lists, 2 tags"));
    EXPECT_THAT(dump.out, HasSubstr("Motor"));
    // Type 151 of the Motor tag shows as DINT; the controls test below shows the same name for the
    // same number.
    EXPECT_THAT(dump.out, HasSubstr("DINT"));
    EXPECT_THAT(dump.out, HasSubstr("[10,2]"));
    // The comment "main drive\nsecond line" is printed on one line, with its break turned into a
    // space.
    EXPECT_THAT(dump.out, HasSubstr("main drive second line"));
    EXPECT_THAT(dump.out, HasSubstr("loaded  2017-06-10 18:24:13 UTC"));  // the source time
    EXPECT_THAT(dump.out, HasSubstr("no tags"));
}

// A tag data file may come from anyone: its names, paths and comments reach the summary with every
// control escaped, lone surrogates as their codes, so the summary is plain valid UTF-8.
TEST(TagctlTagFile, DumpWithoutJsonShowsControlsEscaped) {
    using tagfiletest::List;
    using tagfiletest::Tag;
    // esc is the ESC control character, and lone is a single high surrogate unit with no partner.
    const std::wstring esc(1, L'\x1b');
    const std::wstring lone(1, static_cast<wchar_t>(0xD800));
    // Controls go into the list name, the source path (next to a backslash), the segment (a C1
    // character), the tag name (a line break) and the comment (ESC, DEL, the lone unit and a tab).
    const devodi2::TagListInfoTable table = tagfiletest::Table({
        List(L"Line" + esc + L"[2J", 1, L"/plc/a\\b" + esc + L".csv", L"2-\u009b5", 131415926535897932,
             {Tag(L"Two\nLines", 151, {}, L"up" + esc + L"[1A\u007f" + lone + L"\tend"), Tag(L"Plain", 34)}),
    });
    TempDir dir;
    const auto file = dir.Path() / "tags.dat";
    ASSERT_EQ(devodi2::WriteTagDataFile(file.wstring(), table).status, devodi2::write_ok);
    const auto dump = RunProgram("tagctl", {"dump", file.string()});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    // Each shown field must end at its own newline, so no raw control can move the cursor or spill
    // onto the next line.
    EXPECT_THAT(dump.out, HasSubstr("list 0: Line\\x1b[2J\n"));
    EXPECT_THAT(dump.out, HasSubstr("segment 2-\\u009b5\n"));
    // The backslash in the path is doubled. Text in a file that reads "\x1b" can then never look
    // the same as an escaped control.
    EXPECT_THAT(dump.out, HasSubstr("source  /plc/a\\\\b\\x1b.csv\n"));
    // Names keep their column; a comment stays on its line (breaks and tabs as spaces).
    EXPECT_THAT(dump.out, HasSubstr("\n  NAME        TYPE"));
    // Column width is measured on the shown text. "Two\nLines" is shown as the 10 characters
    // "Two\\nLines" and then padded with two spaces, matching the 12 characters that "NAME" plus
    // its padding take in the header.
    EXPECT_THAT(dump.out, HasSubstr("\n  Two\\nLines  DINT"));
    EXPECT_THAT(dump.out, HasSubstr("up\\x1b[1A\\x7f\\ud800 end\n"));
    // Every byte of the output is checked. Newline is allowed; otherwise a byte must be 0x20 or
    // above and not DEL. UTF-8 lead and continuation bytes pass because they are compared as
    // unsigned values of 0x80 or more.
    for (const char c : dump.out) {
        EXPECT_TRUE(c == '\n' || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)) << static_cast<int>(c);
    }
}

// One failing run of tagctl: its arguments, the input files written before the run, and a text
// that its single stderr line must contain.
struct FailureCase {
    const char* label;
    std::vector<std::string> args;  // "{dir}" stands for the temporary folder
    const char* json;               // written as {dir}/in.json when not null
    const char* existing;           // written as {dir}/in.dat when not null
    const char* message;            // a part of the one stderr line
};

// gtest prints a failing parameter by its label instead of dumping the struct's bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.label;
}

class TagctlFailureTest : public testing::TestWithParam<FailureCase> {};

// Each case must exit non-zero and write exactly one stderr line, starting with "tagctl: ".
TEST_P(TagctlFailureTest, PrintsOneClearLineAndExitsNonZero) {
    TempDir dir;
    if (GetParam().json != nullptr) dir.Write("in.json", GetParam().json);
    if (GetParam().existing != nullptr) dir.Write("in.dat", GetParam().existing);
    // The FIFO is made for every case, though only the fifo cases name it. No writer ever opens
    // it, so opening it for reading would block. Those cases therefore pass only if tagctl checks
    // the file type before opening it.
    ASSERT_EQ(::mkfifo((dir.Path() / "fifo").c_str(), 0600), 0);  // nobody writes to it
    std::vector<std::string> args;
    // Only the first "{dir}" in an argument is replaced; every argument here holds at most one.
    for (std::string arg : GetParam().args) {
        const auto at = arg.find("{dir}");
        if (at != std::string::npos) arg.replace(at, 5, dir.Path().string());
        args.push_back(arg);
    }
    const auto result = RunProgram("tagctl", args);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_THAT(result.err, StartsWith("tagctl: "));
    EXPECT_THAT(result.err, HasSubstr(GetParam().message));
    // Exactly one newline: a message spread over several lines, or a second message, fails this
    // check.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
}

// The cases cover a wrong first byte and an unsupported version byte for dump, a missing input,
// and malformed or ill-typed JSON. They also cover output into a folder that does not exist, an
// empty table, missing arguments, /dev/zero and the FIFO for both commands, and data-file bytes
// given to pack as JSON.
INSTANTIATE_TEST_SUITE_P(
    Cases, TagctlFailureTest,
    testing::Values(
        FailureCase{"dump_not_a_tag_data_file",
                    {"dump", "--json", "{dir}/in.dat"},
                    nullptr,
                    "a,b\n",
                    "not a tag data file"},
        FailureCase{
            "dump_other_version", {"dump", "{dir}/in.dat"}, nullptr, "TM\x04", "version 4 is not supported"},
        FailureCase{"dump_missing_file",
                    {"dump", "--json", "{dir}/none.dat"},
                    nullptr,
                    nullptr,
                    "none.dat: cannot open the file: No such file or directory"},
        FailureCase{"pack_malformed_json",
                    {"pack", "{dir}/in.json", "{dir}/out.dat"},
                    "{\"lists\": [",
                    nullptr,
                    "in.json: malformed JSON: "},
        FailureCase{"pack_wrong_field",
                    {"pack", "{dir}/in.json", "{dir}/out.dat"},
                    R"({"lists": [{"name": 5}]})",
                    nullptr,
                    "lists[0]: \"name\" must be a string"},
        FailureCase{"pack_missing_input",
                    {"pack", "{dir}/none.json", "{dir}/out.dat"},
                    nullptr,
                    nullptr,
                    "cannot read"},
        FailureCase{"pack_into_missing_folder",
                    {"pack", "{dir}/in.json", "{dir}/no/out.dat"},
                    R"({"lists": [{"name": "L"}]})",
                    nullptr,
                    "cannot write " /* path */},
        FailureCase{"pack_empty_table",
                    {"pack", "{dir}/in.json", "{dir}/out.dat"},
                    R"({"lists": []})",
                    nullptr,
                    "no tag list to write"},
        FailureCase{"dump_without_file", {"dump", "--json"}, nullptr, nullptr, "usage: tagctl dump"},
        // Devices and pipes are refused before a byte is read: no endless read, no hang.
        FailureCase{
            "dump_endless_device", {"dump", "/dev/zero"}, nullptr, nullptr, "/dev/zero: not a regular file"},
        FailureCase{"pack_endless_device",
                    {"pack", "/dev/zero", "{dir}/out.dat"},
                    nullptr,
                    nullptr,
                    "/dev/zero: not a regular file"},
        FailureCase{"dump_fifo", {"dump", "{dir}/fifo"}, nullptr, nullptr, "fifo: not a regular file"},
        FailureCase{"pack_fifo",
                    {"pack", "{dir}/fifo", "{dir}/out.dat"},
                    nullptr,
                    nullptr,
                    "fifo: not a regular file"},
        FailureCase{"pack_not_json",
                    {"pack", "{dir}/in.json", "{dir}/out.dat"},
                    "TM\x03\x00",
                    nullptr,
                    "in.json: not a table in JSON form"}),
    tagfiletest::CaseLabel());

// One byte of the library's example image is overwritten. Dump still prints what it read before
// the damage (no lists), then exits with 1 and names the damage.
TEST(TagctlTagFile, DumpOfADamagedFileShowsWhatWasReadAndFails) {
    TempDir dir;
    auto image = tagfiletest::ExampleBytes();
    // 0xFF is read as a count of 255 tags, more than the rest of the file can hold.
    image[44] = 0xFF;  // tag count larger than the file holds
    const auto file = dir.Write("bad.dat", std::string(image.begin(), image.end()));
    const auto result = RunProgram("tagctl", {"dump", "--json", file.string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(json::parse(result.out), json::parse(R"({"lists": []})"));
    EXPECT_THAT(result.err, HasSubstr("damaged: the tag count 255 of list 0"));
}

// A file cut short inside its strings: the list read before the cut is printed, and the run fails
// with the string-section message.
TEST(TagctlTagFile, DumpOfAFileCutInItsStringsShowsWhatWasReadAndFails) {
    TempDir dir;
    auto image = tagfiletest::ExampleBytes();
    // Cutting the image at 100 bytes keeps one list readable, but leaves the string section
    // without its end.
    image.resize(100);  // inside the third text, "Motor"
    const auto file = dir.Write("cut.dat", std::string(image.begin(), image.end()));
    const auto result = RunProgram("tagctl", {"dump", "--json", file.string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(json::parse(result.out)["lists"].size(), 1u);
    EXPECT_THAT(result.err, HasSubstr("damaged: the string section is cut short or has no end marker"));
}

// resize_file turns a two-byte file into a sparse file of 2,000,000,000 bytes. The exact one-line
// answer must come from the first bytes alone, so reading the whole size is never needed and the
// test stays quick.
TEST(TagctlTagFile, DumpOfALargeFileOfAnotherKindLooksAtItsFirstBytesOnly) {
    TempDir dir;
    const auto file = dir.Write("big.bin", "XY");
    std::filesystem::resize_file(file, 2'000'000'000);  // sparse: nothing of it is on the disk
    const auto result = RunProgram("tagctl", {"dump", file.string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "tagctl: " + file.string() + ": not a tag data file\n");
}

// A folder stands where the output file should go, and a file sits inside it. pack must refuse,
// and the folder and its file must stay as they were.
TEST(TagctlTagFile, FailedPackKeepsThePreviousFile) {
    TempDir dir;
    const auto in = dir.Write("in.json", "{\"lists\": [{\"name\": \"L\"}]}");
    dir.Write("out.dat/keep.txt", "keep me");  // a folder where the file should go
    const auto result = RunProgram("tagctl", {"pack", in.string(), (dir.Path() / "out.dat").string()});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_THAT(result.err, HasSubstr("a folder stands there; only a regular file is replaced"));
    EXPECT_EQ(ReadFile(dir.Path() / "out.dat" / "keep.txt"), "keep me");
}

// pack holds each list to the import's limit on its tags' texts, since the reader does: a list one
// character over it is refused, one at it is written and reads back.
TEST(TagctlTagFile, PackRefusesAListWhoseTextsTheReaderWouldNotRead) {
    // With over 0 the second list sits exactly at the limit; with over 1 it is one character past
    // it.
    for (const std::size_t over : {0u, 1u}) {
        TempDir dir;
        // Tags named "A" and "B" whose comments bring the list to the least any list may hold, or one more.
        const json table = {
            {"lists",
             {{{"name", "Small"},
               {"sourcePath", "/plc/a.csv"},
               {"channel", 1},
               {"segment", ""},
               {"sourceTime", 0},
               {"tags", {{{"name", "A"}, {"dataType", 34}, {"dimensions", json::array()}, {"comment", ""}}}}},
              {{"name", "Long"},
               {"sourcePath", "/plc/b.csv"},
               {"channel", 1},
               {"segment", ""},
               {"sourceTime", 0},
               {"tags",
                {{{"name", "A"},
                  {"dataType", 151},
                  {"dimensions", json::array()},
                  {"comment", std::string(65535, 'a')}},
                 {{"name", "B"},
                  {"dataType", 151},
                  {"dimensions", json::array()},
                  {"comment", std::string(65533 + over, 'b')}}}}}}}};
        // Worked sum for the "Long" list: names "A" and "B" give 1 + 1 characters, and the
        // comments give 65,535 + (65,533 + over). That is 131,070 characters, or 131,071 with over
        // 1. With only two tags, 512 per tag comes to 1,024, so the floor of 131,070 is the limit.
        const auto in = dir.Write("in.json", table.dump());
        const auto out = dir.Path() / "out.dat";
        const auto pack = RunProgram("tagctl", {"pack", in.string(), out.string()});
        if (over == 0) {
            ASSERT_EQ(pack.exitCode, 0) << pack.err;
            const auto dump = RunProgram("tagctl", {"dump", "--json", out.string()});
            EXPECT_EQ(dump.exitCode, 0) << dump.err;
            // At the limit, the written file reads back to exactly the same table.
            EXPECT_EQ(json::parse(dump.out), table);
            continue;
        }
        EXPECT_EQ(pack.exitCode, 1);
        // The refusal names the input file, the list index, the sum, the limit and how it was
        // reached, and states that the output was not written.
        EXPECT_EQ(pack.err,
                  "tagctl: " + in.string() +
                      ": lists[1]: the tags' names and comments add up to 131,071 characters, more than a "
                      "tag list holds (512 a tag on average, at least 131,070: here 131,070); " +
                      out.string() + " was not written\n");
        // A refused pack leaves no output file at all, not even an empty one.
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

}  // namespace
