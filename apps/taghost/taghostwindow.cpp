#include "apps/taghost/taghostwindow.h"

#include "apps/taghost/catalogtext.h"
#include "apps/taghost/readprogress.h"
#include "apps/taghost/tagchangesview.h"
#include "apps/taghost/tagpicker.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QSettings>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextBrowser>
#include <QUrl>

#include <memory>
#include <optional>

#include "devodi2/devodi2.h"
#include "devodi2/hostmessage.h"
#include "platform/labelservice/labelservice.h"
#include "platform/voredo/voredo.h"
#include "platform/vxcore/project.h"
#include "platform/vxcore/vxcore.h"
#include "registry/listlimits.h"

namespace taghost {

namespace {

constexpr int kPlcTypes[] = {0, vxcore::plctype_logix_ethernet, vxcore::plctype_logix_serial,
                             vxcore::plctype_modbus_tcp};

QString PlcCaption(int plcType) {
    if (plcType == 0) return QObject::tr("No PLC");
    std::wstring caption;
    GetPlcCaption(plcType, &caption);
    return QString::fromStdWString(caption);
}

QString FromPath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}
std::filesystem::path ToPath(const QString& path) {
    return std::filesystem::path(path.toStdString());
}
std::wstring ToWide(const QString& path) {
    return path.toStdWString();
}

// Another program has the project, or it cannot be locked (a read-only folder): it can still be looked at.
bool AskOpenReadOnly(QWidget* parent, const hostsession::Result& refused) {
    return QMessageBox::question(parent, QObject::tr("Open Project"),
                                 QObject::tr("%1.\n\nOpen it read-only? Changes cannot be saved to it then.")
                                     .arg(QString::fromStdString(refused.error))) == QMessageBox::Yes;
}

// Saving would replace files that could not be read when the project was opened, and what they hold.
bool AskOverwriteUnreadable(QWidget* parent, const std::vector<hostsession::UnreadableFile>& files) {
    QString list;
    for (const auto& file : files) {
        list += QStringLiteral("%1 (%2)\n").arg(FromPath(file.file), QString::fromStdString(file.reason));
    }
    return QMessageBox::question(
               parent, QObject::tr("Save Project"),
               QObject::tr("These files could not be read when the project was opened:\n%1\n"
                           "Saving replaces them with the tag lists shown here, and what they "
                           "hold is lost. Replace them?")
                   .arg(list),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

const char* kProjectFilter = "Projects (*.vxproj);;All files (*)";
const char* kTagDataFilter = "Tag data files (*.tagdata);;All files (*)";

// Asks where to save a file of one kind. A name typed without an extension gets the kind's, so
// that the file shows under the kind's filter when it is opened again; whether to replace an
// existing file is asked about that name.
QString AskSaveFileName(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                        const QString& extension) {
    QFileDialog dialog(parent, title, start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(extension);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.front();
}

constexpr int kMaxRecent = 8;
const QString kRecentKey = QStringLiteral("recentProjects");
const QString kGeometryKey = QStringLiteral("windowGeometry");

// What taghost keeps between runs, in an INI file of the user's configuration folder (tests move
// it with QSettings::setPath).
std::unique_ptr<QSettings> Settings() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("DevOdi2"),
                                       QStringLiteral("taghost"));
}

// A table row: the font's ascent and descent, a pixel of margin above and below, and the grid line.
int RowHeightFor(const QFontMetrics& metrics) {
    return metrics.ascent() + metrics.descent() + 3;
}

// Paths of one project start alike: a cut path keeps its start and its file name.
class MiddleElidedText : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->textElideMode = Qt::ElideMiddle;
    }
};

bool IsTagExport(const QString& file) {
    const QString suffix = QFileInfo(file).suffix().toLower();
    return suffix == QLatin1String("l5k") || suffix == QLatin1String("l5x") || suffix == QLatin1String("csv");
}

}  // namespace

TagHostWindow::TagHostWindow() {
    setObjectName(QStringLiteral("taghost"));
    setAcceptDrops(true);
    BuildPanes();
    BuildMenus();
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { SourceFilesChanged(); });
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { SourceFilesChanged(); });
    StartUntitled();
    if (!restoreGeometry(Settings()->value(kGeometryKey).toByteArray())) resize(980, 620);
}

