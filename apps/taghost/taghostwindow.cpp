/*
 * Main window of the tag host. It has a central table of tag lists from HostListModel, docks for
 * the log, help and tag changes, and a permanent counts label in the status bar. Project work goes
 * through session_ (new, open, save, save as), and afterwards the window updates its title,
 * channel menus, recent list and view. RefreshView reloads the model from outcomes_ and points the
 * SourceWatcher at the rows' source files, whose changes come back through SourceFilesChanged.
 * Opening a project that is in use offers to open it read-only, while New, Open and closing first
 * offer to save a modified project. Host messages arrive through event(), are answered by
 * messages_, logged, and may open a help topic.
 */
#include "apps/taghost/taghostwindow.h"

#include "apps/taghost/backgroundwork.h"
#include "apps/taghost/catalogtext.h"
#include "apps/taghost/hostsettings.h"
#include "apps/taghost/listcounts.h"
#include "apps/taghost/messagelogline.h"
#include "apps/taghost/pathtext.h"
#include "apps/taghost/projectprompts.h"
#include "apps/taghost/saveprogress.h"
#include "apps/taghost/sourcewatcher.h"
#include "apps/taghost/statusadvice.h"
#include "apps/taghost/tagchangesview.h"
#include "apps/taghost/tagpicker.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "devodi2/devodi2.h"
#include "devodi2/hostmessage.h"
#include "platform/vxcore/project.h"
#include "platform/vxcore/vxcore.h"

namespace taghost {

namespace {

// The choices on each channel's PLC menu, in menu order. Type 0 takes its caption from the catalog
// rather than from hostsession::PlcCaption.
constexpr int kPlcTypes[] = {0, vxcore::plctype_logix_ethernet, vxcore::plctype_logix_serial,
                             vxcore::plctype_modbus_tcp};

QString PlcCaption(int plcType) {
    if (plcType == 0) return CatalogText(96120);
    return QString::fromStdString(hostsession::PlcCaption(plcType));
}

// A table row: the font's ascent and descent, a pixel of margin above and below, and the grid line.
int RowHeightFor(const QFontMetrics& metrics) {
    // For example, an ascent of 12 and a descent of 3 give rows 18 pixels high.
    return metrics.ascent() + metrics.descent() + 3;
}

// Paths of one project start alike: a cut path keeps its start and its file name.
class MiddleElidedText : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only the elide mode changes; everything else is drawn as the default delegate draws it.
        option->textElideMode = Qt::ElideMiddle;
    }
};

}  // namespace

TagHostWindow::TagHostWindow() {
    setObjectName(QStringLiteral("taghost"));
    setAcceptDrops(true);
    // Panes and menus are built before the watcher exists, and StartUntitled runs after it,
    // because StartUntitled's RefreshView uses table_, counts_ and watcher_.
    BuildPanes();
    BuildMenus();
    watcher_ = new SourceWatcher(this);
    connect(watcher_, &SourceWatcher::Changed, this, [this] { SourceFilesChanged(); });
    StartUntitled();
    // If no stored geometry can be restored, the window opens at 980 by 620.
    if (!restoreGeometry(SavedWindowGeometry())) resize(980, 620);
}

TagHostWindow::~TagHostWindow() = default;

