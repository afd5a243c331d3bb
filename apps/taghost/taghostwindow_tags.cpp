// The window's tag commands: the tag manager, adding a dropped export, updating lists (F5, Update
// Selected, the lists the tag manager added) with the progress dialog and the changes pane, and the
// tag data file.

#include "apps/taghost/taghostwindow.h"

#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTableView>
#include <QUrl>

#include "apps/hostsession/addlist.h"
#include "apps/taghost/catalogtext.h"
#include "apps/taghost/pathtext.h"
#include "apps/taghost/projectprompts.h"
#include "apps/taghost/readprogress.h"
#include "apps/taghost/sourcewatcher.h"
#include "apps/taghost/tagchangesview.h"
#include "devodi2/devodi2.h"
#include "devodi2/hostmessage.h"
#include "platform/labelservice/exportsniff.h"

namespace taghost {

namespace {

// Any dropped file is taken, whatever its name: the label service tells exports apart by their
// content, and a file that is none is answered with what it is rather than with nothing.
bool IsDroppedFile(const QUrl& url) {
    return url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile();
}

}  // namespace

// The tag manager reports its changes through host messages, so counting
// kHostMessageTagListsChanged before and after the modal call tells whether it changed anything.
// The window is marked modified and the lists without tags are loaded only when both hold: the
// result is nonzero (OK) and at least one such message arrived. The table is re-read however the
// dialog closed.
int TagHostWindow::OpenTagManager() {
    Log(CatalogText(96210));
    // Counted before the dialog opens, so messages logged earlier in the session are not taken as
    // changes made in it.
    const int changesBefore = messages_.Count(devodi2::kHostMessageTagListsChanged);
    const int ok = devodi2::OpenVudOdoDialog();
    const bool changed = messages_.Count(devodi2::kHostMessageTagListsChanged) != changesBefore;
    Log(ok != 0 ? CatalogText(96211) : CatalogText(96212));
    if (ok != 0 && changed) {
        setWindowModified(true);
        LoadNewLists();
    }
    RefreshView();
    return ok;
}

// Lists that the tag manager added or changed have no tags yet: they are loaded at once.
void TagHostWindow::LoadNewLists() {
    // Walks every list but reads only those whose state is not_loaded, so lists that already have
    // tags keep them. The index given to progress.Run is the list's own, skipped lists included.
    // Stopped() ends the loop before the next list is read.
    const std::uint32_t count = devodi2::GetTagListCount();
    ChangeRun run;
    ReadProgress progress(this, static_cast<int>(count));
    // Held until the function returns, so watcher signals also stay blocked while ShowChanges
    // runs.
    const QSignalBlocker quiet(watcher_);  // no other use of the table while a list is read
    for (std::uint32_t i = 0; i < count && !progress.Stopped(); ++i) {
        if (hostsession::ListStateOf(i, outcomes_).state != hostsession::SourceState::not_loaded) continue;
        STTagListInfo2 info;
        devodi2::GetTagListInfo(i, &info);
        const QString name = QString::fromStdWString(info.name);
        std::string error;
        bool loaded = false;
        progress.Run(static_cast<int>(i), name, QString::fromStdWString(info.sourcePath),
                     [&] { loaded = outcomes_.Load(i, &error); });
        // A failed load logs the error text and adds nothing to the changes run.
        if (loaded) {
            Log(CatalogText(96213).arg(name).arg(devodi2::GetTagCount(i)));
            NoteChanges(i, name, run);
        } else {
            Log(CatalogText(96214).arg(name, QString::fromStdString(error)));
        }
    }
    // Called even when nothing was loaded: run.compared is then false and ShowChanges does
    // nothing.
    ShowChanges(std::move(run));
}

// Appends the list's rows to the run, so an update of many lists reaches the pane as one refresh.
// compared turns true as soon as one list had earlier tags to compare with, even when its rows are
// empty.
void TagHostWindow::NoteChanges(std::uint32_t index, const QString& name, ChangeRun& run) {
    std::optional<std::vector<hostsession::TagChangeRow>> rows = hostsession::ReadTagChanges(index);
    if (!rows) return;  // a first load: nothing to compare with
    Log(CatalogText(96233).arg(name, QString::fromStdString(hostsession::CountChanges(*rows))));
    run.compared = true;
    // The rows are moved out of the optional, which is dropped when the function returns.
    run.rows.insert(run.rows.end(), std::make_move_iterator(rows->begin()),
                    std::make_move_iterator(rows->end()));
}

// Takes the run by value: callers move it in, and its rows move on into the pane. Nothing happens
// when no list was compared or when no rows were found. Only a run with rows adds a refresh
// stamped with the current time and brings the dock to the front.
void TagHostWindow::ShowChanges(ChangeRun run) {
    if (!run.compared) return;
    const bool any = !run.rows.empty();
    // Earlier updates stay in the pane, below this one, until the user clears them.
    if (any) changes_->AddRefresh(QDateTime::currentDateTime(), std::move(run.rows));
    if (any) {
        changesDock_->show();
        changesDock_->raise();
    }
}

// Checks first with the label service's sniff of the file's first bytes, then with hostsession's
// AddTagList. Either refusal logs the reason, shows a warning with the native-separator path and
// returns false. Once the list exists the result is true even if loading its tags fails: the list
// stays in the project, the window is already modified, and the failure goes only to the log.
bool TagHostWindow::AddSourceFile(const std::filesystem::path& file) {
    const QString shown = QDir::toNativeSeparators(FromPath(file));
    // refuse returns false, so each failure path is a single return refuse(...).
    auto refuse = [&](const QString& why) {
        Log(CatalogText(96215).arg(shown, why));
        QMessageBox::warning(this, CatalogText(96150), CatalogText(96151).arg(shown, why));
        return false;
    };
    hostsession::NewTagList request;
    // Made absolute through QFileInfo, so the sniff reads the same file the list records as its
    // source, whatever form of path the caller gave.
    request.sourcePath = QFileInfo(FromPath(file)).absoluteFilePath().toStdWString();
    // Said at once, before a list is made of it: a file that its first bytes show is no tag export.
    if (const labelservice::ExportSniff sniff = labelservice::SniffTagExportFile(request.sourcePath);
        !sniff.MaybeExport()) {
        return refuse(QString::fromStdString(labelservice::DescribeSniff(sniff)));
    }
    // The result is false on failure and then carries its reason in error; on success it gives the
    // index, name and channel used below.
    const hostsession::AddedTagList added = hostsession::AddTagList(session_.Project(), request);
    if (!added) return refuse(QString::fromStdString(added.error));
    setWindowModified(true);

    std::string error;
    const QString name = QString::fromStdWString(added.name);
    // Unlike the other loads in this file, this one runs with no progress dialog and no blocker on
    // the watcher.
    if (outcomes_.Load(added.index, &error)) {
        Log(CatalogText(96216).arg(name).arg(added.channel).arg(devodi2::GetTagCount(added.index)));
    } else {
        Log(CatalogText(96217).arg(name).arg(added.channel).arg(QString::fromStdString(error)));
    }
    RefreshView();
    statusBar()->showMessage(CatalogText(96218).arg(name), 5000);
    return true;
}

// The current row number is used directly as the library's list index. With no current row, a
// status hint is shown for 8000 ms.
void TagHostWindow::OnLocateSource() {
    const QModelIndex current = table_->currentIndex();
    if (!current.isValid()) {
        statusBar()->showMessage(CatalogText(96146), 8000);
        return;
    }
    const auto index = static_cast<std::uint32_t>(current.row());
    STTagListInfo2 info;
    // A list the library does not report leaves without a word.
    if (devodi2::GetTagListInfo(index, &info) == 0) return;
    // The folder it was in, when that is still there; else the project's.
    const QFileInfo old(QString::fromStdWString(info.sourcePath));
    // For example, a source of C:\exports\line1.L5X whose folder still exists starts the dialog in
    // C:\exports; if that folder is gone, it starts in StartFolder().
    const QString start = old.absoluteDir().exists() ? old.absolutePath() : StartFolder();
    const QString file = QFileDialog::getOpenFileName(
        this, CatalogText(96145).arg(QString::fromStdWString(info.name)), start, CatalogText(96148));
    // An empty name means the file dialog was cancelled.
    if (file.isEmpty()) return;
    // The result is ignored: LocateSource has already told the user why when it refuses.
    LocateSource(index, ToPath(file));
}

// Both checks come before anything changes, so a refused file leaves the list on its old source.
// Once SetTagListSourcePath has run, the window is modified and the result is true whatever the
// load does.
bool TagHostWindow::LocateSource(std::uint32_t index, const std::filesystem::path& file) {
    STTagListInfo2 info;
    if (devodi2::GetTagListInfo(index, &info) == 0) return false;
    const QString name = QString::fromStdWString(info.name);
    const std::wstring path = QFileInfo(FromPath(file)).absoluteFilePath().toStdWString();
    auto refuse = [&](const QString& why) {
        Log(CatalogText(96219).arg(name, why));
        QMessageBox::warning(this, CatalogText(96154),
                             CatalogText(96152).arg(name, QDir::toNativeSeparators(FromPath(file)), why));
        return false;
    };
    if (const labelservice::ExportSniff sniff = labelservice::SniffTagExportFile(path);
        !sniff.MaybeExport()) {
        return refuse(QString::fromStdString(labelservice::DescribeSniff(sniff)));
    }
    // Two lists of one channel and route never read the same file (the tag manager's rule).
    for (std::uint32_t other = 0; other < devodi2::GetTagListCount(); ++other) {
        STTagListInfo2 list;
        devodi2::GetTagListInfo(other, &list);
        // A list on another channel, or on the same channel with another segment, may read the
        // same file.
        if (other != index && list.sourcePath == path && list.channel == info.channel &&
            list.segment == info.segment) {
            return refuse(CatalogText(96153).arg(QString::fromStdWString(list.name)));
        }
    }
    devodi2::SetTagListSourcePath(index, path.c_str());
    setWindowModified(true);
    Log(CatalogText(96220).arg(name, QDir::toNativeSeparators(FromPath(file))));
    std::string error;
    bool loaded = false;
    {
        // The inner block closes the progress dialog and releases the watcher before the results
        // are logged and the view is re-read.
        ReadProgress progress(this, 1);
        const QSignalBlocker quiet(watcher_);  // no other use of the table while the list is read
        progress.Run(0, name, QString::fromStdWString(path), [&] { loaded = outcomes_.Load(index, &error); });
    }
    if (loaded) {
        Log(CatalogText(96213).arg(name).arg(devodi2::GetTagCount(index)));
        ChangeRun run;
        NoteChanges(index, name, run);
        ShowChanges(std::move(run));
    } else {
        Log(CatalogText(96221).arg(name, QString::fromStdString(error)));
    }
    RefreshView();
    // The new file is named in the status bar for 8000 ms whether or not its tags loaded.
    statusBar()->showMessage(CatalogText(96147).arg(name, QDir::toNativeSeparators(FromPath(file))), 8000);
    return true;
}

// Accepts as soon as one URL is a file, so a mixed drag can go ahead; without an accepted proposed
// action Qt would not deliver the drop.
void TagHostWindow::dragEnterEvent(QDragEnterEvent* event) {
    for (const QUrl& url : event->mimeData()->urls()) {
        if (IsDroppedFile(url)) {
            event->acceptProposedAction();
            return;
        }
    }
}

// Each file is added on its own, so one refused file does not stop the rest. The drop is accepted
// when at least one file was tried, whether or not it was added.
void TagHostWindow::dropEvent(QDropEvent* event) {
    bool any = false;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (IsDroppedFile(url)) {
            AddSourceFile(ToPath(url.toLocalFile()));
            any = true;
        }
    }
    if (any) event->acceptProposedAction();
}