TagHostWindow::~TagHostWindow() = default;

void TagHostWindow::BuildPanes() {
    table_ = new QTableView(this);
    table_->setModel(&model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideRight);
    table_->setItemDelegateForColumn(TagListTableModel::column_source, new MiddleElidedText(table_));
    // Compact rows: the font's full line height (ascent and descent) and the cell's margins.
    table_->verticalHeader()->setMinimumSectionSize(1);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(RowHeightFor(table_->fontMetrics()));
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(false);
    table_->horizontalHeader()->setSectionResizeMode(TagListTableModel::column_source, QHeaderView::Stretch);
    table_->setAlternatingRowColors(true);
    setCentralWidget(table_);

    log_ = new QPlainTextEdit(this);
    log_->setReadOnly(true);
    log_->setMaximumBlockCount(2000);
    auto* logDock = new QDockWidget(tr("Activity and host messages"), this);
    logDock->setObjectName(QStringLiteral("logDock"));
    logDock->setWidget(log_);
    addDockWidget(Qt::BottomDockWidgetArea, logDock);

    help_ = new QTextBrowser(this);
    helpDock_ = new QDockWidget(tr("Help"), this);
    helpDock_->setObjectName(QStringLiteral("helpDock"));
    helpDock_->setWidget(help_);
    addDockWidget(Qt::RightDockWidgetArea, helpDock_);
    helpDock_->hide();

    changes_ = new TagChangesView(this);
    changesDock_ = new QDockWidget(CatalogText(96010), this);
    changesDock_->setObjectName(QStringLiteral("changesDock"));
    changesDock_->setWidget(changes_);
    addDockWidget(Qt::BottomDockWidgetArea, changesDock_);
    tabifyDockWidget(logDock, changesDock_);
    changesDock_->hide();

    counts_ = new QLabel(this);
    counts_->setObjectName(QStringLiteral("counts"));
    statusBar()->addPermanentWidget(counts_);
}

void TagHostWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&New Project"), QKeySequence::New, this, &TagHostWindow::OnNew);
    file->addAction(tr("&Open Project..."), QKeySequence::Open, this, &TagHostWindow::OnOpen);
    recentMenu_ = file->addMenu(tr("Open &Recent"));
    file->addAction(tr("&Save Project"), QKeySequence::Save, this, &TagHostWindow::OnSave);
    file->addAction(tr("Save Project &As..."), QKeySequence::SaveAs, this, &TagHostWindow::OnSaveAs);
    file->addSeparator();
    file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);
    UpdateRecentMenu();

    QMenu* tags = menuBar()->addMenu(tr("&Tags"));
    tags->addAction(tr("Tag &Manager..."), QKeySequence(tr("Ctrl+M")), this, &TagHostWindow::OpenTagManager);
    tags->addAction(tr("&Pick a Tag..."), QKeySequence(tr("Ctrl+T")), new TagPicker(this), &TagPicker::Open);
    tags->addSeparator();
    tags->addAction(tr("Update &All Tags"), QKeySequence(Qt::Key_F5), this, [this] { UpdateAllTags(); });
    tags->addAction(tr("Update &Selected List"), this, &TagHostWindow::OnUpdateSelected);
    tags->addAction(tr("Show Tag &Changes"), QKeySequence(tr("Ctrl+Shift+C")), this, [this] {
        changesDock_->show();
        changesDock_->raise();
        changes_->setFocus();
    });
    tags->addSeparator();
    tags->addAction(tr("&Write Tag Data File..."), this, &TagHostWindow::OnWriteTagData);
    tags->addAction(tr("&Read Tag Data File..."), this, &TagHostWindow::OnReadTagData);

    QMenu* project = menuBar()->addMenu(tr("&Project"));
    for (int channel = 0; channel < 4; ++channel) {
        QMenu* plcMenu = project->addMenu(tr("Channel &%1 PLC").arg(channel + 1));
        auto* group = new QActionGroup(this);
        for (int type : kPlcTypes) {
            QAction* action = plcMenu->addAction(PlcCaption(type));
            action->setCheckable(true);
            action->setData(type);
            group->addAction(action);
            connect(action, &QAction::triggered, this, [this, channel, type] {
                if (session_.Project().PlcTypeOf(channel) == type) return;
                session_.Project().SetPlcType(channel, type);
                setWindowModified(true);
                Log(tr("Channel %1 now has: %2").arg(channel + 1).arg(PlcCaption(type)));
            });
        }
        channelPlcs_[static_cast<std::size_t>(channel)] = group;
    }

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("Show &Help Pane"), this, [this] { helpDock_->show(); });
}

