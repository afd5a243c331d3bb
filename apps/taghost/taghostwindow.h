#pragma once

// The reference host's main window, playing the screen designer: a project with its tag lists,
// the library's dialogs on the menus, and a log of what the library told the host. It keeps the
// user's work: the title marks unsaved changes and quitting, opening or starting another project
// asks first.

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "apps/hostsession/hostsession.h"
#include "apps/hostsession/liststate.h"
#include "apps/hostsession/refresh.h"
#include "apps/hostsession/tagchanges.h"
#include "apps/taghost/hostlistmodel.h"
#include "apps/taghost/hostmessagelog.h"

class QAction;
class QActionGroup;
class QDockWidget;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTableView;
class QTextBrowser;

namespace taghost {

class SourceWatcher;
class TagChangesView;

class TagHostWindow : public QMainWindow {
    Q_OBJECT
public:
    TagHostWindow();
    ~TagHostWindow() override;

    // Opens a project file with its tag data and source record. Warnings go to the log; an error
    // leaves the current project open. Asks nothing: the menu asks about unsaved changes first.
    hostsession::Result OpenProject(const std::filesystem::path& file,
                                    const hostsession::OpenOptions& options = {});
    // The same, asking the user whether to open read-only when another program has the project.
    hostsession::Result OpenProjectAsking(const std::filesystem::path& file);
    // Saves into the project's file; an untitled project has none yet and fails.
    hostsession::Result SaveProject(const hostsession::SaveOptions& options = {});
    hostsession::Result SaveProjectAs(const std::filesystem::path& file);
    // Starts an untitled project with no lists.
    void NewProject();

    // Whether the project, its lists or their tags changed since it was opened or saved.
    bool IsModified() const { return isWindowModified(); }
    // With unsaved changes, asks whether to save them (Save / Discard / Cancel) and saves when told
    // to; true when the caller may go on (nothing to save, saved, or discarded).
    bool MaybeSave();

    // Adds a tag list for a tag export file (as a dropped file does) with hostsession's AddTagList:
    // on the first channel with a Logix PLC, the default route, named after the file, where the
    // tag manager's order puts it; then loads its tags. False (after telling the user why) when it
    // cannot be added.
    bool AddSourceFile(const std::filesystem::path& file);

    // Points list `index` at its export where it now lies (a moved or renamed file), keeping its name,
    // channel and route, and loads its tags from there. False (after telling the user why) for a file
    // that is no tag export, or one another list of the same channel and route reads.
    bool LocateSource(std::uint32_t index, const std::filesystem::path& file);

    const HostMessageLog& MessageLog() const { return messages_; }
    const HostListModel& Model() const { return model_; }
    hostsession::HostSession& Session() { return session_; }
    // Reloads every list whose source changed, with a progress dialog; returns what happened.
    hostsession::RefreshSummary UpdateAllTags();
    // Re-reads the table from the library.
    void RefreshView();
    // Runs the library's tag manager; its result (1 for OK). Lists added or changed in it load
    // their tags when it closes with OK.
    int OpenTagManager();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildMenus();
    void BuildPanes();
    void Log(const QString& line);
    void LogListStates();
    // The project's tag data file could not be read whole (damaged or unreadable): why, if so.
    // The companion file if it is listed as unreadable (the tag data file, the journal).
    const hostsession::UnreadableFile* UnreadableCompanion(const std::filesystem::path& companion) const;
    void WarnUnreadableFiles();
    // What one update run found changed, for the Tag Changes pane.
    struct ChangeRun {
        bool compared = false;  // a list was loaded again, so there was something to compare with
        std::vector<hostsession::TagChangeRow> rows;
    };
    // Logs what the list's last load changed ("Filler: 12 added, 3 removed") and keeps its rows.
    void NoteChanges(std::uint32_t index, const QString& name, ChangeRun& run);
    // Shows a run's changes in the pane (opened when there are any).
    void ShowChanges(ChangeRun run);
    void ShowHelp(const HelpTopic& topic);
    void ShowResult(const QString& what, const hostsession::Result& result);
    void UpdateTitle();
    // An untitled project with no lists, without a word in the log.
    void StartUntitled();
    // quietWhenLocked: a project in use is not logged (the caller asks to open it read-only).
    hostsession::Result OpenProjectLogged(const std::filesystem::path& file,
                                          const hostsession::OpenOptions& options, bool quietWhenLocked);
    // Runs save (of the project into file) on a worker thread with SaveProgress and "Saving" in the
    // status bar, while the window keeps painting.
    hostsession::Result SaveKeepingPainted(const std::filesystem::path& file,
                                           const std::function<hostsession::Result()>& save);
    void UpdateChannelMenus();
    void ShowRecent(const QStringList& recent);
    void RememberRecent(const std::filesystem::path& file);
    // Re-reads the states after a watched file or folder changed and tells which lists turned.
    void SourceFilesChanged();
    QString StartFolder() const;
    void LoadNewLists();

    void OnNew();
    void OnOpen();
    void OpenFromMenu(const QString& file);
    bool OnSave();
    bool OnSaveAs();
    void OnUpdateSelected();
    // Points the selected list at its export where it now lies, and loads its tags from there.
    void OnLocateSource();
    void OnWriteTagData();
    void OnReadTagData();

    hostsession::HostSession session_;
    hostsession::LoadOutcomes outcomes_;
    bool untitled_ = true;
    HostMessageLog messages_;
    HostListModel model_;
    QTableView* table_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QTextBrowser* help_ = nullptr;
    QDockWidget* helpDock_ = nullptr;
    QLabel* counts_ = nullptr;
    TagChangesView* changes_ = nullptr;
    QDockWidget* changesDock_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QAction* saveAction_ = nullptr;
    QLabel* startHint_ = nullptr;
    SourceWatcher* watcher_ = nullptr;
    std::array<QActionGroup*, vxcore::kChannelCount> channelPlcs_{};
};

}  // namespace taghost