// Every list goes through RefreshList, not only the unloaded ones, and each outcome is counted in
// the summary. Only refresh_updated lists feed the changes pane, and only failed or missing ones
// get their own log line. Lists left unvisited after Stopped() are not counted. The window is
// marked modified only when at least one list was updated.
hostsession::RefreshSummary TagHostWindow::UpdateAllTags() {
    hostsession::RefreshSummary summary;
    const std::uint32_t count = devodi2::GetTagListCount();
    ChangeRun run;
    {
        ReadProgress progress(this, static_cast<int>(count));
        const QSignalBlocker quiet(watcher_);  // no other use of the table while a list is read
        for (std::uint32_t i = 0; i < count && !progress.Stopped(); ++i) {
            STTagListInfo2 info;
            devodi2::GetTagListInfo(i, &info);
            const QString name = QString::fromStdWString(info.name);
            std::string error;
            // refresh_failed is what gets counted if the lambda leaves the outcome unset.
            hostsession::RefreshOutcome outcome = hostsession::refresh_failed;
            progress.Run(static_cast<int>(i), name, QString::fromStdWString(info.sourcePath),
                         [&] { outcome = hostsession::RefreshList(i, outcomes_, false, error); });
            summary.Add(outcome);
            if (outcome == hostsession::refresh_updated) NoteChanges(i, name, run);
            if (outcome == hostsession::refresh_failed || outcome == hostsession::refresh_missing) {
                Log(CatalogText(96221).arg(name, QString::fromStdString(error)));
            }
        }
    }
    // The summary's text goes both to the log and, for 8000 ms, to the status bar.
    Log(CatalogText(96222).arg(QString::fromStdString(summary.Describe())));
    ShowChanges(std::move(run));
    if (summary.updated > 0) setWindowModified(true);
    RefreshView();
    statusBar()->showMessage(CatalogText(96223).arg(QString::fromStdString(summary.Describe())), 8000);
    return summary;
}

