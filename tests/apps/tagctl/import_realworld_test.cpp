// Every real export in the corpus imports through `tagctl import --json`; values checked by reading
// the files. Skips when the corpus folder is absent.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/testsupport.h"

namespace {

using Json = nlohmann::json;

// Type codes as the JSON "dataType" field carries them; they are compared by plain equality, so a
// tag the importer types differently fails even when its name and the file's count are right.
constexpr int kBool = 34, kInt = 150, kDint = 151, kReal = 152, kString = 512;
// kUnknown is expected for exactly one sampled tag: a CSV entry whose name holds colons.
constexpr int kSint = 160, kStructure = 768, kUnknown = 1023;

// One expected tag, compared field by field with the imported object of the same name; an empty
// dimensions vector stands for a scalar, and an empty comment must match an empty string in the
// JSON, since at() throws when the field is absent.
struct Tag {
    std::string name;
    int dataType;
    std::vector<int> dimensions;
    std::string comment;
};

// path is relative to the corpus folder; count is the exact number of tags the import must yield,
// so 0 demands an empty array; tags is a sample looked up by name, so its order is free and an
// empty sample checks the count alone.
struct CorpusFile {
    const char* path;
    std::size_t count;
    std::vector<Tag> tags;  // some tags of the file, exactly as delivered
};

// Only meaningful once SKIP_WITHOUT_CORPUS has let the test through; otherwise the root is empty
// or missing.
std::filesystem::path CorpusPath(const std::string& relative) {
    return testsupport::RealworldDir() / relative;
}

// Must be the first statement of each corpus test: GTEST_SKIP returns from the test body, so
// nothing after it runs. The condition covers both an unset folder (empty path) and a folder
// missing on disk.
#define SKIP_WITHOUT_CORPUS()                                                                         \
    if (testsupport::RealworldDir().empty() || !std::filesystem::exists(testsupport::RealworldDir())) \
    GTEST_SKIP() << "the real-world corpus (DEVODI2_REALWORLD_DIR) is absent"

// The tags of one file through the command line, in delivery order.
Json Import(const std::filesystem::path& file) {
    // Runs the built program as a user would, so the check covers the whole path from file to
    // printed JSON, not the parser alone.
    const auto run = testsupport::RunProgram("tagctl", {"import", "--json", file.string()});
    EXPECT_EQ(run.exitCode, 0) << file << ": " << run.err;
    // The failed exit is already recorded; returning an empty array lets the caller's count check
    // report the mismatch instead of parsing error text.
    if (run.exitCode != 0) return Json::array();
    // parse throws on output that is not JSON and at() throws when "tags" is missing; gtest
    // reports either as a failure of the test.
    return Json::parse(run.out).at("tags");
}

// Linear search by exact name that returns the first match, so a later duplicate is never seen;
// the pointer aims into tags and is valid only while tags lives.
const Json* FindTag(const Json& tags, const std::string& name) {
    for (const auto& tag : tags) {
        if (tag.at("name") == name) return &tag;
    }
    return nullptr;
}

class CorpusTest : public ::testing::TestWithParam<CorpusFile> {};

TEST_P(CorpusTest, ImportsWithTheExpectedTags) {
    SKIP_WITHOUT_CORPUS();
    const Json tags = Import(CorpusPath(GetParam().path));
    // Checked apart from the sample, so tags beyond or missing from the listed ones still fail.
    EXPECT_EQ(tags.size(), GetParam().count);
    for (const auto& expected : GetParam().tags) {
        const Json* tag = FindTag(tags, expected.name);
        // ASSERT ends the test at the first missing name, because the lines below dereference the
        // pointer.
        ASSERT_NE(tag, nullptr) << expected.name;
        EXPECT_EQ(tag->at("dataType"), expected.dataType) << expected.name;
        // Converting to std::vector<int> makes a scalar's [] equal the empty vector and compares
        // {3, 5} with [3, 5] in order.
        EXPECT_EQ(tag->at("dimensions").get<std::vector<int>>(), expected.dimensions) << expected.name;
        EXPECT_EQ(tag->at("comment"), expected.comment) << expected.name;
    }
}

// Used by both the L5X and the L5K export of one controller, so each must deliver this comment
// character for character, the non-ASCII arrow included.
const std::string kPermissives =
    "set of permissives need to be true before the plant goes from starting\u2192running (kept defualting to "
    "size "
    "32 array no matter what I changed)";

// Each entry becomes one test; entries with an empty sample check only that the file imports with
// the given count, and a count of 0 checks that a tagless export imports without error.
INSTANTIATE_TEST_SUITE_P(
    Realworld, CorpusTest,
    ::testing::Values(
        // L5X
        CorpusFile{"l5x/tnunnink__L5Sharp__Test.L5X",
                   114,
                   {{"AliasTag", kDint, {}, ""},
                    {"MultiDimensionalArray", kDint, {3, 5}, ""},
                    {"SimpleString", kString, {}, "This is a test string"},
                    {"TimerArray", kStructure, {5}, "Base Timer"},
                    {"Program:NProgram.InOutTag", kInt, {}, ""}}},
        CorpusFile{"l5x/tnunnink__L5Sharp__LotOfTags.L5X",
                   10097,
                   {{"Tag0", kDint, {}, ""},
                    {"Tag9999", kDint, {}, ""},
                    {"MultiDimensionalArray", kDint, {3, 5}, ""}}},
        CorpusFile{"l5x/tnunnink__L5Sharp__Rung1_from_Main.L5X", 0, {}},
        CorpusFile{"l5x/jvalenzuela__l5x__test.L5X",
                   30,
                   {{"array3", kDint, {4, 3, 2}, ""},
                    {"desc.dint_array", kDint, {10}, "remove me"},
                    {"Program:MainProgram.array", kDint, {10}, ""}}},
        CorpusFile{"l5x/stellentus__l5x__test.L5X",
                   18,
                   {{"bIGGD.CLEAN_RATE", kBool, {}, "Rate at which cleaning occurs"},
                    {"Program:dancer.multiArray", kInt, {2, 4}, "Demo of multi-dimensional array"}}},
        CorpusFile{"l5x/iotrustlab__sphere-usecases__Controller_PLC.L5X",
                   64,
                   {{"P1_SYS.Permissives", kBool, {32}, kPermissives},
                    {"False", kBool, {}, "constant bool set at zero, this tag is used for structured text"}}},
        CorpusFile{
            "l5x/dmroeder__panelview_running_file__MER_Name.L5X", 33, {{"CreateFileData", kSint, {150}, ""}}},
        CorpusFile{"l5x/dmroeder__panelview_running_file__GetMEDName_Program.L5X",
                   9,
                   {{"Program:GetMEDName.CharCount", kDint, {}, ""}}},
        CorpusFile{"l5x/reh3376__acd-l5x-tool-lib__Milling_DeviceLogic_Program.L5X",
                   15,
                   {{"Program:Milling_DeviceLogic.cls_test", kBool, {}, ""}}},
        CorpusFile{"l5x/reh3376__acd-l5x-tool-lib__STRING_20_DataType_String.L5X", 0, {}},
        CorpusFile{
            "l5x/drbitboy__plc_rng__Random_AOI_Test_01042020.L5X",
            56,
            {{"BTC_RNG_1", kStructure, {}, "Linear Congruential Generator as a Random Number Generator #1"},
             {"Fault_Reset_Timer.PRE", kDint, {}, ""}}},
        CorpusFile{"l5x/alairjunior__l5x2c__belt_conveyor.L5X", 0, {}},
        // L5K
        CorpusFile{"l5k/DualsoftDev__dsev2__Controller_1_BBR.L5K",
                   11903,
                   {{"BSOMS_InData", kDint, {15, 4}, ""},
                    {"AUTOGUN_AIR_ERROR", kBool, {}, ""},
                    {"BIW_COUNT_HOURLY", kStructure, {}, ""},
                    {"BIW_COUNT_HOURLY.ACC", kDint, {}, ""}}},
        CorpusFile{"l5k/DualsoftDev__dsev2__FRT_LH_MAIN.L5K",
                   3828,
                   {{"B3", kInt, {524}, ""},
                    {"JJH",
                     kBool,
                     {},
                     "\ud655\uc778 \ud6c4 \ubbf8\uc0ac\uc6a9 \uc2dc\n\ud68c\ub85c \uc0ad\uc81c \ud544\uc694"},
                    {"Program:Main_Program.S401_FA_ADV_SIG", kBool, {}, ""}}},
        CorpusFile{"l5k/DualsoftDev__dsev2__PAP_0322.L5K", 1080, {{"B3", kDint, {100}, ""}}},
        CorpusFile{"l5k/iotrustlab__sphere-usecases__Controller_PLC.L5K",
                   64,
                   {{"P1_SYS.Permissives", kBool, {32}, kPermissives}}},
        CorpusFile{"l5k/drbitboy__plc_rng__Random_AOI_Test_01042020.L5K",
                   56,
                   {{"Fault_Reset_Timer.PRE", kDint, {}, ""}}},
        // CSV
        CorpusFile{
            "csv/DualsoftDev__dsev2__hangul_Tags.csv",
            11,
            {{"A", kDint, {}, "\ud55c\uae00A"},
             {"B", kDint, {}, "\ub77c\uc7781\n\ub77c\uc7782\n\ub77c\uc7783\nAA \"\ud070\ub530\uc634\"BB"},
             {"Shft12345", kDint, {}, "!@#$%"}}},
        CorpusFile{
            "csv/DualsoftDev__dsev2__BB_Controller_2_Tags.csv", 10765, {{"COUN_998.CU", kBool, {}, ""}}},
        CorpusFile{"csv/DualsoftDev__dsev2__HOOD_MAIN_Tags.csv",
                   2777,
                   {{"B3", kInt, {524}, ""}, {"Program:Main_Program.FA_449_SHIFT_1", kBool, {}, ""}}},
        CorpusFile{
            "csv/DualsoftDev__dsev2__HOOD_LOCAL_Tags.CSV",
            2078,
            {{"CDH", kBool, {}, "\uc784\uc2dc\uc0ac\uc6a9\nA/S \uc801\uc6a9\ud6c4\n\uc0ad\uc81c\ud560\uac83"},
             {"Z_ASSY_PLT_PLC_BOX:1:I", kUnknown, {}, ""}}},
        CorpusFile{"csv/DualsoftDev__dsev2__HOOD_LOCAL_Tags.Unicode.CSV", 2078, {}},
        CorpusFile{"csv/reh3376__acd-l5x-tool-lib__PLC100_Mashing_Tags.CSV",
                   1093,
                   {{"TE_0151", kStructure, {}, "RECEIVING ELEVATOR LEG TEMPERATURE 77\u00b0-194\u00b0F"},
                    {"Program:Milling_DeviceLogic.cls_test", kBool, {}, ""}}},
        CorpusFile{"csv/reh3376__acd-l5x-tool-lib__PLC100_Mashing_Controller_Tags.CSV", 1033, {}}),
    [](const ::testing::TestParamInfo<CorpusFile>& test) {
        // Only the file name is kept, and gtest accepts letters, digits and '_' in test names, so
        // every other byte becomes '_': "a.b-c.L5X" gives "a_b_c_L5X". The extension stays in the
        // name, so an L5X and an L5K export with the same base name still get distinct tests.
        std::string name = std::filesystem::path(test.param.path).filename().string();
        // The cast to unsigned char keeps isalnum defined for bytes above 127.
        for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// Two exports of one controller deliver the same tags in the same order.
TEST(RealworldPairs, ExportsOfOneControllerAgree) {
    SKIP_WITHOUT_CORPUS();
    // Each pair is one controller exported in two formats or two encodings.
    const std::pair<const char*, const char*> pairs[] = {
        {"l5x/iotrustlab__sphere-usecases__Controller_PLC.L5X",
         "l5k/iotrustlab__sphere-usecases__Controller_PLC.L5K"},
        {"l5x/drbitboy__plc_rng__Random_AOI_Test_01042020.L5X",
         "l5k/drbitboy__plc_rng__Random_AOI_Test_01042020.L5K"},
        {"csv/DualsoftDev__dsev2__HOOD_LOCAL_Tags.CSV",
         "csv/DualsoftDev__dsev2__HOOD_LOCAL_Tags.Unicode.CSV"},
    };
    for (const auto& [first, second] : pairs) {
        const Json a = Import(CorpusPath(first));
        const Json b = Import(CorpusPath(second));
        // Without this check, two failed imports would both return empty arrays and compare equal.
        EXPECT_FALSE(a.empty()) << first;
        // Whole-array equality compares every field of every tag and their order in one step.
        EXPECT_EQ(a, b) << first << " and " << second;
    }
}

TEST(RealworldPairs, ControllerScopeExportIsTheControllerPartOfTheFullExport) {
    SKIP_WITHOUT_CORPUS();
    const Json all = Import(CorpusPath("csv/reh3376__acd-l5x-tool-lib__PLC100_Mashing_Tags.CSV"));
    const Json controller =
        Import(CorpusPath("csv/reh3376__acd-l5x-tool-lib__PLC100_Mashing_Controller_Tags.CSV"));
    Json controllerPart = Json::array();
    for (const auto& tag : all) {
        // Controller-scope tags are those without the "Program:" prefix; the filter keeps the full
        // export's order, so the controller export must list them in that same order. By the
        // counts above, 1093 - 1033 = 60 tags of the full export carry the prefix.
        if (!tag.at("name").get<std::string>().starts_with("Program:")) controllerPart.push_back(tag);
    }
    EXPECT_EQ(controllerPart, controller);
}

}  // namespace
