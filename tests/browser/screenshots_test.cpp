// Pictures of the tag browser for the documentation, in every shipped language: a list with an
// array expanded and its element selected, multi-line comments, and the search row in use. Written
// only when DEVODI2_SCREENSHOT_DIR is set.

#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstdlib>

#include "browserfixture.h"
#include "registry/taginfo.h"

namespace {

using namespace devodi2;

class Screenshots : public browsertest::TagBrowserFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // A filler line as a panel designer meets it: program tags, arrays, comments of several lines and
    // in two scripts.
    static void FillPlantTable() {
        TagListInfoTable& table = GetTagListInfoTable();
        table.Clear();
        TagListInfo filler;
        filler.name = L"Line 3 Filler";
        filler.channel = 1;
        filler.segment = L"2-5";
        filler.tags = {
            {L"Program:Filler.Motor1", tagtype_int, {}, L"Main drive motor"},
            {L"Program:Filler.Speeds", tagtype_int, {2, 3}, L"Conveyor speeds\nzone 1 to 3 (rpm)"},
            {L"Program:Filler.Start", tagtype_bool, {}, L"Start push button"},
            {L"Program:Filler.Stop", tagtype_bool, {}, L"Stop push button"},
            {L"Program:Filler.Level", tagtype_int, {}, L"탱크 수위 (%)"},
            {L"Program:Filler.Alarms", tagtype_int, {}, L"Alarm bits\nbit 0 overload\nbit 1 jam"},
            {L"Program:Filler.Valves", tagtype_int, {8}, L"Valve bank"},
            {L"Program:Filler.Flow", tagtype_real, {}, L"Flow (l/min)"},
            {L"Recipe_No", tagtype_int, {}, L"Recipe number"},
            {L"Fault", tagtype_bool, {}, L"Drive fault"},
        };
        table.Append(filler);
        for (const wchar_t* name : {L"Line 3 Packer", L"Utilities"}) {
            TagListInfo list;
            list.name = name;
            list.channel = 1;
            list.tags = {{L"Ready", tagtype_bool, {}, L""}};
            table.Append(list);
        }
    }
};

TEST_P(Screenshots, OfTheTagBrowser) {
    if (std::getenv("DEVODI2_SCREENSHOT_DIR") == nullptr) GTEST_SKIP() << "DEVODI2_SCREENSHOT_DIR is not set";
    dialogharness::ScopedEnv language("DEZODUZUDU_LANG", GetParam());
    FillPlantTable();
    const std::string name = std::string("tag-browser-") + GetParam();
    const auto run =
        Run(1, zozudez2_bit, {L"2-5", L"Program:Filler.Speeds[1,2]", 3}, [&](devodi2::CTagListDlg& dialog) {
            dialogharness::ReplaceText(dialogharness::ById<QLineEdit>(&dialog, 1012), "speed");
            EXPECT_TRUE(dialogharness::SaveScreenshot(dialog, name));
        });
    EXPECT_TRUE(run.opened);
}

INSTANTIATE_TEST_SUITE_P(Languages, Screenshots, ::testing::Values("en", "ko"),
                         [](const auto& param) { return std::string(param.param); });

}  // namespace
