/*
 * Tests the tag-file open dialog and the conversion of classic filter strings to Qt name filters.
 * QtNameFiltersTest turns "description|patterns" pairs into Qt's "description (patterns)" form.
 * The FileDialog fixture switches the working folder to a fresh temporary folder before each test
 * and restores it afterwards. ScopedEnv sets DEZODUZUDU_LANG, which picks the language whose
 * strings and font the checks expect. The dialog tests check its mode, options, default suffix,
 * filters and language font, a typed name without extension, and the refusal of a missing file.
 * Screenshot tests run only when DEVODI2_SCREENSHOT_DIR is set.
 */
#include <QComboBox>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "dialogbase/filefilter.h"
#include "dialogbase/langtext.h"
#include "dialogbase/vudodolangcustfiledialog.h"
#include "support/dialogharness.h"
#include "support/testsupport.h"

namespace {

using dialogharness::ScopedEnv;

// The classic form separates pairs and their parts with '|' and patterns with ';'; qt is the list
// QtNameFilters must return.
struct FilterCase {
    const char* name;
    const char* classic;
    QStringList qt;
};

class QtNameFiltersTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(QtNameFiltersTest, ConvertsTheClassicForm) {
    EXPECT_EQ(devodi2::QtNameFilters(QString::fromUtf8(GetParam().classic)), GetParam().qt);
}

// Patterns are joined with blanks and "*.*" becomes "*". Blank patterns are trimmed away, a pair
// without a description keeps only its patterns, and a description without patterns is dropped, as
// is an empty string.
INSTANTIATE_TEST_SUITE_P(
    Cases, QtNameFiltersTest,
    ::testing::Values(
        FilterCase{"catalog_form",
                   "Tag export files (*.L5K;*.L5X;*.CSV)|*.L5K;*.L5X;*.CSV|All files (*.*)|*.*||",
                   {"Tag export files (*.L5K *.L5X *.CSV)", "All files (*)"}},
        FilterCase{"plain_description", "Exports|*.L5X", {"Exports (*.L5X)"}},
        FilterCase{"blank_patterns", "Exports| *.L5X ; ;*.CSV |", {"Exports (*.L5X *.CSV)"}},
        FilterCase{"no_description", "|*.csv||", {"*.csv"}},
        FilterCase{"incomplete_pair", "Exports|*.L5X|Other", {"Exports (*.L5X)"}},
        FilterCase{"empty", "", {}}),
    [](const auto& p) { return std::string(p.param.name); });

class FileDialog : public dialogharness::DialogTest {
protected:
    // The working folder is saved and replaced only after the base SetUp, so files written through
    // dir_ and the folder check in the tests both refer to the temporary folder.
    void SetUp() override {
        DialogTest::SetUp();
        previousDir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.Path());
    }
    // Restoring the saved folder keeps later tests from running inside this test's temporary
    // folder.
    void TearDown() override { std::filesystem::current_path(previousDir_); }

    testsupport::TempDir dir_;
    std::filesystem::path previousDir_;
};

TEST_F(FileDialog, IsAnOpenDialogForExistingFilesWithTheCatalogFilter) {
    ScopedEnv lang("DEZODUZUDU_LANG", "en");
    // String 130407 is the catalog filter text, whose three pairs become the three expected name
    // filters.
    devodi2::CVudOdoLangCustFileDialog dialog(devodi2::LoadLangString(130407));
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("L5K"));
    EXPECT_EQ(dialog.nameFilters(),
              (QStringList{"Tag export files (*.L5K *.L5X *.CSV)",
                           "PLCopen XML and TwinCAT symbol files (*.xml *.tpy)", "All files (*)"}));
    EXPECT_EQ(dialog.parentWidget(), nullptr);
}

TEST_F(FileDialog, GivesTheLanguageFontToQtsControlsAndAddedOnes) {
    ScopedEnv lang("DEZODUZUDU_LANG", "ko");
    devodi2::CVudOdoLangCustFileDialog dialog(devodi2::LoadLangString(130407));
    // The button is added after construction and before show, so the font check also covers a
    // widget the dialog did not create itself.
    auto* added = new QPushButton(QStringLiteral("added"), &dialog);
    dialog.show();
    ASSERT_TRUE(dialog.LanguageFont().has_value());
    const auto edits = dialog.findChildren<QLineEdit*>();
    const auto combos = dialog.findChildren<QComboBox*>();
    ASSERT_FALSE(edits.isEmpty()) << "Qt's own controls exist inside the dialog";
    ASSERT_FALSE(combos.isEmpty());
    for (QWidget* w : std::vector<QWidget*>{edits.front(), combos.front(), added}) {
        EXPECT_EQ(w->font().family(), QStringLiteral("Noto Sans CJK KR")) << w->metaObject()->className();
    }
    dialog.reject();
}