void TagHostWindow::Log(const QString& line) {
    log_->appendPlainText(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss  ")) + line);
}

// One line per list that needs attention or holds no tags, naming the list and saying why.
void TagHostWindow::LogListStates() {
    for (const TagListRow& row : model_.Rows()) {
        if (row.state.reason.empty()) continue;
        Log(tr("%1: %2 (%3)")
                .arg(QString::fromStdWString(row.name), tr(hostsession::SourceStateWord(row.state.state)),
                     QString::fromStdString(row.state.reason)));
    }
}

const hostsession::UnreadableFile* TagHostWindow::UnreadableTagData() const {
    for (const hostsession::UnreadableFile& file : session_.Unreadable()) {
        if (file.file == session_.Files().tagData) return &file;
    }
    return nullptr;
}

// Said at once, in the session's language: the user must know before working on, and before saving.
void TagHostWindow::WarnUnreadableTagData() {
    const hostsession::UnreadableFile* file = UnreadableTagData();
    if (file == nullptr) return;
    QMessageBox::warning(this, CatalogText(96001),
                         CatalogText(96002).arg(FromPath(file->file), QString::fromStdString(file->reason)));
}

void TagHostWindow::ShowResult(const QString& what, const hostsession::Result& result) {
    for (const auto& warning : result.warnings) Log(tr("Warning: %1").arg(QString::fromStdString(warning)));
    if (result) {
        Log(what);
    } else {
        Log(tr("Failed: %1").arg(QString::fromStdString(result.error)));
    }
}

void TagHostWindow::UpdateTitle() {
    QString name = untitled_ ? tr("Untitled") : FromPath(session_.ProjectFile());
    // A project looked at read-only says so: its changes cannot be saved into it.
    if (!untitled_ && session_.IsReadOnly()) name += QLatin1Char(' ') + CatalogText(98023);
    // [*] shows the modified mark while the window is modified.
    setWindowTitle(tr("%1[*] - taghost").arg(name));
}

void TagHostWindow::UpdateChannelMenus() {
    for (int channel = 0; channel < 4; ++channel) {
        const int type = session_.Project().PlcTypeOf(channel);
        for (QAction* action : channelPlcs_[static_cast<std::size_t>(channel)]->actions()) {
            action->setChecked(action->data().toInt() == type);
        }
    }
}

void TagHostWindow::UpdateRecentMenu() {
    recentMenu_->clear();
    const QStringList recent = Settings()->value(kRecentKey).toStringList();
    for (const QString& file : recent) {
        recentMenu_->addAction(QDir::toNativeSeparators(file), this, [this, file] { OpenFromMenu(file); });
    }
    recentMenu_->setEnabled(!recent.isEmpty());
}

void TagHostWindow::RememberRecent(const std::filesystem::path& file) {
    const QString path = QFileInfo(FromPath(file)).absoluteFilePath();
    auto settings = Settings();
    QStringList recent = settings->value(kRecentKey).toStringList();
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > kMaxRecent) recent.removeLast();
    settings->setValue(kRecentKey, recent);
    UpdateRecentMenu();
}