void TagHostWindow::BuildPanes() {
    table_ = new QTableView(this);
    table_->setModel(&model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only one row is current at a time, and StartFolder reads that row when the project is
    // untitled.
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideRight);
    table_->setItemDelegateForColumn(HostListModel::column_source, new MiddleElidedText(table_));
    // Compact rows: the font's full line height (ascent and descent) and the cell's margins.
    table_->verticalHeader()->setMinimumSectionSize(1);
    // Fixed rows keep the height from RowHeightFor instead of growing to fit their content.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(RowHeightFor(table_->fontMetrics()));
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(false);
    // The source column takes the width left over, and its delegate cuts long paths in the middle.
    table_->horizontalHeader()->setSectionResizeMode(HostListModel::column_source, QHeaderView::Stretch);
    table_->setAlternatingRowColors(true);
    setCentralWidget(table_);
    // An empty window says where to begin.
    startHint_ = new QLabel(CatalogText(96135), table_->viewport());
    startHint_->setObjectName(QStringLiteral("startHint"));
    startHint_->setWordWrap(true);
    startHint_->setAlignment(Qt::AlignCenter);
    startHint_->setForegroundRole(QPalette::PlaceholderText);
    auto* hintLayout = new QVBoxLayout(table_->viewport());
    hintLayout->setContentsMargins(48, 24, 48, 24);
    hintLayout->addWidget(startHint_);

    log_ = new QPlainTextEdit(this);
    log_->setReadOnly(true);
    // The log keeps its last 2000 lines and drops the oldest.
    log_->setMaximumBlockCount(2000);
    auto* logDock = new QDockWidget(CatalogText(96121), this);
    logDock->setObjectName(QStringLiteral("logDock"));
    logDock->setWidget(log_);
    addDockWidget(Qt::BottomDockWidgetArea, logDock);

    help_ = new QTextBrowser(this);
    helpDock_ = new QDockWidget(CatalogText(96122), this);
    helpDock_->setObjectName(QStringLiteral("helpDock"));
    helpDock_->setWidget(help_);
    addDockWidget(Qt::RightDockWidgetArea, helpDock_);
    helpDock_->hide();

    changes_ = new TagChangesView(this);
    // Save as CSV proposes the project's folder and name, and the window confirms where it wrote.
    changes_->SetSavePlace([this] {
        // The folder comes from StartFolder. An untitled project gives no project name, so the
        // proposed CSV name then has no project part.
        TagChangesView::SavePlace place{StartFolder(), QString()};
        if (!untitled_) place.projectName = QFileInfo(FromPath(session_.ProjectFile())).completeBaseName();
        return place;
    });
    // The row count is not used. The message names the file with native separators and stays in
    // the status bar for 10 seconds.
    connect(changes_, &TagChangesView::csvSaved, this, [this](const QString& file, int) {
        const QString done = CatalogText(96034).arg(QDir::toNativeSeparators(file));
        Log(done);
        statusBar()->showMessage(done, 10000);
    });
    changesDock_ = new QDockWidget(CatalogText(96010), this);
    changesDock_->setObjectName(QStringLiteral("changesDock"));
    changesDock_->setWidget(changes_);
    addDockWidget(Qt::BottomDockWidgetArea, changesDock_);
    // Tabbed with the log in the bottom area, and hidden until the Tags menu action shows and
    // raises it.
    tabifyDockWidget(logDock, changesDock_);
    changesDock_->hide();

    counts_ = new QLabel(this);
    counts_->setObjectName(QStringLiteral("counts"));
    statusBar()->addPermanentWidget(counts_);
}

void TagHostWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(CatalogText(96100));
    file->addAction(CatalogText(96101), QKeySequence::New, this, &TagHostWindow::OnNew);
    file->addAction(CatalogText(96102), QKeySequence::Open, this, &TagHostWindow::OnOpen);
    recentMenu_ = file->addMenu(CatalogText(96103));
    saveAction_ = file->addAction(CatalogText(96104), QKeySequence::Save, this, &TagHostWindow::OnSave);
    file->addAction(CatalogText(96105), QKeySequence::SaveAs, this, &TagHostWindow::OnSaveAs);
    file->addSeparator();
    file->addAction(CatalogText(96106), QKeySequence::Quit, this, &QWidget::close);
    // The recent menu is filled at once from the stored list.
    ShowRecent(RecentProjects());

    QMenu* tags = menuBar()->addMenu(CatalogText(96107));
    tags->addAction(CatalogText(96108), QKeySequence(QStringLiteral("Ctrl+M")), this,
                    &TagHostWindow::OpenTagManager);
    // The picker is a child of the window and lives as long as it does; the action calls the
    // picker's Open.
    tags->addAction(CatalogText(96109), QKeySequence(QStringLiteral("Ctrl+T")), new TagPicker(this),
                    &TagPicker::Open);
    tags->addSeparator();
    tags->addAction(CatalogText(96110), QKeySequence(Qt::Key_F5), this, [this] { UpdateAllTags(); });
    tags->addAction(CatalogText(96111), this, &TagHostWindow::OnUpdateSelected);
    tags->addAction(CatalogText(96119), this, &TagHostWindow::OnLocateSource);
    tags->addAction(CatalogText(96112), QKeySequence(QStringLiteral("Ctrl+Shift+C")), this, [this] {
        changesDock_->show();
        changesDock_->raise();
        changes_->setFocus();
    });
    tags->addSeparator();
    tags->addAction(CatalogText(96113), this, &TagHostWindow::OnWriteTagData);
    tags->addAction(CatalogText(96114), this, &TagHostWindow::OnReadTagData);

    QMenu* project = menuBar()->addMenu(CatalogText(96115));
    // One submenu per channel, each with its own action group, so checking one PLC type unchecks
    // the others. channelPlcs_ keeps each group for UpdateChannelMenus.
    for (int channel = 0; channel < vxcore::kChannelCount; ++channel) {
        QMenu* plcMenu = project->addMenu(CatalogText(96116).arg(channel + 1));
        auto* group = new QActionGroup(this);
        for (int type : kPlcTypes) {
            QAction* action = plcMenu->addAction(PlcCaption(type));
            action->setCheckable(true);
            action->setData(type);
            group->addAction(action);
            connect(action, &QAction::triggered, this, [this, channel, type] {
                // Choosing the type the channel already has changes nothing, and does not mark the
                // window modified or write to the log.
                if (session_.Project().PlcTypeOf(channel) == type) return;
                session_.Project().SetPlcType(channel, type);
                setWindowModified(true);
                // Channels are shown counting from 1, although they are stored counting from 0.
                Log(CatalogText(96200).arg(channel + 1).arg(PlcCaption(type)));
            });
        }
        channelPlcs_[static_cast<std::size_t>(channel)] = group;
    }

    QMenu* help = menuBar()->addMenu(CatalogText(96117));
    help->addAction(CatalogText(96118), this, [this] { helpDock_->show(); });
}

void TagHostWindow::Log(const QString& line) {
    // Each line starts with the time as HH:mm:ss followed by two spaces.
    log_->appendPlainText(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss  ")) + line);
}

// One line per list that needs attention or holds no tags, naming the list and saying why.
void TagHostWindow::LogListStates() {
    for (const TagListRow& row : model_.Rows()) {
        // Rows without a reason are in order and are skipped.
        if (row.state.reason.empty()) continue;
        Log(CatalogText(96232).arg(QString::fromStdWString(row.name),
                                   CatalogText(SourceStateWordMessage(row.state.state)),
                                   QString::fromStdString(row.state.reason)));
    }
}

const hostsession::UnreadableFile* TagHostWindow::UnreadableCompanion(
    const std::filesystem::path& companion) const {
    // Compares each path exactly against the session's unreadable files. Returns nullptr when the
    // companion file was read, and the pointer refers into the session's list.
    for (const hostsession::UnreadableFile& file : session_.Unreadable()) {
        if (file.file == companion) return &file;
    }
    return nullptr;
}

// Said at once, in the session's language: the user must know before working on, and before saving.
// A journal that cannot be trusted comes first: the files read after it may not belong together.
void TagHostWindow::WarnUnreadableFiles() {
    if (const hostsession::UnreadableFile* journal = UnreadableCompanion(session_.Files().journal)) {
        QMessageBox::warning(
            this, CatalogText(96004),
            CatalogText(96005).arg(FromPath(journal->file), QString::fromStdString(journal->reason)));
    }
    if (const hostsession::UnreadableFile* file = UnreadableCompanion(session_.Files().tagData)) {
        QMessageBox::warning(
            this, CatalogText(96001),
            CatalogText(96002).arg(FromPath(file->file), QString::fromStdString(file->reason)));
    }
}

void TagHostWindow::ShowResult(const QString& what, const hostsession::Result& result) {
    // Warnings are logged whether the result succeeded or not. After them comes either the success
    // text or the error.
    for (const auto& warning : result.warnings) Log(CatalogText(96201).arg(QString::fromStdString(warning)));
    if (result) {
        Log(what);
    } else {
        Log(CatalogText(96202).arg(QString::fromStdString(result.error)));
    }
}

void TagHostWindow::UpdateTitle() {
    // The file's name first: the folder of a long path would push it out of sight.
    QString name = CatalogText(96123);
    if (!untitled_) {
        const QFileInfo file(FromPath(session_.ProjectFile()));
        // The window title shows the file name first and its folder second.
        name = CatalogText(96134).arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath()));
    }
    // A project looked at read-only says so: its changes cannot be saved into it.
    if (!untitled_ && session_.IsReadOnly()) name += QLatin1Char(' ') + CatalogText(98023);
    // [*] shows the modified mark while the window is modified.
    setWindowTitle(tr("%1[*] - taghost").arg(name));
    // A project looked at read-only cannot be saved into: only Save As can keep its changes.
    saveAction_->setEnabled(untitled_ || !session_.IsReadOnly());
}

