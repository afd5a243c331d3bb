#pragma once

// What the dialog tests of the tag manager share: a host window, a project with PLCs, the label
// service observed, a fresh table, and a few helpers for the list view.

#include <QApplication>
#include <QPushButton>
#include <QTreeView>

#include <functional>
#include <memory>
#include <string>

#include "devodi2/devodi2.h"
#include "fakes.h"
#include "platform/vxcore/project.h"
#include "registry/labelcontainer.h"
#include "registry/taglistinfotable.h"
#include "support/dialogharness.h"
#include "support/testsupport.h"

namespace tagmanagertest {

class TagManagerDialogFixture : public dialogharness::DialogTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A source file and a list of it in the process-wide table, loaded: the service has its time.
    std::wstring AddLoadedList(const std::string& file, int channel = 1, const std::wstring& segment = L"");

    // The application exists before the host window below.
    struct AppReady {
        AppReady() { dialogharness::App(); }
    } appReady_;
    dialogharness::ScopedEnv language_{"DEZODUZUDU_LANG", "en"};
    dialogharness::RecordingHostWindow host;
    RecordingService service;
    vxcore::Project project;
    testsupport::TempDir dir;
};

// Closes a dialog that a failed check left open, so that its modal loop ends.
class CloseOnExit {
public:
    explicit CloseOnExit(QWidget* dialog) : dialog_(dialog) {}
    ~CloseOnExit();
    CloseOnExit(const CloseOnExit&) = delete;
    CloseOnExit& operator=(const CloseOnExit&) = delete;

private:
    QWidget* dialog_;
};

using dialogharness::WhenOpens;

// Waits until the window is the active one, so that focus changes reach it as they reach a user.
void WaitUntilActive(QWidget* window);
// Clicks a row of a list view as a user does.
void ClickRow(QTreeView* view, int row);
// The first selected row of a list view, or -1.
int SelectedRow(const QTreeView* view);

}  // namespace tagmanagertest