QString TagHostWindow::StartFolder() const {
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
    table_->verticalHeader()->setDefaultSectionSize(RowHeightFor(table_->fontMetrics()));
    table_->resizeColumnsToContents();
    table_->horizontalHeader()->setSectionResizeMode(TagListTableModel::column_source, QHeaderView::Stretch);
    // A long reason is read in its tooltip; the column keeps room for the paths.
    const int reasonWidth = table_->fontMetrics().averageCharWidth() * 28;
    if (table_->columnWidth(TagListTableModel::column_reason) > reasonWidth) {
        table_->setColumnWidth(TagListTableModel::column_reason, reasonWidth);
    }
    std::uint64_t tagCount = 0;
    int toUpdate = 0;
    int missing = 0;
    int unreadable = 0;
    for (const TagListRow& row : model_.Rows()) {
        tagCount += row.tagCount;
        switch (row.state.state) {
            case hostsession::SourceState::changed:
            case hostsession::SourceState::not_loaded:
                ++toUpdate;
                break;
            case hostsession::SourceState::missing:
                ++missing;
                break;
            case hostsession::SourceState::unreadable:
                ++unreadable;
                break;
            case hostsession::SourceState::current:
                break;
        }
    }
    const auto count = [](qsizetype n, const QString& one, const QString& many) {
        return (n == 1 ? one : many).arg(n);
    };
    QStringList parts{
        count(static_cast<qsizetype>(model_.Rows().size()), tr("%1 tag list"), tr("%1 tag lists")),
        count(static_cast<qsizetype>(tagCount), tr("%1 tag"), tr("%1 tags"))};
    if (toUpdate > 0) parts << count(toUpdate, tr("%1 list to update (F5)"), tr("%1 lists to update (F5)"));
    if (missing > 0) parts << count(missing, tr("%1 source file missing"), tr("%1 source files missing"));
    if (unreadable > 0) {
        parts << count(unreadable, tr("%1 source file unreadable"), tr("%1 source files unreadable"));
    }
    if (toUpdate + missing + unreadable == 0 && !model_.Rows().empty()) parts << tr("all tags up to date");
    if (UnreadableTagData() != nullptr) parts.prepend(CatalogText(96003));
    counts_->setText(parts.join(QStringLiteral(" · ")));
    WatchSources();
}

// Watches every source file and its folder (editors often replace a file rather than write it), so
// a list turns "changed" the moment its file does.
void TagHostWindow::WatchSources() {
    QStringList wanted;
    for (const TagListRow& row : model_.Rows()) {
        const QFileInfo source(QString::fromStdWString(row.sourcePath));
        if (source.exists()) wanted << source.absoluteFilePath();
        if (source.absoluteDir().exists()) wanted << source.absolutePath();
    }
    wanted.removeDuplicates();
    QStringList watched = watcher_->files() + watcher_->directories();
    QStringList stale;
    for (const QString& path : watched) {
        if (!wanted.contains(path)) stale << path;
    }
    if (!stale.isEmpty()) watcher_->removePaths(stale);
    QStringList fresh;
    for (const QString& path : wanted) {
        if (!watched.contains(path)) fresh << path;
    }
    if (!fresh.isEmpty()) watcher_->addPaths(fresh);
}

void TagHostWindow::SourceFilesChanged() {
    std::vector<hostsession::SourceState> before;
    for (const TagListRow& row : model_.Rows()) before.push_back(row.state.state);
    RefreshView();
    for (std::size_t i = 0; i < model_.Rows().size() && i < before.size(); ++i) {
        const TagListRow& row = model_.Rows()[i];
        if (row.state.state == before[i]) continue;
        const QString name = QString::fromStdWString(row.name);
        Log(tr("%1: the source file %2 changed on disk; now %3")
                .arg(name, QDir::toNativeSeparators(QString::fromStdWString(row.sourcePath)),
                     tr(hostsession::SourceStateWord(row.state.state))));
        statusBar()->showMessage(tr("The source file of %1 changed: update its tags with F5").arg(name),
                                 8000);
    }
}

void TagHostWindow::NewProject() {
    StartUntitled();
    Log(tr("New project"));
}

void TagHostWindow::StartUntitled() {
    session_.New(std::filesystem::current_path() / "untitled.vxproj");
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
    ShowResult(options.readOnly ? tr("Opened %1 read-only").arg(FromPath(file))
                                : tr("Opened %1").arg(FromPath(file)),
               result);
    RefreshView();
    if (result) LogListStates();
    if (result) WarnUnreadableTagData();
    return result;
}

