/*
 * Checks how a dialog reaches the host application. The host main window is looked up among the
 * shown top-level main windows. SendHostMessage hands a message to a window and returns that
 * window's answer. F1 in a dialog that has a help context becomes a help request, and a non-zero
 * answer consumes the key. Each test builds its own RecordingHostWindow, which records every
 * message it receives as a triple and replies with its answer field, so each expected vector lists
 * exactly what was delivered.
 */
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "dialogbase/hostmessage.h"
#include "dialogbase/vudodolangcustdialog.h"
#include "support/dialogharness.h"

namespace {

using dialogharness::RecordingHostWindow;
using Message = RecordingHostWindow::Message;

class HostMessages : public dialogharness::DialogTest {};

TEST_F(HostMessages, WithoutAMainWindowNothingIsSent) {
    // With no recording window alive, the lookup yields null. Sending a message and forwarding
    // help then both report failure instead of reaching a window.
    EXPECT_EQ(devodi2::HostMainWindow(), nullptr);
    EXPECT_EQ(devodi2::SendHostMessage(nullptr, devodi2::kHostMessageTagListsChanged, 0, 0), std::nullopt);
    EXPECT_FALSE(devodi2::ForwardHelpToHost(nullptr, devodi2::kHelpContextTagManager));
}

TEST_F(HostMessages, TheMainWindowIsTheFirstShownTopLevelMainWindow) {
    QWidget plain;
    plain.show();
    RecordingHostWindow first;
    RecordingHostWindow second;
    // Before anything is shown, the test only requires that some window is found, not which of the
    // two.
    EXPECT_NE(devodi2::HostMainWindow(), nullptr) << "before any is shown, one of them";
    first.show();
    second.show();
    // Once both are shown, the window shown first is the answer; the plain QWidget shown earlier
    // is not, because it is no main window.
    EXPECT_EQ(devodi2::HostMainWindow(), &first);
}

TEST_F(HostMessages, AMessageReachesTheWindowAndBringsItsResultBack) {
    RecordingHostWindow host;
    host.answer = 7;
    // The call returns the window's answer, 7 here. The recorded triple is the message number
    // followed by the two parameters that were passed, both 0.
    EXPECT_EQ(devodi2::SendHostMessage(&host, devodi2::kHostMessageTagListsChanged, 0, 0), 7);
    EXPECT_EQ(host.messages, (std::vector<Message>{{1118, 0, 0}}));
}

// The owner sees a key only when the dialog let it pass (the default path of an unhandled key).
class KeyRecorder : public QWidget {
public:
    int f1Presses = 0;

protected:
    // Counts only F1, so the parameterised help test can tell whether the dialog let the key
    // travel up to its owner.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_F1) ++f1Presses;
    }
};

class HelpDialog : public devodi2::CVudOdoLangCustDialog {
public:
    explicit HelpDialog(QWidget* owner) : CVudOdoLangCustDialog(28469, owner) {
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        layout->addWidget(edit);
        setWindowFlag(Qt::Window, false);  // a child of the owner, so unhandled keys travel up to it
    }
    QLineEdit* edit;
};

struct HelpCase {
    const char* name;
    std::intptr_t hostAnswer;
    int ownerSeesKey;
};

class HelpForwarding : public dialogharness::DialogTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(HelpForwarding, SendsContextToTheMainWindowAndStopsOnANonZeroAnswer) {
    RecordingHostWindow host;
    host.show();
    host.answer = GetParam().hostAnswer;
    KeyRecorder owner;
    HelpDialog dialog(&owner);
    dialog.SetHelpContext(devodi2::kHelpContextAddTagList);
    owner.show();
    dialog.show();
    dialog.edit->setFocus();

    dialogharness::PressKey(dialog.edit, Qt::Key_F1);

    // The dialog has no help window of its own, so the request goes to the shown main window. The
    // last value of the triple is the context set above.
    EXPECT_EQ(host.messages, (std::vector<Message>{{1430, 83, 14}}));
    // With answer 1 the key is consumed and the owner counts 0 presses. With answer 0 the key
    // passes up to the owner, which counts 1.
    EXPECT_EQ(owner.f1Presses, GetParam().ownerSeesKey);
}

INSTANTIATE_TEST_SUITE_P(Cases, HelpForwarding,
                         ::testing::Values(HelpCase{"host_handles_it", 1, 0},
                                           HelpCase{"host_declines", 0, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(HostMessages, HelpGoesToTheGivenHelpWindowInsteadOfTheMainWindow) {
    RecordingHostWindow host;
    host.show();
    RecordingHostWindow helpWindow;
    helpWindow.answer = 1;
    HelpDialog dialog(nullptr);
    dialog.SetHelpContext(devodi2::kHelpContextTagBrowser);
    dialog.SetHelpWindow(&helpWindow);
    dialog.show();
    dialogharness::PressKey(dialog.edit, Qt::Key_F1);
    // A help window set on the dialog takes the request instead of the shown main window. The
    // triple ends with the tag browser context.
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(helpWindow.messages, (std::vector<Message>{{1430, 83, 10}}));
}

TEST_F(HostMessages, OtherKeysAndDialogsWithoutContextSendNothing) {
    RecordingHostWindow host;
    host.show();
    HelpDialog dialog(nullptr);
    dialog.show();
    // F1 before any help context is set sends nothing. After a context is set, F2 and Shift+F1
    // still send nothing, so only a bare F1 in a dialog with a context makes a request.
    dialogharness::PressKey(dialog.edit, Qt::Key_F1);
    dialog.SetHelpContext(devodi2::kHelpContextTagManager);
    dialogharness::PressKey(dialog.edit, Qt::Key_F2);
    dialogharness::PressKey(dialog.edit, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(host.messages.empty());
}

}  // namespace
