/*
 * Checks the language support: the message catalogs shipped beside the library, the buffer
 * contract of LoadLangText, the catalog and font face chosen from DEZODUZUDU_LANG, and applying a
 * table of control ID / message number pairs to a Qt dialog. The catalogs are found through dladdr
 * on LoadLangText, so the tests read those of whichever library file is actually loaded. ScopedEnv
 * sets or unsets the language variable for a single test, and the dialog tests build a
 * QApplication through dialogharness::App before making widgets.
 */
#include <dlfcn.h>

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "dialogbase/controlid.h"
#include "dialogbase/langtext.h"
#include "platform/langmgr/langmgr.h"
#include "platform/langmgr/messagecatalog.h"
#include "support/dialogharness.h"

namespace {

using dialogharness::ScopedEnv;

// Every message number the dialogs fetch: tag manager, import dialog, file filter, tag browser,
// grid headings, search columns and message boxes; and taghost's texts that follow the language.
constexpr int kDialogMessageNumbers[] = {
    393217000, 393217001,                                                    // OK, Cancel
    51249153,  51249154,  51249155, 51249156, 51249157, 51249158,            // tag manager
    130408,    130409,    130410,   130411,   94018,    94019,    93924,     // its columns, boxes
    51118081,  51118082,  51118083, 51118084, 51118085, 51118086, 51118087,  // import dialog
    94026,     130407,    93922,    94035,    94036,                         // its captions, boxes
    51183617,  51183618,  51183619, 51183620, 51183621, 51183622, 51183623,  // tag browser
    94011,     94012,     94013,    94016,    94025,    94027,    94028,     // grid, search, boxes
    95001,     95002,     95003,    95004,    95005,    95006,               // the host's route editor
    97001,     97002,     97003,    97004,                                   // PLC captions
    97011,     97012,     97013,    97014,    97015,    97016,    97017,     // import dialog's hint line
    97018,     97019,     97020,    97021,    97022,                         // its hints, the list named
    96001,     96002,     96003,                                             // taghost: damaged tag data
    96010,     96011,     96012,    96013,    96014,    96015,    96016,     // taghost: Tag Changes pane
    96017,     96018,     96019,    96020,    96021,    96022,    96023,    96024, 96025, 96026, 96027,
};

// dladdr names the file that holds LoadLangText, and the catalogs lie in the DEZOduzUdu folder
// beside it. An empty path is returned when dladdr fails.
std::filesystem::path ShippedCatalogDir() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LoadLangText), &info) == 0) return {};
    return std::filesystem::path(info.dli_fname).parent_path() / "DEZOduzUdu";
}

// Only .txt files are taken. directory_iterator gives no set order, so the tests do not depend on
// one.
std::vector<std::filesystem::path> ShippedCatalogs() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(ShippedCatalogDir())) {
        if (entry.path().extension() == ".txt") files.push_back(entry.path());
    }
    return files;
}

langmgr::MessageCatalog ReadCatalog(const std::filesystem::path& file) {
    // The catalog is read in binary, so a BOM and CRLF line ends reach Parse as they are in the
    // file.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    langmgr::MessageCatalog catalog;
    const auto result = catalog.Parse(bytes.str());
    // A parse fault is reported with the file and line, but as a non-fatal check, so the partly
    // read catalog is still returned.
    EXPECT_TRUE(result) << file << ": " << result.Description() << " at line " << result.line;
    return catalog;
}

TEST(ShippedCatalogs, EnglishAndKoreanLieBesideTheLibrary) {
    EXPECT_TRUE(std::filesystem::is_regular_file(ShippedCatalogDir() / "en.txt"));
    EXPECT_TRUE(std::filesystem::is_regular_file(ShippedCatalogDir() / "ko.txt"));
}

TEST(ShippedCatalogs, EachNamesAFontFace) {
    for (const auto& file : ShippedCatalogs()) {
        EXPECT_FALSE(ReadCatalog(file).FontFace().empty()) << file;
    }
}

class EveryDialogMessage : public ::testing::TestWithParam<int> {};

TEST_P(EveryDialogMessage, HasATextInEveryCatalog) {
    const auto files = ShippedCatalogs();
    // At least two catalogs must be present; with fewer, the test would not show that each number
    // is covered in more than one language.
    ASSERT_GE(files.size(), 2u);
    for (const auto& file : files) {
        const auto catalog = ReadCatalog(file);
        const std::wstring* text = catalog.Find(GetParam());
        ASSERT_NE(text, nullptr) << file;
        EXPECT_FALSE(text->empty()) << file;
    }
}

INSTANTIATE_TEST_SUITE_P(Numbers, EveryDialogMessage, ::testing::ValuesIn(kDialogMessageNumbers));

