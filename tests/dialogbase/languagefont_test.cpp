/*
 * Checks that dialogs built on the language-customised base give every descendant control the face
 * chosen for the session language. Only the family changes; size, weight and italic stay as the
 * template set them. The font is applied once, through OnInitDialog on the first show. When the
 * language manager module or its export cannot be found, the dialog opens in its template font.
 * The session language comes from the DEZODUZUDU_LANG variable, and the module is replaced with
 * ScopedLangManagerModule.
 */
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "dialogbase/langtext.h"
#include "dialogbase/qvd2dialogutillangcustdialog.h"
#include "dialogbase/vudodolangcustdialog.h"
#include "support/dialogharness.h"

namespace {

using dialogharness::ScopedEnv;
using dialogharness::ScopedLangManagerModule;

// Without fonts Qt draws empty boxes and says nothing; every dialog test relies on real glyphs.
TEST(Fonts, TheLanguageFacesAreInstalled) {
    // The family list comes from the harness. An empty list stops the test before the per-face
    // checks, which would otherwise all fail with the same cause.
    const QStringList families = dialogharness::FontFamilies();
    ASSERT_FALSE(families.isEmpty()) << "Qt finds no font family at all";
    for (const char* face : {"DejaVu Sans", "Noto Sans CJK KR"}) {
        EXPECT_TRUE(families.contains(QString::fromLatin1(face))) << face << " is not installed";
    }
}

// A template: a serif face at 13 pt, bold and italic, with controls down to depth three.
class TemplateDialog : public devodi2::CVudOdoLangCustDialog {
public:
    // ControlIdOf later reports template id 28471 for this dialog, and the tag manager in the host
    // tests carries the same id.
    TemplateDialog() : CVudOdoLangCustDialog(28471, nullptr) {
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPointSize(13);
        font.setWeight(QFont::Bold);
        font.setItalic(true);
        setFont(font);
        auto* layout = new QVBoxLayout(this);
        button = new QPushButton(QStringLiteral("OK"), this);
        group = new QGroupBox(QStringLiteral("Group"), this);
        inner = new QWidget(group);
        deepest = new QLabel(QStringLiteral("deep"), inner);
        layout->addWidget(button);
        layout->addWidget(group);
    }