void TagHostWindow::UpdateChannelMenus() {
    // For each channel, the action whose data equals the project's PLC type is checked, and the
    // others in that group are unchecked.
    for (int channel = 0; channel < vxcore::kChannelCount; ++channel) {
        const int type = session_.Project().PlcTypeOf(channel);
        for (QAction* action : channelPlcs_[static_cast<std::size_t>(channel)]->actions()) {
            action->setChecked(action->data().toInt() == type);
        }
    }
}

void TagHostWindow::ShowRecent(const QStringList& recent) {
    // The menu is rebuilt from the list each time. Each action opens its file through
    // OpenFromMenu, which first offers to save, and an empty list disables the menu.
    recentMenu_->clear();
    for (const QString& file : recent) {
        recentMenu_->addAction(QDir::toNativeSeparators(file), this, [this, file] { OpenFromMenu(file); });
    }
    recentMenu_->setEnabled(!recent.isEmpty());
}

void TagHostWindow::RememberRecent(const std::filesystem::path& file) {
    // The absolute path is stored, and the menu then shows the list that RememberRecentProject
    // returns.
    ShowRecent(RememberRecentProject(QFileInfo(FromPath(file)).absoluteFilePath()));
}

QString TagHostWindow::StartFolder() const {
    // A titled project gives its own folder. An untitled one gives the folder of the current row's
    // source file, if that folder exists; otherwise the result is an empty string.
    if (!untitled_) return QFileInfo(FromPath(session_.ProjectFile())).absolutePath();
    const QModelIndex current = table_->currentIndex();
    if (current.isValid() && static_cast<std::size_t>(current.row()) < model_.Rows().size()) {
        const QFileInfo source(
            QString::fromStdWString(model_.Rows()[static_cast<std::size_t>(current.row())].sourcePath));
        if (source.absoluteDir().exists()) return source.absolutePath();
    }
    return QString();
}

