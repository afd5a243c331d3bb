// Pictures of the tag manager and the import dialog for the documentation, in every shipped
// language. Written only when DEVODI2_SCREENSHOT_DIR is set.

#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "dialogfixture.h"
#include "manager/csvimportdlg.h"
#include "manager/vudododlg.h"
#include "platform/vxcore/routedialog/routedialog.h"

namespace {

// Runs each test once per language code given as parameter, on the same fixture of project,
// service and table as the dialog tests.
class Screenshots : public tagmanagertest::TagManagerDialogFixture,
                    public ::testing::WithParamInterface<const char*> {
protected:
    // A plant's four lists: two current, one changed on disk (returned) and one whose file is gone.
    std::wstring AddPlantLists() {
        AddLoadedList("plant/tags/Line_3_Main.L5X", 1);
        AddLoadedList("plant/tags/Packaging.L5K", 1, L"2-5");
        const auto changed = AddLoadedList("plant/tags/Utilities.csv", 3, L"0-7");
        // Moving the time away from the one the file had when it was registered makes this the
        // changed list.
        testsupport::SetModificationTime(changed, 1'000'000'000);
        const auto missing = AddLoadedList("plant/old/Boiler.L5X", 3, L"1-FF");
        // The list stays in the table while its file no longer exists.
        std::filesystem::remove(missing);
        return changed;
    }
};

TEST_P(Screenshots, OfBothDialogs) {
    // Without the directory the test is skipped, so ordinary runs write no pictures.
    if (std::getenv("DEVODI2_SCREENSHOT_DIR") == nullptr) GTEST_SKIP() << "DEVODI2_SCREENSHOT_DIR is not set";
    // The dialogs read the language from this variable for the test's scope.
    dialogharness::ScopedEnv language("DEZODUZUDU_LANG", GetParam());
    AddPlantLists();

    const std::string suffix = std::string("-") + GetParam();
    {
        devodi2::CVudOdoDlg dialog;
        dialog.show();
        tagmanagertest::WaitUntilActive(&dialog);
        // Selects the second row so that the picture shows a selection.
        tagmanagertest::ClickRow(dialogharness::ById<QTreeView>(&dialog, 100), 1);
        EXPECT_TRUE(dialogharness::SaveScreenshot(dialog, "tag-manager" + suffix));
        dialog.reject();
    }
    {
        // The import dialog gets a copy of the table rather than the process-wide one.
        devodi2::TagListInfoTable copy = devodi2::GetTagListInfoTable();
        devodi2::CCsvImportDlg dialog(copy, -1, nullptr);
        dialog.show();
        tagmanagertest::WaitUntilActive(&dialog);
        // The path is typed and then the focus moves to the segment field, as a user does.
        dialogharness::ReplaceText(dialogharness::ById<QLineEdit>(&dialog, 1008),
                                   QString::fromStdWString(copy.Lists()[0].sourcePath));
        dialogharness::ById<QLineEdit>(&dialog, 1009)->setFocus();
        EXPECT_TRUE(dialogharness::SaveScreenshot(dialog, "import-dialog" + suffix));
        dialog.reject();
    }
    {
        devodi2::TagListInfoTable copy = devodi2::GetTagListInfoTable();
        // Unlike the picture above, the second argument is 1 instead of -1, for the picture named
        // import-dialog-change.
        devodi2::CCsvImportDlg dialog(copy, 1, nullptr);
        dialog.show();
        tagmanagertest::WaitUntilActive(&dialog);
        EXPECT_TRUE(dialogharness::SaveScreenshot(dialog, "import-dialog-change" + suffix));
        dialog.reject();
    }
}

// The import dialog's hint line: a relative path, a folder, a bad segment; and the tag manager with
// a changed (red) row selected, drawn in colours that read at 4.5:1.
TEST_P(Screenshots, OfTheHintLineAndTheSelectedRedRow) {
    if (std::getenv("DEVODI2_SCREENSHOT_DIR") == nullptr) GTEST_SKIP() << "DEVODI2_SCREENSHOT_DIR is not set";
    dialogharness::ScopedEnv language("DEZODUZUDU_LANG", GetParam());
    const auto changed = AddPlantLists();
    const std::string suffix = std::string("-") + GetParam();
    {
        devodi2::CVudOdoDlg dialog;
        dialog.show();
        tagmanagertest::WaitUntilActive(&dialog);
        // Row 2 is Utilities, whose time was changed, so the picture shows a selected changed row.
        tagmanagertest::ClickRow(dialogharness::ById<QTreeView>(&dialog, 100), 2);
        EXPECT_TRUE(dialogharness::SaveScreenshot(dialog, "tag-manager-selected-red" + suffix));
        dialog.reject();
    }
    struct Entry {
        const char* name;
        QString path;
        const char* segment;
    };
    // Each entry makes one field faulty: a relative path, a folder, then the segment "2.5" with an
    // existing file. The first two keep the segment "0-FF".
    const Entry entries[] = {
        {"import-hint-relative", QStringLiteral("tags/Line_3_Main.L5X"), "0-FF"},
        {"import-hint-folder", QString::fromStdWString(dir.Path().wstring()), "0-FF"},
        {"import-hint-segment", QString::fromStdWString(changed), "2.5"},
    };
    for (const Entry& entry : entries) {
        devodi2::TagListInfoTable copy = devodi2::GetTagListInfoTable();
        devodi2::CCsvImportDlg dialog(copy, -1, nullptr);
        dialog.show();
        tagmanagertest::WaitUntilActive(&dialog);
        dialogharness::ReplaceText(dialogharness::ById<QLineEdit>(&dialog, 1010),
                                   QStringLiteral("Utilities"));
        dialogharness::ReplaceText(dialogharness::ById<QLineEdit>(&dialog, 1009),
                                   QString::fromUtf8(entry.segment));
        dialogharness::ReplaceText(dialogharness::ById<QLineEdit>(&dialog, 1008), entry.path);
        EXPECT_TRUE(dialogharness::SaveScreenshot(dialog, entry.name + suffix));
        dialog.reject();
    }
}

// The message of a rejected segment, which shows what a route looks like.
// The hint line on a picture renamed .CSV, and on a letter saved as .csv: named at once.
TEST_P(Screenshots, OfTheHintOnAFileThatIsNoTagExport) {
    if (std::getenv("DEVODI2_SCREENSHOT_DIR") == nullptr) GTEST_SKIP() << "DEVODI2_SCREENSHOT_DIR is not set";
    dialogharness::ScopedEnv language("DEZODUZUDU_LANG", GetParam());
    // The first file's content is a 16-byte string with an explicit length, so its embedded zero
    // bytes are written too; the second is plain text.
    const std::pair<std::filesystem::path, const char*> files[] = {
        {dir.Write("Line_3_Main.CSV", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)),
         "import-hint-not-export-"},
        {dir.Write("Letter.csv", "Dear all\nThe tags follow.\n"), "import-hint-not-csv-"},
    };
    for (const auto& [file, name] : files) {
        devodi2::TagListInfoTable copy = devodi2::GetTagListInfoTable();
        devodi2::CCsvImportDlg dialog(copy, -1, nullptr);
        dialog.show();
        tagmanagertest::WaitUntilActive(&dialog);
        dialogharness::ReplaceText(dialogharness::ById<QLineEdit>(&dialog, 1008),
                                   QString::fromStdWString(file.wstring()));
        // Each name ends in "-", so the language code completes it.
        EXPECT_TRUE(dialogharness::SaveScreenshot(dialog, name + std::string(GetParam())));
        dialog.reject();
    }
}

TEST_P(Screenshots, OfARejectedSegment) {
    if (std::getenv("DEVODI2_SCREENSHOT_DIR") == nullptr) GTEST_SKIP() << "DEVODI2_SCREENSHOT_DIR is not set";
    dialogharness::ScopedEnv language("DEZODUZUDU_LANG", GetParam());
    // The box's standard button speaks the language of the Qt translations the host loads.
    QTranslator qtTexts;
    // The translator is installed only if the load succeeded. Translated records that, so the
    // translator is removed at the end exactly when it was installed.
    const bool translated = qtTexts.load(QStringLiteral("qtbase_") + QString::fromUtf8(GetParam()),
                                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
                            QCoreApplication::installTranslator(&qtTexts);
    const auto source = AddLoadedList("plant/tags/Line_3_Main.L5X", 1);
    // An empty table, not a copy: the source added above is only in the process-wide table.
    devodi2::TagListInfoTable copy;
    devodi2::CCsvImportDlg dialog(copy, -1, nullptr);
    dialog.show();
    tagmanagertest::WaitUntilActive(&dialog);
    dialogharness::ReplaceText(dialogharness::ById<QLineEdit>(&dialog, 1008),
                               QString::fromStdWString(source));
    dialogharness::ReplaceText(dialogharness::ById<QLineEdit>(&dialog, 1009), QStringLiteral("2.5"));
    // Shared between the test and the callback, which runs when the box opens during the click
    // below.
    auto saved = std::make_shared<bool>(false);
    // Registered before the click, because the box opens while OK is being handled; the callback
    // saves the picture and closes the box.
    dialogharness::WhenMessageBox(
        [saved, name = std::string("segment-rejected-") + GetParam()](QMessageBox* box) {
            *saved = dialogharness::SaveScreenshot(*box, name).has_value();
            box->accept();
        });
    // Pressing OK with the segment "2.5" brings up the rejection box.
    dialogharness::Click(dialogharness::ById<QPushButton>(&dialog, 1));
    EXPECT_TRUE(*saved);
    dialog.reject();
    if (translated) QCoreApplication::removeTranslator(&qtTexts);
}

// The host's route editor, which the import dialog's Route... button opens.
TEST_P(Screenshots, OfTheRouteDialog) {
    if (std::getenv("DEVODI2_SCREENSHOT_DIR") == nullptr) GTEST_SKIP() << "DEVODI2_SCREENSHOT_DIR is not set";
    dialogharness::ScopedEnv language("DEZODUZUDU_LANG", GetParam());
    // Fields are set so that the editor opens on a route that is not all zero.
    vxcore::RouteAddress route;
    route.field1 = 2;
    route.field2 = 5;
    route.field3 = 1;
    // The editor gets the PLC interface of channel 0, which SetUp gave a PLC type.
    vxcore::RouteDialog dialog(*project.GetPlcIF(0), 0, route);
    dialog.show();
    tagmanagertest::WaitUntilActive(&dialog);
    EXPECT_TRUE(dialogharness::SaveScreenshot(dialog, std::string("route-dialog-") + GetParam()));
    dialog.reject();
}

// The language codes also name the tests and end each picture's file name.
INSTANTIATE_TEST_SUITE_P(Languages, Screenshots, ::testing::Values("en", "ko"),
                         [](const auto& param) { return std::string(param.param); });

}  // namespace