// The two-call contract: a null buffer with size 0 returns the length, 11 for "Tag Manager". A
// size of length+1 then fits the text and its terminator. The buffer has one '#' slot more, which
// must stay untouched.
TEST(LoadLangText, GivesTheLengthFirstThenTheTerminatedText) {
    ScopedEnv lang("DEZODUZUDU_LANG", "en");
    const int length = LoadLangText(nullptr, 0, 51249153);
    ASSERT_EQ(length, 11);  // "Tag Manager"
    std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 2, L'#');
    EXPECT_EQ(LoadLangText(buffer.data(), length + 1, 51249153), length);
    EXPECT_EQ(std::wstring(buffer.data()), L"Tag Manager");
    EXPECT_EQ(buffer[static_cast<std::size_t>(length) + 1], L'#') << "wrote past the buffer";
}

TEST(LoadLangText, TruncatesToTheBufferAndNeverWritesPastIt) {
    ScopedEnv lang("DEZODUZUDU_LANG", "en");
    wchar_t buffer[6] = {L'#', L'#', L'#', L'#', L'#', L'#'};
    // A size of 4 leaves room for 3 characters and the terminator, and the return value is the 3
    // characters written. With size 1 only the terminator fits, and the return value is 0.
    EXPECT_EQ(LoadLangText(buffer, 4, 51249153), 3);
    EXPECT_EQ(std::wstring(buffer), L"Tag");
    EXPECT_EQ(buffer[4], L'#');
    EXPECT_EQ(LoadLangText(buffer, 1, 51249153), 0);
    EXPECT_EQ(buffer[0], L'\0');
}

TEST(LoadLangText, AnUnknownMessageIsEmpty) {
    // Unknown number 1 gives length 0. With a buffer it still writes the terminator, and
    // LoadLangString returns an empty string.
    EXPECT_EQ(LoadLangText(nullptr, 0, 1), 0);
    wchar_t buffer[2] = {L'#', L'#'};
    EXPECT_EQ(LoadLangText(buffer, 2, 1), 0);
    EXPECT_EQ(buffer[0], L'\0');
    EXPECT_EQ(devodi2::LoadLangString(1), L"");
}

struct LanguageCase {
    const char* name;
    const char* setting;  // null: unset
    const wchar_t* caption;
    const wchar_t* fontFace;
};

class LanguageSetting : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageSetting, ChoosesTheCatalogAndTheFontFace) {
    const auto& c = GetParam();
    // A null setting becomes nullopt, which unsets the variable for this case.
    ScopedEnv lang("DEZODUZUDU_LANG", c.setting ? std::optional<std::string>(c.setting) : std::nullopt);
    EXPECT_EQ(devodi2::LoadLangString(51249153), c.caption);
    wchar_t face[32] = {};
    // The face is written into a 32-slot buffer and a non-zero return means success. Both faces
    // expected in these cases fit with their terminator.
    ASSERT_NE(gf_DEZOduzUdu_GetLangFontFace(face), 0);
    EXPECT_EQ(std::wstring(face), c.fontFace);
}

constexpr const wchar_t* kEnglish = L"Tag Manager";
constexpr const wchar_t* kKorean = L"\uD0DC\uADF8 \uAD00\uB9AC\uC790";  // 태그 관리자

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageSetting,
    ::testing::Values(LanguageCase{"unset", nullptr, kEnglish, L"DejaVu Sans"},
                      LanguageCase{"english", "en", kEnglish, L"DejaVu Sans"},
                      LanguageCase{"korean", "ko", kKorean, L"Noto Sans CJK KR"},
                      LanguageCase{"korean_locale", "ko_KR.UTF-8", kKorean, L"Noto Sans CJK KR"},
                      LanguageCase{"korean_upper_dash", "KO-KR", kKorean, L"Noto Sans CJK KR"},
                      LanguageCase{"unknown", "xx", kEnglish, L"DejaVu Sans"},
                      LanguageCase{"path_like", "../DEZOduzUdu/ko", kEnglish, L"DejaVu Sans"},
                      LanguageCase{"empty", "", kEnglish, L"DejaVu Sans"}),
    [](const auto& p) { return std::string(p.param.name); });

// A null buffer makes the call return 0.
TEST(GetLangFontFace, RefusesANullBuffer) {
    EXPECT_EQ(gf_DEZOduzUdu_GetLangFontFace(nullptr), 0);
}

// A widget whose visible text is a property of its own.
class TextProperty : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER text)
public:
    // Declared as the Qt property "text" through MEMBER, so the dialog code can set it by property
    // name. The test then reads the field directly.
    QString text;
};