void TagHostWindow::RefreshView() {
    model_.Reload(outcomes_);
    // The row height is set again from the table's current font on every refresh.
    table_->verticalHeader()->setDefaultSectionSize(RowHeightFor(table_->fontMetrics()));
    table_->resizeColumnsToContents();
    // Stretch is applied to the source column again after the columns are fitted to their
    // contents.
    table_->horizontalHeader()->setSectionResizeMode(HostListModel::column_source, QHeaderView::Stretch);
    // A long reason is read in its tooltip; the column keeps room for the paths.
    const int reasonWidth = table_->fontMetrics().averageCharWidth() * 28;
    if (table_->columnWidth(HostListModel::column_reason) > reasonWidth) {
        table_->setColumnWidth(HostListModel::column_reason, reasonWidth);
    }
    // An unreadable tag data file, and then an unreadable journal, are put in front of the counts,
    // so the journal note ends up first: "<journal> · <tag data> · <counts>".
    QString counts = DescribeListCounts(model_.Rows());
    if (UnreadableCompanion(session_.Files().tagData) != nullptr)
        counts = CatalogText(96003) + QStringLiteral(" · ") + counts;
    if (UnreadableCompanion(session_.Files().journal) != nullptr)
        counts = CatalogText(96006) + QStringLiteral(" · ") + counts;
    counts_->setText(counts);
    startHint_->setVisible(model_.Rows().empty());
    // The watcher follows the rows as they are now, so lists added or removed by this refresh are
    // watched or dropped from here on.
    watcher_->Watch(model_.Rows());
}

void TagHostWindow::SourceFilesChanged() {
    // States are recorded before the reload and compared row by row after it, only over positions
    // present in both lists. Each row that changed is logged, and its advice shows in the status
    // bar for 8 seconds; a later row's advice replaces an earlier one.
    std::vector<hostsession::SourceState> before;
    for (const TagListRow& row : model_.Rows()) before.push_back(row.state.state);
    RefreshView();
    for (std::size_t i = 0; i < model_.Rows().size() && i < before.size(); ++i) {
        const TagListRow& row = model_.Rows()[i];
        if (row.state.state == before[i]) continue;
        const QString name = QString::fromStdWString(row.name);
        Log(CatalogText(96203).arg(name, QDir::toNativeSeparators(QString::fromStdWString(row.sourcePath)),
                                   CatalogText(SourceStateWordMessage(row.state.state))));
        // What is true now, and what helps: F5 mends a changed file, not a missing one.
        statusBar()->showMessage(CatalogText(SourceStateAdvice(row.state.state)).arg(name), 8000);
    }
}

void TagHostWindow::NewProject() {
    StartUntitled();
    Log(CatalogText(96204));
}

void TagHostWindow::StartUntitled() {
    // The session gets a file named untitled.vxproj in the current folder. untitled_ makes Save go
    // to Save As instead of writing there.
    session_.New(std::filesystem::current_path() / "untitled.vxproj");
    // The previous project's outcomes are dropped before the view reloads from them.
    outcomes_.Clear();
    // A new project starts with a Logix PLC on channel 1, so tag lists can be added at once.
    session_.Project().SetPlcType(0, vxcore::plctype_logix_ethernet);
    untitled_ = true;
    setWindowModified(false);
    UpdateTitle();
    UpdateChannelMenus();
    RefreshView();
}

hostsession::Result TagHostWindow::OpenProject(const std::filesystem::path& file,
                                               const hostsession::OpenOptions& options) {
    // A refusal because the project is in use is logged here like any other failure.
    return OpenProjectLogged(file, options, false);
}

hostsession::Result TagHostWindow::OpenProjectLogged(const std::filesystem::path& file,
                                                     const hostsession::OpenOptions& options,
                                                     bool quietWhenLocked) {
    const auto result = session_.Open(file, options);
    // A project in use is not yet a failure when the user is asked to open it read-only next.
    if (!result && result.lockRefused && quietWhenLocked) return result;
    if (result) {
        outcomes_.Clear();
        untitled_ = false;
        setWindowModified(false);
        UpdateTitle();
        UpdateChannelMenus();
        RememberRecent(file);
    }
    // Logged on failure too, with ShowResult choosing the error text. A read-only open and a
    // normal open log different texts.
    ShowResult(
        options.readOnly ? CatalogText(96205).arg(FromPath(file)) : CatalogText(96206).arg(FromPath(file)),
        result);
    // The view reloads even after a failed open. List states and warnings about unreadable files
    // follow only a successful one.
    RefreshView();
    if (result) LogListStates();
    if (result) WarnUnreadableFiles();
    return result;
}

