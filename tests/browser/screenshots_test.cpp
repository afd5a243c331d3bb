// Pictures of the tag browser for the documentation, in every shipped language: a list with an
// array expanded and its element selected, a multi-line comment, and the search row in use. Written
// only when DEVODI2_SCREENSHOT_DIR is set.

#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstdlib>

#include "browserfixture.h"

namespace {

class Screenshots : public browsertest::TagBrowserFixture,
                    public ::testing::WithParamInterface<const char*> {};

TEST_P(Screenshots, OfTheTagBrowser) {
    if (std::getenv("DEVODI2_SCREENSHOT_DIR") == nullptr) GTEST_SKIP() << "DEVODI2_SCREENSHOT_DIR is not set";
    dialogharness::ScopedEnv language("DEZODUZUDU_LANG", GetParam());
    const std::string name = std::string("tag-browser-") + GetParam();
    const auto run = Run(1, zozudez2_bit, {L"2-5", L"Speeds[1,2]", 3}, [&](devodi2::CTagListDlg& dialog) {
        dialogharness::ReplaceText(dialogharness::ById<QLineEdit>(&dialog, 1012), "speed");
        EXPECT_TRUE(dialogharness::SaveScreenshot(dialog, name));
    });
    EXPECT_TRUE(run.opened);
}

INSTANTIATE_TEST_SUITE_P(Languages, Screenshots, ::testing::Values("en", "ko"),
                         [](const auto& param) { return std::string(param.param); });

}  // namespace