// Types a name into the dialog's file-name box and presses Enter.
void ChooseByTyping(QFileDialog& dialog, const QString& name) {
    // "fileNameEdit" is the object name of Qt's own name box; ASSERT_NE in this void helper ends
    // only the helper, not the calling test.
    auto* nameEdit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nameEdit, nullptr);
    dialogharness::ReplaceText(nameEdit, name);
    dialogharness::PressKey(nameEdit, Qt::Key_Return);
}

// Only "line3" is typed, and the dialog must add the default suffix to reach the existing
// line3.L5K and accept.
TEST_F(FileDialog, ATypedNameWithoutExtensionGetsL5K) {
    dir_.Write("line3.L5K", "x");
    devodi2::CVudOdoLangCustFileDialog dialog(L"Exports|*.L5K;*.L5X;*.CSV||");
    dialog.setDirectory(QString::fromStdString(dir_.Path().string()));
    dialog.show();
    ChooseByTyping(dialog, QStringLiteral("line3"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(std::filesystem::path(dialog.PathName()), dir_.Path() / "line3.L5K");
    EXPECT_EQ(std::filesystem::current_path(), dir_.Path()) << "the working folder stays";
}

TEST_F(FileDialog, AMissingFileIsRefusedWithAMessage) {
    devodi2::CVudOdoLangCustFileDialog dialog(L"Exports|*.L5K;*.L5X;*.CSV||");
    dialog.setDirectory(QString::fromStdString(dir_.Path().string()));
    dialog.show();
    // The answer is set up before the Enter press so it is in place whenever the box opens; the
    // loop then processes events for up to 50 rounds until the box is seen.
    auto box = dialogharness::AnswerNextMessageBox(QMessageBox::Ok);
    ChooseByTyping(dialog, QStringLiteral("absent.L5X"));
    for (int i = 0; i < 50 && !box->seen; ++i) dialogharness::ProcessEvents();
    EXPECT_TRUE(box->seen);
    EXPECT_TRUE(box->text.contains(QStringLiteral("absent.L5X"))) << box->text.toStdString();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.PathName(), L"");
    dialog.reject();
}

// Pictures for the documentation: scripts/screenshots.sh runs the tests named Screenshot with
// DEVODI2_SCREENSHOT_DIR set.
class Screenshot : public FileDialog, public ::testing::WithParamInterface<const char*> {};

TEST_P(Screenshot, SourceFilePicker) {
    // Without the variable the test is skipped, so ordinary runs write no pictures.
    if (std::getenv("DEVODI2_SCREENSHOT_DIR") == nullptr) GTEST_SKIP() << "DEVODI2_SCREENSHOT_DIR is not set";
    ScopedEnv lang("DEZODUZUDU_LANG", GetParam());
    // Qt's own texts of the file dialog come from Qt's translations, which a host loads for its
    // language (taghost does), as here.
    QTranslator qtTexts;
    // The && chain installs the translator only when it loads; since qtTexts is a local object, it
    // is removed again before the test ends, and only if it was installed.
    const bool translated = qtTexts.load(QStringLiteral("qtbase_") + QString::fromUtf8(GetParam()),
                                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
                            QCoreApplication::installTranslator(&qtTexts);
    dir_.Write("Line_3_Main.L5X", "x");
    dir_.Write("Packer.CSV", "x");
    dir_.Write("Palletiser.L5K", "x");
    // notes.txt matches none of the tag file patterns, so the picture shows the filter at work.
    dir_.Write("notes.txt", "x");
    devodi2::CVudOdoLangCustFileDialog dialog(devodi2::LoadLangString(130407));
    dialog.setDirectory(QString::fromStdString(dir_.Path().string()));
    dialog.resize(720, 420);
    EXPECT_TRUE(dialogharness::SaveScreenshot(dialog, std::string("filedialog-") + GetParam()).has_value());
    dialog.reject();
    if (translated) QCoreApplication::removeTranslator(&qtTexts);
}

// One picture per language: English and Korean.
INSTANTIATE_TEST_SUITE_P(Languages, Screenshot, ::testing::Values("en", "ko"));

}  // namespace