    int initialisations = 0;
    QPushButton* button;
    QGroupBox* group;
    QWidget* inner;
    QLabel* deepest;

protected:
    // Counts initialisations, so the tests can show that the language font is applied once per
    // dialog and not on every show.
    bool OnInitDialog() override {
        ++initialisations;
        return CVudOdoLangCustDialog::OnInitDialog();
    }
};

// The four controls sit at depths one to three below the dialog: the button and the group at one,
// inner at two, and deepest at three, under inner.
std::vector<QWidget*> Descendants(const TemplateDialog& d) {
    return {d.button, d.group, d.inner, d.deepest};
}

struct FontCase {
    const char* language;
    const char* face;
};

class LanguageFont : public dialogharness::DialogTest, public ::testing::WithParamInterface<FontCase> {};

TEST_P(LanguageFont, ChangesOnlyTheFamilyOnEveryDescendant) {
    ScopedEnv lang("DEZODUZUDU_LANG", GetParam().language);
    TemplateDialog dialog;
    const QFont templateFont = dialog.font();
    // Applies the font explicitly, without showing the dialog, so the result is checked apart from
    // the show-time path.
    ASSERT_TRUE(dialog.ApplyLanguageFont());
    ASSERT_TRUE(dialog.LanguageFont().has_value());
    EXPECT_EQ(dialog.LanguageFont()->family(), QString::fromLatin1(GetParam().face));

    for (QWidget* child : Descendants(dialog)) {
        const QFont f = child->font();
        // Every descendant gets the language family, while size 13, bold and italic are kept from
        // the template font.
        EXPECT_EQ(f.family(), QString::fromLatin1(GetParam().face)) << child->metaObject()->className();
        EXPECT_EQ(f.pointSize(), 13);
        EXPECT_EQ(f.weight(), QFont::Bold);
        EXPECT_TRUE(f.italic());
        // The face really exists, so the glyphs come from it.
        EXPECT_EQ(QFontInfo(f).family(), QString::fromLatin1(GetParam().face));
    }
    EXPECT_EQ(dialog.font(), templateFont) << "the dialog keeps its own font";
}

TEST_P(LanguageFont, IsAppliedOnceWhenTheDialogFirstShows) {
    ScopedEnv lang("DEZODUZUDU_LANG", GetParam().language);
    TemplateDialog dialog;
    // LanguageFont stays empty until the font has been applied once.
    EXPECT_FALSE(dialog.LanguageFont().has_value()) << "empty at construction";
    dialog.show();
    dialog.hide();
    dialog.show();
    // The sequence show, hide, show must run initialisation only once. The deepest control already
    // carries the language family from that first run.
    EXPECT_EQ(dialog.initialisations, 1);
    EXPECT_EQ(dialog.deepest->font().family(), QString::fromLatin1(GetParam().face));
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageFont,
                         ::testing::Values(FontCase{"en", "DejaVu Sans"}, FontCase{"ko", "Noto Sans CJK KR"}),
                         [](const auto& p) { return std::string(p.param.language); });

struct MissingManagerCase {
    const char* name;
    const char* module;
};

class WithoutLanguageManager : public dialogharness::DialogTest,
                               public ::testing::WithParamInterface<MissingManagerCase> {};

TEST_P(WithoutLanguageManager, DialogsOpenInTheirTemplateFont) {
    // Each case breaks the lookup a different way: one names a module file that does not exist,
    // the other a library that loads but lacks the expected export.
    ScopedLangManagerModule module(GetParam().module);
    TemplateDialog dialog;
    dialog.show();
    EXPECT_TRUE(dialog.isVisible());
    // The dialog still shows and initialises once. ApplyLanguageFont reports false, and every
    // control keeps the serif template family and its size.
    EXPECT_EQ(dialog.initialisations, 1);
    EXPECT_FALSE(dialog.LanguageFont().has_value());
    EXPECT_FALSE(dialog.ApplyLanguageFont());
    for (QWidget* child : Descendants(dialog)) {
        EXPECT_EQ(child->font().family(), QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(child->font().pointSize(), 13);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WithoutLanguageManager,
                         ::testing::Values(MissingManagerCase{"library_missing", "libDEZOduzUdu-absent.so"},
                                           MissingManagerCase{"export_missing", "libc.so.6"}),
                         [](const auto& p) { return std::string(p.param.name); });

using DialogBases = dialogharness::DialogTest;

TEST_F(DialogBases, AFailedFontQueryKeepsTheFontBuiltBefore) {
    TemplateDialog dialog;
    ASSERT_TRUE(dialog.ApplyLanguageFont());
    const QFont built = *dialog.LanguageFont();
    // The module becomes unreachable only after a successful apply. The failed query then returns
    // false, but neither the stored font nor a control's font is reset.
    ScopedLangManagerModule module("libDEZOduzUdu-absent.so");
    EXPECT_FALSE(dialog.ApplyLanguageFont());
    EXPECT_EQ(*dialog.LanguageFont(), built);
    EXPECT_EQ(dialog.button->font(), built);
}

TEST_F(DialogBases, CarryTheirTemplateIdAndClassName) {
    devodi2::CQVD2DialogUtilLangCustDialog dialog(nullptr);
    // The utility dialog carries template id 28470, and inherits is checked against the namespaced
    // class names. So each base claims only its own class, not the other's.
    EXPECT_EQ(dialog.TemplateId(), 28470);
    EXPECT_EQ(devodi2::ControlIdOf(&dialog), 28470);
    EXPECT_TRUE(dialog.inherits("devodi2::CQVD2DialogUtilLangCustDialog"));
    EXPECT_FALSE(dialog.inherits("devodi2::CVudOdoLangCustDialog"));

    TemplateDialog manager;
    EXPECT_EQ(devodi2::ControlIdOf(&manager), 28471);
    EXPECT_TRUE(manager.inherits("devodi2::CVudOdoLangCustDialog"));
}

}  // namespace