hostsession::Result TagHostWindow::OpenProjectAsking(const std::filesystem::path& file) {
    const auto result = OpenProjectLogged(file, {}, true);
    if (!result.lockRefused) return result;
    if (!AskOpenReadOnly(this, result)) {
        ShowResult(QString(), result);
        return result;
    }
    hostsession::OpenOptions readOnly;
    readOnly.readOnly = true;
    return OpenProject(file, readOnly);
}

hostsession::Result TagHostWindow::SaveProject(const hostsession::SaveOptions& options) {
    if (untitled_) return {"the project has no file yet: use Save Project As", {}};
    const auto result = session_.Save(options);
    ShowResult(tr("Saved %1").arg(FromPath(session_.ProjectFile())), result);
    if (result) {
        setWindowModified(false);
        RefreshView();  // a replaced damaged file is no longer one
        statusBar()->showMessage(tr("Project saved"), 5000);
    }
    return result;
}

hostsession::Result TagHostWindow::SaveProjectAs(const std::filesystem::path& file) {
    const auto result = session_.SaveAs(file);
    if (result) {
        untitled_ = false;
        setWindowModified(false);
        RememberRecent(file);
        statusBar()->showMessage(tr("Project saved"), 5000);
    }
    UpdateTitle();
    ShowResult(tr("Saved %1").arg(FromPath(file)), result);
    return result;
}

bool TagHostWindow::MaybeSave() {
    if (!isWindowModified()) return true;
    const QString name = untitled_ ? tr("Untitled") : QFileInfo(FromPath(session_.ProjectFile())).fileName();
    QMessageBox box(QMessageBox::Warning, tr("Unsaved Changes"),
                    tr("The project %1 has changes that are not saved.").arg(name),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setInformativeText(tr("Save them before you go on? Discarded changes are lost."));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Save:
            return OnSave();
        case QMessageBox::Discard:
            Log(tr("Unsaved changes discarded"));
            return true;
        default:
            return false;
    }
}

void TagHostWindow::closeEvent(QCloseEvent* event) {
    if (!MaybeSave()) {
        event->ignore();
        return;
    }
    Settings()->setValue(kGeometryKey, saveGeometry());
    event->accept();
}

void TagHostWindow::OnNew() {
    if (MaybeSave()) NewProject();
}

void TagHostWindow::OnOpen() {
    if (!MaybeSave()) return;
    const QString file =
        QFileDialog::getOpenFileName(this, tr("Open Project"), StartFolder(), tr(kProjectFilter));
    if (file.isEmpty()) return;
    const auto result = OpenProjectAsking(ToPath(file));
    if (!result) QMessageBox::warning(this, tr("Open Project"), QString::fromStdString(result.error));
}

void TagHostWindow::OpenFromMenu(const QString& file) {
    if (!MaybeSave()) return;
    const auto result = OpenProjectAsking(ToPath(file));
    if (!result) QMessageBox::warning(this, tr("Open Project"), QString::fromStdString(result.error));
}

bool TagHostWindow::OnSave() {
    if (untitled_) return OnSaveAs();
    hostsession::SaveOptions options;
    if (!session_.IsReadOnly() && !session_.Unreadable().empty()) {
        if (!AskOverwriteUnreadable(this, session_.Unreadable())) return false;
        options.overwriteUnreadable = true;
    }
    const auto result = SaveProject(options);
    if (!result) QMessageBox::warning(this, tr("Save Project"), QString::fromStdString(result.error));
    return result.ok();
}