// Reloads the selected list with Load whatever its state. With no current row it returns at once,
// without the hint OnLocateSource shows. Any successful load marks the window modified.
void TagHostWindow::OnUpdateSelected() {
    const QModelIndex current = table_->currentIndex();
    if (!current.isValid()) return;
    const auto index = static_cast<std::uint32_t>(current.row());
    STTagListInfo2 info;
    devodi2::GetTagListInfo(index, &info);
    const QString name = QString::fromStdWString(info.name);
    std::string error;
    bool loaded = false;
    {
        ReadProgress progress(this, 1);
        const QSignalBlocker quiet(watcher_);  // no other use of the table while the list is read
        progress.Run(0, name, QString::fromStdWString(info.sourcePath),
                     [&] { loaded = outcomes_.Load(index, &error); });
    }
    if (loaded) {
        setWindowModified(true);
        Log(CatalogText(96213).arg(name).arg(devodi2::GetTagCount(index)));
        ChangeRun run;
        NoteChanges(index, name, run);
        ShowChanges(std::move(run));
    } else {
        Log(CatalogText(96221).arg(name, QString::fromStdString(error)));
    }
    RefreshView();
}

void TagHostWindow::OnWriteTagData() {
    const QString file = AskSaveFileName(this, CatalogText(96224), StartFolder(), CatalogText(96234),
                                         QStringLiteral("tagdata"));
    if (file.isEmpty()) return;
    // A zero result is failure: it is logged and also shown in a warning, while success is only
    // logged.
    const int ok = devodi2::TagDataFileWriteW(ToWide(file).c_str());
    Log(ok != 0 ? CatalogText(96225).arg(file) : CatalogText(96226).arg(file));
    if (ok == 0) QMessageBox::warning(this, CatalogText(96224), CatalogText(96226).arg(file));
}

