#pragma once

// The reference host's main window, playing the screen designer: a project with its tag lists,
// the library's dialogs on the menus, and a log of what the library told the host.

#include <QMainWindow>

#include <array>
#include <filesystem>
#include <string>

#include "apps/hostsession/hostsession.h"
#include "apps/taghost/hostmessagelog.h"
#include "apps/taghost/taglisttablemodel.h"

class QActionGroup;
class QDockWidget;
class QLabel;
class QPlainTextEdit;
class QTableView;
class QTextBrowser;

namespace taghost {

class TagHostWindow : public QMainWindow {
    Q_OBJECT
public:
    TagHostWindow();
    ~TagHostWindow() override;

    // Opens a project file with its tag data and source record. Warnings go to the log; an error
    // leaves the current project open.
    hostsession::Result OpenProject(const std::filesystem::path& file,
                                    const hostsession::OpenOptions& options = {});
    // The same, asking the user whether to open read-only when another program has the project.
    hostsession::Result OpenProjectAsking(const std::filesystem::path& file);
    // Saves into the project's file; an untitled project has none yet and fails.
    hostsession::Result SaveProject(const hostsession::SaveOptions& options = {});
    hostsession::Result SaveProjectAs(const std::filesystem::path& file);
    // Starts an untitled project with no lists.
    void NewProject();

    const HostMessageLog& MessageLog() const { return messages_; }
    const TagListTableModel& Model() const { return model_; }
    hostsession::HostSession& Session() { return session_; }
    // Reloads every list whose source changed, with a progress dialog; returns what happened.
    RefreshSummary UpdateAllTags();
    // Re-reads the table from the library.
    void RefreshView();
    // Runs the library's tag manager; its result (1 for OK).
    int OpenTagManager();

protected:
    bool event(QEvent* event) override;

private:
    void BuildMenus();
    void BuildPanes();
    void Log(const QString& line);
    void ShowHelp(const HelpTopic& topic);
    void ShowResult(const QString& what, const hostsession::Result& result);
    void UpdateTitle();
    void UpdateChannelMenus();

    void OnOpen();
    void OnSave();
    void OnSaveAs();
    void OnUpdateSelected();
    void OnWriteTagData();
    void OnReadTagData();

    hostsession::HostSession session_;
    bool untitled_ = true;
    HostMessageLog messages_;
    TagListTableModel model_;
    QTableView* table_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QTextBrowser* help_ = nullptr;
    QDockWidget* helpDock_ = nullptr;
    QLabel* counts_ = nullptr;
    std::array<QActionGroup*, 4> channelPlcs_{};
};

}  // namespace taghost