hostsession::Result TagHostWindow::OpenProjectAsking(const std::filesystem::path& file) {
    // The first try is quiet about a lock refusal, and only that refusal leads to the question.
    // Answering no logs the refusal's error; answering yes opens the project read-only, with full
    // logging.
    const auto result = OpenProjectLogged(file, {}, true);
    if (!result.lockRefused) return result;
    if (!AskOpenReadOnly(this, result, file)) {
        ShowResult(QString(), result);
        return result;
    }
    hostsession::OpenOptions readOnly;
    readOnly.readOnly = true;
    return OpenProject(file, readOnly);
}

hostsession::Result TagHostWindow::SaveProject(const hostsession::SaveOptions& options) {
    // An untitled project has no file to save into, so this fails without touching the session.
    if (untitled_) return {"the project has no file yet: use Save Project As", {}};
    const auto result = SaveKeepingPainted(session_.ProjectFile(), [&] { return session_.Save(options); });
    ShowResult(CatalogText(96207).arg(FromPath(session_.ProjectFile())), result);
    if (result) {
        setWindowModified(false);
        RefreshView();  // a replaced damaged file is no longer one
        statusBar()->showMessage(CatalogText(96208), 5000);
    }
    return result;
}

hostsession::Result TagHostWindow::SaveProjectAs(const std::filesystem::path& file) {
    // On success the window becomes titled and the file joins the recent list. The title is
    // updated either way, and only then is the result logged.
    const auto result = SaveKeepingPainted(file, [&] { return session_.SaveAs(file); });
    if (result) {
        untitled_ = false;
        setWindowModified(false);
        RememberRecent(file);
        statusBar()->showMessage(CatalogText(96208), 5000);
    }
    UpdateTitle();
    ShowResult(CatalogText(96207).arg(FromPath(file)), result);
    return result;
}

hostsession::Result TagHostWindow::SaveKeepingPainted(const std::filesystem::path& file,
                                                      const std::function<hostsession::Result()>& save) {
    // This status text stays up while the save runs inside SaveProgress. The progress and the
    // signal blocker both end at the closing brace, before the status message is cleared.
    statusBar()->showMessage(CatalogText(98041).arg(FromPath(file)));
    hostsession::Result result;
    {
        SaveProgress progress(this, FromPath(file));
        const QSignalBlocker quiet(watcher_);  // no other use of the table while it is written
        progress.Run([&] { result = save(); });
    }
    statusBar()->clearMessage();
    return result;
}

bool TagHostWindow::MaybeSave() {
    // True means the caller may go on: the project was unmodified, saved successfully, or
    // discarded. Cancel, Escape or a failed save give false, and the caller then stops.
    if (!isWindowModified()) return true;
    const QString name =
        untitled_ ? CatalogText(96123) : QFileInfo(FromPath(session_.ProjectFile())).fileName();
    QMessageBox box(QMessageBox::Warning, CatalogText(96124), CatalogText(96125).arg(name),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setInformativeText(CatalogText(96126));
    // Qt names the buttons in the session's language; the keyboard reaches them by their letters.
    GiveMnemonic(box.button(QMessageBox::Save), QLatin1Char('S'));
    GiveMnemonic(box.button(QMessageBox::Discard), QLatin1Char('D'));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Save:
            // The answer follows OnSave, so a save that fails or is cancelled keeps the window and
            // its project.
            return OnSave();
        case QMessageBox::Discard:
            Log(CatalogText(96209));
            return true;
        default:
            return false;
    }
}

void TagHostWindow::closeEvent(QCloseEvent* event) {
    if (WorkRunning()) {  // reading or saving: the window goes when that is done
        event->ignore();
        return;
    }
    if (!MaybeSave()) {
        event->ignore();
        return;
    }
    // The geometry is stored only when the window really closes.
    SaveWindowGeometry(saveGeometry());
    event->accept();
}

void TagHostWindow::OnNew() {
    if (MaybeSave()) NewProject();
}