void TagHostWindow::OnReadTagData() {
    const QString file =
        QFileDialog::getOpenFileName(this, CatalogText(96227), StartFolder(), CatalogText(96234));
    if (file.isEmpty()) return;
    // A damaged file is taken only when the user says so; the lists it could not read keep their tags.
    std::wstring problem;
    // The first call passes 0. A result of 3 asks the user, with No as the default; No logs the
    // problem and returns with nothing changed, and Yes repeats the call with 1.
    int read = devodi2::TagDataFileRestoreW(ToWide(file).c_str(), 0, &problem);
    if (read == 3) {
        const QMessageBox::StandardButton answer = QMessageBox::question(
            this, CatalogText(96007), CatalogText(96008).arg(file, QString::fromStdWString(problem)),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            Log(CatalogText(96228).arg(file, QString::fromStdWString(problem)));
            return;
        }
        read = devodi2::TagDataFileRestoreW(ToWide(file).c_str(), 1, &problem);
    }
    // After the second call, 3 counts as a failure just as 0 does.
    if (read == 0 || read == 3) {
        Log(CatalogText(96229).arg(file, QString::fromStdWString(problem)));
        QMessageBox::warning(this, CatalogText(96227),
                             CatalogText(96229).arg(file, QString::fromStdWString(problem)));
        return;
    }
    // Any other result clears outcomes_, so no list keeps the load state it had before the
    // restore. A result of 1 logs a plain message; any other result also logs the problem text.
    outcomes_.Clear();
    setWindowModified(true);
    Log(read == 1 ? CatalogText(96230).arg(file)
                  : CatalogText(96231).arg(file, QString::fromStdWString(problem)));
    RefreshView();
}

}  // namespace taghost