// A stand-in for the tag manager's template: its controls with their IDs.
struct TagManagerLikeDialog {
    QDialog dialog;
    QPushButton* add = new QPushButton(&dialog);
    QPushButton* edit = new QPushButton(&dialog);
    QCheckBox* del = new QCheckBox(&dialog);
    QGroupBox* group = new QGroupBox(&dialog);
    // The label sits inside the group box, which has no ID, so the texts must also reach controls
    // below a child of the dialog.
    QLabel* nestedLabel = new QLabel(group);  // at depth two
    QLineEdit* edit1019 = new QLineEdit(&dialog);
    // Created without a parent and reparented to the dialog in the constructor.
    TextProperty* custom = new TextProperty;
    QListView* list = new QListView(&dialog);
    // ID 77 is not in the table, so the button must keep its "keep" text.
    QPushButton* unlisted = new QPushButton(QStringLiteral("keep"), &dialog);

    TagManagerLikeDialog() {
        custom->setParent(&dialog);
        // The dialog itself takes ID 28471, so that table row sets the window title.
        devodi2::SetControlId(&dialog, 28471);
        devodi2::SetControlId(add, 1004);
        devodi2::SetControlId(edit, 1001);
        devodi2::SetControlId(del, 1006);
        devodi2::SetControlId(edit1019, 1019);
        devodi2::SetControlId(nestedLabel, 34920);
        devodi2::SetControlId(custom, 1);
        devodi2::SetControlId(list, 2);
        devodi2::SetControlId(unlisted, 77);
    }
};

// Rows are {control ID, message number}. No control has 5555, so that row changes nothing the test
// checks. ID 2 is the list view, whose text lands in its accessible name.
constexpr int kTagManagerTexts[][2] = {{28471, 51249153}, {1004, 51249154}, {1001, 51249155},
                                       {1006, 51249156},  {1019, 51249157}, {34920, 51249158},
                                       {1, 393217000},    {2, 393217001},   {5555, 94018}};

struct DialogTextCase {
    const char* language;
    // One expected text for each checked control, in the order listed in the comment beside this
    // field.
    std::vector<QString> expected;  // caption, 1004, 1001, 1006, 1019, 34920, 1, 2
};

class ApplyDialogTextsTest : public ::testing::TestWithParam<DialogTextCase> {
protected:
    void SetUp() override { dialogharness::App(); }
};

TEST_P(ApplyDialogTextsTest, SetsTheCaptionAndEveryListedControl) {
    ScopedEnv lang("DEZODUZUDU_LANG", GetParam().language);
    TagManagerLikeDialog d;
    devodi2::ApplyDialogTextTable(&d.dialog, kTagManagerTexts);
    const auto& e = GetParam().expected;
    EXPECT_EQ(d.dialog.windowTitle(), e[0]);
    EXPECT_EQ(d.add->text(), e[1]);
    EXPECT_EQ(d.edit->text(), e[2]);
    EXPECT_EQ(d.del->text(), e[3]);
    EXPECT_EQ(d.edit1019->text(), e[4]);
    EXPECT_EQ(d.nestedLabel->text(), e[5]);
    EXPECT_EQ(d.custom->text, e[6]);
    // A list view has no text of its own, so its message is expected as the accessible name.
    EXPECT_EQ(d.list->accessibleName(), e[7]);
    EXPECT_EQ(d.unlisted->text(), QStringLiteral("keep"));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ApplyDialogTextsTest,
    ::testing::Values(DialogTextCase{"en",
                                     {"Tag Manager", "&Add...", "&Edit...", "&Delete", "Delete A&ll",
                                      "&Tag lists imported from PLC tag export files:", "OK", "Cancel"}},
                      DialogTextCase{"ko",
                                     {QString::fromUtf8("태그 관리자"), QString::fromUtf8("추가(&A)..."),
                                      QString::fromUtf8("편집(&E)..."), QString::fromUtf8("삭제(&D)"),
                                      QString::fromUtf8("모두 삭제(&L)"),
                                      QString::fromUtf8("PLC 태그 내보내기 파일에서 가져온 태그 목록(&T):"),
                                      QString::fromUtf8("확인"), QString::fromUtf8("취소")}}),
    [](const auto& p) { return std::string(p.param.language); });

// A null dialog, a null table or a count of 0 leaves everything as it was. The first call is made
// before dialogharness::App, with no dialog at all.
TEST(ApplyDialogTexts, IgnoresANullDialogOrTable) {
    ApplyDialogTexts(nullptr, &kTagManagerTexts[0][0], 8);
    dialogharness::App();
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("before"));
    ApplyDialogTexts(&dialog, nullptr, 8);
    ApplyDialogTexts(&dialog, &kTagManagerTexts[0][0], 0);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("before"));
}

}  // namespace

#include "langmgr_test.moc"