bool TagHostWindow::OnSaveAs() {
    const QString start = untitled_ ? QDir(StartFolder()).filePath(QStringLiteral("untitled.vxproj"))
                                    : FromPath(session_.ProjectFile());
    const QString file =
        AskSaveFileName(this, tr("Save Project As"), start, tr(kProjectFilter), QStringLiteral("vxproj"));
    if (file.isEmpty()) return false;
    const auto result = SaveProjectAs(ToPath(file));
    if (!result) QMessageBox::warning(this, tr("Save Project"), QString::fromStdString(result.error));
    return result.ok();
}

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
    changes_->SetRows(std::move(run.rows));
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
    vxcore::Project& project = session_.Project();
    int channelIndex = -1;
    for (int c = 0; c < vxcore::kChannelCount && channelIndex < 0; ++c) {
        if (vxcore::IsLogixPlcType(project.PlcTypeOf(c))) channelIndex = c;
    }
    if (channelIndex < 0) {
        return refuse(
            tr("No channel of this project has a Logix PLC. Choose one under Project > Channel 1 PLC."));
    }
    const std::wstring path = QFileInfo(FromPath(file)).absoluteFilePath().toStdWString();
    const std::uint32_t count = devodi2::GetTagListCount();
    if (count >= devodi2::kMaxTagLists) {
        return refuse(tr("A project holds at most %1 tag lists.").arg(devodi2::kMaxTagLists));
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        STTagListInfo2 info;
        if (devodi2::GetTagListInfo(i, &info) != 0 && info.channel == channelIndex + 1 &&
            info.segment.empty() && info.sourcePath == path) {
            return refuse(tr("The list %1 already reads this file on channel %2.")
                              .arg(QString::fromStdWString(info.name))
                              .arg(channelIndex + 1));
        }
    }
    // The host's way in: the lists go into the project, the new entry joins them, and the table is
    // rebuilt from the project (the other lists keep their tags).
    devodi2::SaveTagListInfoTable(&project);
    auto& entries = project.Package().tagList2;
    vxcore::VxPackage::taglist2_t entry;
    entry.Name = file.stem().wstring().substr(0, devodi2::kMaxListNameLength);
    entry.CSVFilePath = path;
    entry.Channel = channelIndex;
    entries[entries.empty() ? 0 : entries.rbegin()->first + 1] = entry;
    devodi2::LoadTagListInfoTable(&project);
    CVIROdozovAzaza::GetInstance()->RegisterSource(channelIndex + 1, L"", path.c_str(), -1);
    setWindowModified(true);

    const std::uint32_t index = devodi2::GetTagListCount() - 1;
    std::string error;
    const QString name = QString::fromStdWString(entry.Name);
    if (outcomes_.Load(index, &error)) {
        Log(tr("%1: added on channel %2 with %3 tags")
                .arg(name)
                .arg(channelIndex + 1)
                .arg(devodi2::GetTagCount(index)));
    } else {
        Log(tr("%1: added on channel %2; tags not loaded: %3")
                .arg(name)
                .arg(channelIndex + 1)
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
    const int ok = devodi2::TagDataFileReadW(ToWide(file).c_str());
    outcomes_.Clear();
    setWindowModified(true);
    Log(ok != 0 ? tr("Read %1").arg(file) : tr("Could not read %1; the table is now empty").arg(file));
    if (ok == 0) QMessageBox::warning(this, tr("Read Tag Data File"), tr("Could not read %1").arg(file));
    RefreshView();
}

void TagHostWindow::ShowHelp(const HelpTopic& topic) {
    help_->setHtml(QStringLiteral("<h3>%1</h3><p>%2</p>")
                       .arg(QString::fromUtf8(topic.title).toHtmlEscaped(),
                            QString::fromUtf8(topic.text).toHtmlEscaped()));
    helpDock_->show();
}

bool TagHostWindow::event(QEvent* event) {
    auto* message = devodi2::HostMessageEvent::From(event);
    if (message == nullptr) return QMainWindow::event(event);

    const std::intptr_t answer = messages_.Receive(message->Message(), message->WParam(), message->LParam());
    message->SetResult(answer);
    Log(QString::fromStdString(DescribeMessage(messages_.Messages().back())));
    if (message->Message() == devodi2::kHostMessageTagListsChanged) {
        statusBar()->showMessage(tr("The tag lists were changed in the Tag Manager"), 5000);
    }
    if (answer != 0) {
        if (const HelpTopic* topic = FindHelpTopic(static_cast<int>(message->LParam()))) ShowHelp(*topic);
    }
    RefreshView();
    return true;
}

}  // namespace taghost
