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

namespace taghost {

namespace {

const char* kTagDataFilter = "Tag data files (*.tagdata);;All files (*)";

// Logix exports, PLCopen XML projects and TwinCAT symbol files; the label service tells them apart by
// their content.
bool IsTagExport(const QString& file) {
    const QString suffix = QFileInfo(file).suffix().toLower();
    return suffix == QLatin1String("l5k") || suffix == QLatin1String("l5x") ||
           suffix == QLatin1String("csv") || suffix == QLatin1String("xml") || suffix == QLatin1String("tpy");
}

}  // namespace

int TagHostWindow::OpenTagManager() {
    Log(tr("Tag manager opened"));
    const int changesBefore = messages_.Count(devodi2::kHostMessageTagListsChanged);
    const int ok = devodi2::OpenVudOdoDialog();
    const bool changed = messages_.Count(devodi2::kHostMessageTagListsChanged) != changesBefore;
    Log(ok != 0 ? tr("Tag manager closed with OK") : tr("Tag manager closed without changes"));
    if (ok != 0 && changed) {
        setWindowModified(true);
        LoadNewLists();
    }
    RefreshView();
    return ok;
}

// Lists that the tag manager added or changed have no tags yet: they are loaded at once.
void TagHostWindow::LoadNewLists() {
    const std::uint32_t count = devodi2::GetTagListCount();
    ChangeRun run;
    ReadProgress progress(this, static_cast<int>(count));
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
        if (loaded) {
            Log(tr("%1: loaded %2 tags").arg(name).arg(devodi2::GetTagCount(i)));
            NoteChanges(i, name, run);
        } else {
            Log(tr("%1: tags not loaded: %2").arg(name, QString::fromStdString(error)));
        }
    }
    ShowChanges(std::move(run));
}

void TagHostWindow::NoteChanges(std::uint32_t index, const QString& name, ChangeRun& run) {
    std::optional<std::vector<hostsession::TagChangeRow>> rows = hostsession::ReadTagChanges(index);
    if (!rows) return;  // a first load: nothing to compare with
    Log(tr("%1: %2").arg(name, QString::fromStdString(hostsession::CountChanges(*rows))));
    run.compared = true;
    run.rows.insert(run.rows.end(), std::make_move_iterator(rows->begin()),
                    std::make_move_iterator(rows->end()));
}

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

bool TagHostWindow::AddSourceFile(const std::filesystem::path& file) {
    const QString shown = QDir::toNativeSeparators(FromPath(file));
    auto refuse = [&](const QString& why) {
        Log(tr("%1 not added: %2").arg(shown, why));
        QMessageBox::warning(this, tr("Add Tag List"), tr("%1 was not added.\n\n%2").arg(shown, why));
        return false;
    };
    hostsession::NewTagList request;
    request.sourcePath = QFileInfo(FromPath(file)).absoluteFilePath().toStdWString();
    const hostsession::AddedTagList added = hostsession::AddTagList(session_.Project(), request);
    if (!added) return refuse(QString::fromStdString(added.error));
    setWindowModified(true);

    std::string error;
    const QString name = QString::fromStdWString(added.name);
    if (outcomes_.Load(added.index, &error)) {
        Log(tr("%1: added on channel %2 with %3 tags")
                .arg(name)
                .arg(added.channel)
                .arg(devodi2::GetTagCount(added.index)));
    } else {
        Log(tr("%1: added on channel %2; tags not loaded: %3")
                .arg(name)
                .arg(added.channel)
                .arg(QString::fromStdString(error)));
    }
    RefreshView();
    statusBar()->showMessage(tr("Added the tag list %1").arg(name), 5000);
    return true;
}

void TagHostWindow::dragEnterEvent(QDragEnterEvent* event) {
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile() && IsTagExport(url.toLocalFile())) {
            event->acceptProposedAction();
            return;
        }
    }
}

void TagHostWindow::dropEvent(QDropEvent* event) {
    bool any = false;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile() && IsTagExport(url.toLocalFile())) {
            AddSourceFile(ToPath(url.toLocalFile()));
            any = true;
        }
    }
    if (any) event->acceptProposedAction();
}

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
            hostsession::RefreshOutcome outcome = hostsession::refresh_failed;
            progress.Run(static_cast<int>(i), name, QString::fromStdWString(info.sourcePath),
                         [&] { outcome = hostsession::RefreshList(i, outcomes_, false, error); });
            summary.Add(outcome);
            if (outcome == hostsession::refresh_updated) NoteChanges(i, name, run);
            if (outcome == hostsession::refresh_failed || outcome == hostsession::refresh_missing) {
                Log(tr("%1: tags not updated: %2").arg(name, QString::fromStdString(error)));
            }
        }
    }
    Log(tr("Update all tags: %1").arg(QString::fromStdString(summary.Describe())));
    ShowChanges(std::move(run));
    if (summary.updated > 0) setWindowModified(true);
    RefreshView();
    statusBar()->showMessage(tr("Tags updated: %1").arg(QString::fromStdString(summary.Describe())), 8000);
    return summary;
}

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
        Log(tr("%1: loaded %2 tags").arg(name).arg(devodi2::GetTagCount(index)));
        ChangeRun run;
        NoteChanges(index, name, run);
        ShowChanges(std::move(run));
    } else {
        Log(tr("%1: tags not updated: %2").arg(name, QString::fromStdString(error)));
    }
    RefreshView();
}

void TagHostWindow::OnWriteTagData() {
    const QString file = AskSaveFileName(this, tr("Write Tag Data File"), StartFolder(), tr(kTagDataFilter),
                                         QStringLiteral("tagdata"));
    if (file.isEmpty()) return;
    const int ok = devodi2::TagDataFileWriteW(ToWide(file).c_str());
    Log(ok != 0 ? tr("Wrote %1").arg(file) : tr("Could not write %1").arg(file));
    if (ok == 0) QMessageBox::warning(this, tr("Write Tag Data File"), tr("Could not write %1").arg(file));
}

void TagHostWindow::OnReadTagData() {
    const QString file =
        QFileDialog::getOpenFileName(this, tr("Read Tag Data File"), StartFolder(), tr(kTagDataFilter));
    if (file.isEmpty()) return;
    // A damaged file is taken only when the user says so; the lists it could not read keep their tags.
    std::wstring problem;
    int read = devodi2::TagDataFileRestoreW(ToWide(file).c_str(), 0, &problem);
    if (read == 3) {
        const QMessageBox::StandardButton answer = QMessageBox::question(
            this, CatalogText(96007), CatalogText(96008).arg(file, QString::fromStdWString(problem)),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            Log(tr("Did not read %1: %2").arg(file, QString::fromStdWString(problem)));
            return;
        }
        read = devodi2::TagDataFileRestoreW(ToWide(file).c_str(), 1, &problem);
    }
    if (read == 0 || read == 3) {
        Log(tr("Could not read %1: %2").arg(file, QString::fromStdWString(problem)));
        QMessageBox::warning(this, tr("Read Tag Data File"),
                             tr("Could not read %1: %2").arg(file, QString::fromStdWString(problem)));
        return;
    }
    outcomes_.Clear();
    setWindowModified(true);
    Log(read == 1 ? tr("Read %1").arg(file)
                  : tr("Read %1 in part (%2); the lists it could not read kept their tags")
                        .arg(file, QString::fromStdWString(problem)));
    RefreshView();
}

}  // namespace taghost
