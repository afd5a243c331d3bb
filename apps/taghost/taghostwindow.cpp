#include "apps/taghost/taghostwindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDateTime>
#include <QDockWidget>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTableView>
#include <QTextBrowser>

#include "devodi2/devodi2.h"
#include "devodi2/hostmessage.h"
#include "platform/voredo/voredo.h"
#include "platform/vxcore/vxcore.h"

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

}  // namespace

TagHostWindow::TagHostWindow() {
    setObjectName(QStringLiteral("taghost"));
    BuildPanes();
    BuildMenus();
    NewProject();
    resize(980, 620);
}

TagHostWindow::~TagHostWindow() = default;

void TagHostWindow::BuildPanes() {
    table_ = new QTableView(this);
    table_->setModel(&model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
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

    counts_ = new QLabel(this);
    statusBar()->addPermanentWidget(counts_);
}

void TagHostWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&New Project"), QKeySequence::New, this, &TagHostWindow::NewProject);
    file->addAction(tr("&Open Project..."), QKeySequence::Open, this, &TagHostWindow::OnOpen);
    file->addAction(tr("&Save Project"), QKeySequence::Save, this, &TagHostWindow::OnSave);
    file->addAction(tr("Save Project &As..."), QKeySequence::SaveAs, this, &TagHostWindow::OnSaveAs);
    file->addSeparator();
    file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);

    QMenu* tags = menuBar()->addMenu(tr("&Tags"));
    tags->addAction(tr("Tag &Manager..."), QKeySequence(tr("Ctrl+M")), this, &TagHostWindow::OpenTagManager);
    tags->addSeparator();
    tags->addAction(tr("Update &All Tags"), QKeySequence(Qt::Key_F5), this, [this] { UpdateAllTags(); });
    tags->addAction(tr("Update &Selected List"), this, &TagHostWindow::OnUpdateSelected);
    tags->addSeparator();
    tags->addAction(tr("&Write Tag Data File..."), this, &TagHostWindow::OnWriteTagData);
    tags->addAction(tr("&Read Tag Data File..."), this, &TagHostWindow::OnReadTagData);

    QMenu* project = menuBar()->addMenu(tr("&Project"));
    for (int channel = 0; channel < 4; ++channel) {
        QMenu* plcMenu = project->addMenu(tr("Channel %1 PLC").arg(channel + 1));
        auto* group = new QActionGroup(this);
        for (int type : kPlcTypes) {
            QAction* action = plcMenu->addAction(PlcCaption(type));
            action->setCheckable(true);
            action->setData(type);
            group->addAction(action);
            connect(action, &QAction::triggered, this, [this, channel, type] {
                session_.Project().SetPlcType(channel, type);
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

void TagHostWindow::ShowResult(const QString& what, const hostsession::Result& result) {
    for (const auto& warning : result.warnings) Log(tr("Warning: %1").arg(QString::fromStdString(warning)));
    if (result) {
        Log(what);
    } else {
        Log(tr("Failed: %1").arg(QString::fromStdString(result.error)));
    }
}

void TagHostWindow::UpdateTitle() {
    const QString name = untitled_ ? tr("Untitled") : FromPath(session_.ProjectFile());
    setWindowTitle(tr("%1 - taghost").arg(name));
}

void TagHostWindow::UpdateChannelMenus() {
    for (int channel = 0; channel < 4; ++channel) {
        const int type = session_.Project().PlcTypeOf(channel);
        for (QAction* action : channelPlcs_[static_cast<std::size_t>(channel)]->actions()) {
            action->setChecked(action->data().toInt() == type);
        }
    }
}

void TagHostWindow::RefreshView() {
    model_.Reload();
    table_->resizeColumnsToContents();
    table_->horizontalHeader()->setSectionResizeMode(TagListTableModel::column_source, QHeaderView::Stretch);
    std::uint64_t tagCount = 0;
    int attention = 0;
    for (const TagListRow& row : model_.Rows()) {
        tagCount += row.tagCount;
        if (row.source != source_current) ++attention;
    }
    counts_->setText(tr("%1 tag lists, %2 tags, %3 to update or check  |  received 1118: %4, 1430: %5")
                         .arg(model_.Rows().size())
                         .arg(tagCount)
                         .arg(attention)
                         .arg(messages_.Count(devodi2::kHostMessageTagListsChanged))
                         .arg(messages_.Count(devodi2::kHostMessageHelp)));
}

void TagHostWindow::NewProject() {
    session_.New(std::filesystem::current_path() / "untitled.vxproj");
    // A new project starts with a Logix PLC on channel 1, so tag lists can be added at once.
    session_.Project().SetPlcType(0, vxcore::plctype_logix_ethernet);
    untitled_ = true;
    Log(tr("New project"));
    UpdateTitle();
    UpdateChannelMenus();
    RefreshView();
}

hostsession::Result TagHostWindow::OpenProject(const std::filesystem::path& file,
                                               const hostsession::OpenOptions& options) {
    const auto result = session_.Open(file, options);
    if (result) {
        untitled_ = false;
        UpdateTitle();
        UpdateChannelMenus();
    }
    ShowResult(tr("Opened %1").arg(FromPath(file)), result);
    RefreshView();
    return result;
}

hostsession::Result TagHostWindow::OpenProjectAsking(const std::filesystem::path& file) {
    const auto result = OpenProject(file);
    if (!result.lockRefused || !AskOpenReadOnly(this, result)) return result;
    hostsession::OpenOptions readOnly;
    readOnly.readOnly = true;
    return OpenProject(file, readOnly);
}

hostsession::Result TagHostWindow::SaveProject(const hostsession::SaveOptions& options) {
    if (untitled_) return {"the project has no file yet: use Save Project As", {}};
    const auto result = session_.Save(options);
    ShowResult(tr("Saved %1").arg(FromPath(session_.ProjectFile())), result);
    return result;
}

hostsession::Result TagHostWindow::SaveProjectAs(const std::filesystem::path& file) {
    const auto result = session_.SaveAs(file);
    if (result) untitled_ = false;
    UpdateTitle();
    ShowResult(tr("Saved %1").arg(FromPath(file)), result);
    return result;
}

void TagHostWindow::OnOpen() {
    const QString file =
        QFileDialog::getOpenFileName(this, tr("Open Project"), QString(), tr(kProjectFilter));
    if (file.isEmpty()) return;
    const auto result = OpenProjectAsking(ToPath(file));
    if (!result) QMessageBox::warning(this, tr("Open Project"), QString::fromStdString(result.error));
}

void TagHostWindow::OnSave() {
    if (untitled_) return OnSaveAs();
    hostsession::SaveOptions options;
    if (!session_.IsReadOnly() && !session_.Unreadable().empty()) {
        if (!AskOverwriteUnreadable(this, session_.Unreadable())) return;
        options.overwriteUnreadable = true;
    }
    const auto result = SaveProject(options);
    if (!result) QMessageBox::warning(this, tr("Save Project"), QString::fromStdString(result.error));
}

void TagHostWindow::OnSaveAs() {
    const QString file = QFileDialog::getSaveFileName(this, tr("Save Project As"),
                                                      FromPath(session_.ProjectFile()), tr(kProjectFilter));
    if (file.isEmpty()) return;
    const auto result = SaveProjectAs(ToPath(file));
    if (!result) QMessageBox::warning(this, tr("Save Project"), QString::fromStdString(result.error));
}

int TagHostWindow::OpenTagManager() {
    Log(tr("Tag manager opened"));
    const int ok = devodi2::OpenVudOdoDialog();
    Log(ok != 0 ? tr("Tag manager closed with OK") : tr("Tag manager closed without changes"));
    RefreshView();
    return ok;
}

RefreshSummary TagHostWindow::UpdateAllTags() {
    RefreshSummary summary;
    const std::uint32_t count = devodi2::GetTagListCount();
    QProgressDialog progress(tr("Updating tags..."), tr("Stop"), 0, static_cast<int>(count), this);
    progress.setWindowTitle(tr("Update All Tags"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    for (std::uint32_t i = 0; i < count && !progress.wasCanceled(); ++i) {
        progress.setValue(static_cast<int>(i));
        if (i < model_.Rows().size()) {
            progress.setLabelText(tr("Updating %1...").arg(QString::fromStdWString(model_.Rows()[i].name)));
        }
        summary.Add(RefreshList(i));
    }
    progress.setValue(static_cast<int>(count));
    Log(tr("Update all tags: %1").arg(QString::fromStdString(summary.Describe())));
    RefreshView();
    return summary;
}

void TagHostWindow::OnUpdateSelected() {
    const QModelIndex current = table_->currentIndex();
    if (!current.isValid()) return;
    const auto index = static_cast<std::uint32_t>(current.row());
    const int ok = devodi2::UpdateTags(index);
    Log(ok != 0 ? tr("Updated list %1").arg(index + 1)
                : tr("List %1: the label service could not read its source").arg(index + 1));
    RefreshView();
}

void TagHostWindow::OnWriteTagData() {
    const QString file =
        QFileDialog::getSaveFileName(this, tr("Write Tag Data File"), QString(), tr(kTagDataFilter));
    if (file.isEmpty()) return;
    const int ok = devodi2::TagDataFileWriteW(ToWide(file).c_str());
    Log(ok != 0 ? tr("Wrote %1").arg(file) : tr("Could not write %1").arg(file));
    if (ok == 0) QMessageBox::warning(this, tr("Write Tag Data File"), tr("Could not write %1").arg(file));
}

void TagHostWindow::OnReadTagData() {
    const QString file =
        QFileDialog::getOpenFileName(this, tr("Read Tag Data File"), QString(), tr(kTagDataFilter));
    if (file.isEmpty()) return;
    const int ok = devodi2::TagDataFileReadW(ToWide(file).c_str());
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
        statusBar()->showMessage(tr("The tag manager changed the tag lists"), 5000);
    }
    if (answer != 0) {
        if (const HelpTopic* topic = FindHelpTopic(static_cast<int>(message->LParam()))) ShowHelp(*topic);
    }
    RefreshView();
    return true;
}

}  // namespace taghost
