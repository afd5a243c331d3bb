// `tagctl import` on files that are not tag exports: one line on stderr, non-zero exit, no output.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/testsupport.h"

namespace {

// A file name with the bytes written under it.
struct Malformed {
    const char* file;
    std::string bytes;
};

// e0 is "ha", and each of e1 to e11 holds ten references to the entity before it. &e11; in the tag
// name would expand to 10^11 copies of "ha", which is 2×10^11 bytes.
std::string EntityBomb() {
    std::string bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE b [\n<!ENTITY e0 \"ha\">\n";
    for (int i = 1; i < 12; ++i) {
        bomb += "<!ENTITY e" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j) bomb += "&e" + std::to_string(i - 1) + ";";
        bomb += "\">\n";
    }
    return bomb +
           "]>\n<RSLogix5000Content><Controller><Tags><Tag Name=\"&e11;\"/></Tags></Controller>"
           "</RSLogix5000Content>\n";
}

TEST(TagctlImport, MalformedFilesFailWithOneLine) {
    testsupport::TempDir dir;
    // Covers a truncated L5X with BOM and CRLF, the entity expansion, an L5K program block with no
    // END_PROGRAM, and a CSV field with a stray quote. It also covers binary bytes and an empty
    // file.
    const Malformed cases[] = {
        {"truncated.L5X",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<RSLogix5000Content><Controller Name=\"C\"><Tags>"},
        {"bomb.L5X", EntityBomb()},
        {"unbalanced.L5K",
         "IE_VER := 2.11;\nCONTROLLER C ()\n\tPROGRAM P ()\n\t\tTAG\n\t\tEND_TAG\nEND_CONTROLLER\n"},
        {"quote.csv",
         "TYPE,SCOPE,NAME,DESCRIPTION,DATATYPE,SPECIFIER,ATTRIBUTES\nTAG,,A,\"bad\"quote\",DINT,,\n"},
        {"garbage.csv", std::string("\x00\x01\x02\xff\xfe\xfd garbage \x00", 15)},
        {"empty.L5K", ""},
    };
    for (const auto& c : cases) {
        const auto path = dir.Write(c.file, c.bytes);
        const auto run = testsupport::RunProgram("tagctl", {"import", "--json", path.string()});
        EXPECT_NE(run.exitCode, 0) << c.file;
        EXPECT_EQ(run.out, "") << c.file;
        EXPECT_THAT(run.err, ::testing::HasSubstr(c.file));
        // Every case must exit non-zero, print nothing on stdout, and write one stderr line naming
        // the file.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.file << ": " << run.err;
    }
}

}  // namespace