void TagHostWindow::OnOpen() {
    if (!MaybeSave()) return;
    const QString file =
        QFileDialog::getOpenFileName(this, CatalogText(96131), StartFolder(), CatalogText(96133));
    if (file.isEmpty()) return;
    const auto result = OpenProjectAsking(ToPath(file));
    // A project in use was asked about already: the answer No is not asked again.
    if (!result && !result.lockRefused)
        QMessageBox::warning(this, CatalogText(96131), QString::fromStdString(result.error));
}

void TagHostWindow::OpenFromMenu(const QString& file) {
    if (!MaybeSave()) return;
    const auto result = OpenProjectAsking(ToPath(file));
    if (!result && !result.lockRefused)
        QMessageBox::warning(this, CatalogText(96131), QString::fromStdString(result.error));
}

bool TagHostWindow::OnSave() {
    // An untitled project goes to Save As. A read-only one is not saved: a message names its
    // folder and the method returns false.
    if (untitled_) return OnSaveAs();
    if (session_.IsReadOnly()) {
        const QString folder =
            QDir::toNativeSeparators(QFileInfo(FromPath(session_.ProjectFile())).absolutePath());
        QMessageBox::information(this, CatalogText(96132), CatalogText(96155).arg(folder));
        return false;
    }
    hostsession::SaveOptions options;
    // Unreadable companion files are overwritten only after the user agrees. Refusing cancels the
    // save and returns false.
    if (!session_.IsReadOnly() && !session_.Unreadable().empty()) {
        if (!AskOverwriteUnreadable(this, session_.Unreadable(), session_.Files().journal)) return false;
        options.overwriteUnreadable = true;
    }
    const auto result = SaveProject(options);
    if (!result) QMessageBox::warning(this, CatalogText(96132), QString::fromStdString(result.error));
    return result.ok();
}

bool TagHostWindow::OnSaveAs() {
    // An untitled project proposes untitled.vxproj in StartFolder; a titled one proposes its own
    // file.
    const QString start = untitled_ ? QDir(StartFolder()).filePath(QStringLiteral("untitled.vxproj"))
                                    : FromPath(session_.ProjectFile());
    const QString file =
        AskSaveFileName(this, CatalogText(96130), start, CatalogText(96133), QStringLiteral("vxproj"));
    if (file.isEmpty()) return false;
    const auto result = SaveProjectAs(ToPath(file));
    if (!result) QMessageBox::warning(this, CatalogText(96132), QString::fromStdString(result.error));
    return result.ok();
}

void TagHostWindow::ShowHelp(const HelpTopic& topic) {
    // Title and text are HTML-escaped, so the help dock shows them as plain text rather than
    // markup.
    help_->setHtml(QStringLiteral("<h3>%1</h3><p>%2</p>")
                       .arg(QString::fromUtf8(topic.title).toHtmlEscaped(),
                            QString::fromUtf8(topic.text).toHtmlEscaped()));
    helpDock_->show();
}

bool TagHostWindow::event(QEvent* event) {
    auto* message = devodi2::HostMessageEvent::From(event);
    // Any other event goes to QMainWindow. A host message is answered by messages_, its answer
    // becomes the result, and true is returned.
    if (message == nullptr) return QMainWindow::event(event);

    const std::intptr_t answer = messages_.Receive(message->Message(), message->WParam(), message->LParam());
    message->SetResult(answer);
    // What happened first; the message itself after it, for whoever builds a host.
    const ReceivedMessage& received = messages_.Messages().back();
    Log(CatalogText(96164).arg(MessageLogLine(received), QString::fromStdString(DescribeMessage(received))));
    if (message->Message() == devodi2::kHostMessageTagListsChanged) {
        statusBar()->showMessage(CatalogText(96160), 5000);
    }
    // A nonzero answer opens the help topic named by LParam, if such a topic exists.
    if (answer != 0) {
        if (const HelpTopic* topic = FindHelpTopic(static_cast<int>(message->LParam()))) ShowHelp(*topic);
    }
    // The view reloads after every host message.
    RefreshView();
    return true;
}

}  // namespace taghost
