/*
 * Runs the dialog that adds a tag list to the tag manager's working copy, or changes one in it.
 * The constructor builds the controls and layout and wires each edit to UpdateOkButton, which sets
 * OK and the hint line from the shared import checks. OnInitDialog then fills the channels and,
 * when editIndex_ is not -1, that list's entries. Browse and leaving the path edit propose a name,
 * and accept passes everything to CommitImport, closing only on import_committed.
 */
#include "manager/csvimportdlg.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "devodi2/devodi2.h"
#include "dialogbase/controlid.h"
#include "dialogbase/langtext.h"
#include "dialogbase/uiguard.h"
#include "dialogbase/vudodolangcustfiledialog.h"
#include "manager/csvimportrules.h"
#include "manager/importhint.h"
#include "manager/pathtooltip.h"
#include "manager/taglistline.h"
#include "platform/voredo/voredo.h"
#include "platform/vxcore/vxcore.h"

namespace devodi2 {
namespace {

using namespace csvimport_ids;

// Language text numbers for the edit caption, the file picker's filter, the three rejection
// messages and the line that names the clashing list.
enum Message {
    msg_change_caption = 94026,
    msg_file_filter = 130407,
    msg_segment_rejected = 93922,
    msg_path_rejected = 94035,
    msg_duplicate = 94036,
    msg_other_list = 97022,
};

// Pairs of control id and language text number, applied in OnInitDialog; the first row is keyed by
// the dialog's own template id, not by a control.
constexpr int kDialogTexts[][2] = {
    {CCsvImportDlg::kTemplateId, 51118081},
    {id_name_label, 51118082},
    {id_channel_label, 51118083},
    {id_route, 51118084},
    {id_segment_label, 51118085},
    {id_path_label, 51118086},
    {id_browse, 51118087},
    {id_ok, 393217000},
    {id_cancel, 393217001},
};

void SelectWholeText(QLineEdit* edit) {
    edit->setFocus();
    edit->selectAll();
}

}  // namespace

// Only builds the controls and connections; the channel entries and an edited list's values are
// filled in OnInitDialog.
CCsvImportDlg::CCsvImportDlg(TagListInfoTable& workingCopy, int editIndex, QWidget* owner)
    : CVudOdoLangCustDialog(kTemplateId, owner), workingCopy_(workingCopy), editIndex_(editIndex) {
    auto* nameLabel = MakeControl<QLabel>(this, id_name_label);
    auto* channelLabel = MakeControl<QLabel>(this, id_channel_label);
    auto* segmentLabel = MakeControl<QLabel>(this, id_segment_label);
    auto* pathLabel = MakeControl<QLabel>(this, id_path_label);
    name_ = MakeControl<QLineEdit>(this, id_name);
    channel_ = MakeControl<QComboBox>(this, id_channel);
    plcCaption_ = MakeControl<QLabel>(this, id_plc_caption);
    segment_ = MakeControl<QLineEdit>(this, id_segment);
    route_ = MakeButton(this, id_route);
    path_ = MakeControl<QLineEdit>(this, id_path);
    browse_ = MakeButton(this, id_browse);
    ok_ = MakeControl<QPushButton>(this, id_ok);
    cancel_ = MakeButton(this, id_cancel);
    // Says why OK is disabled, or what OK would refuse, as the user types. Its width follows the
    // fields (it does not widen the dialog) and its height is that of two lines (see OnInitDialog),
    // so the dialog keeps its size whatever it says.
    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("importHint"));
    hint_->setWordWrap(true);
    hint_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hint_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Enter in any field presses OK, which runs the same guarded accept as a click.
    ok_->setDefault(true);
    nameLabel->setBuddy(name_);
    channelLabel->setBuddy(channel_);
    segmentLabel->setBuddy(segment_);
    pathLabel->setBuddy(path_);
    path_->setMinimumWidth(360);
    plcCaption_->setMinimumWidth(220);

    auto* grid = new QGridLayout;
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(name_, 0, 1, 1, 2);
    grid->addWidget(channelLabel, 1, 0);
    grid->addWidget(channel_, 1, 1);
    grid->addWidget(plcCaption_, 1, 2);
    grid->addWidget(segmentLabel, 2, 0);
    grid->addWidget(segment_, 2, 1);
    grid->addWidget(route_, 2, 2, Qt::AlignLeft);
    grid->addWidget(pathLabel, 3, 0);
    grid->addWidget(path_, 3, 1, 1, 2);
    grid->addWidget(browse_, 3, 3);
    grid->setColumnStretch(2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(4);
    layout->addWidget(hint_);
    layout->addSpacing(4);
    layout->addLayout(buttons);
    // The dialog keeps the size of its contents: it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The tooltip helper is a child of the path edit, so it goes away with it.
    pathTip_ = new PathToolTip(path_);
    // The dialog also watches the path edit, to propose a name when focus leaves it (see
    // eventFilter).
    path_->installEventFilter(this);

    // Every slot runs guarded: a failure stops that action and is told, the dialog stays.
    connect(browse_, &QPushButton::clicked, this, Guarded(this, [this] { Browse(); }));
    connect(route_, &QPushButton::clicked, this, Guarded(this, [this] { EditRoute(); }));
    connect(path_, &QLineEdit::textChanged, this, Guarded(this, [this] {
                UpdateOkButton();
                UpdatePathTip();
            }));
    connect(name_, &QLineEdit::textChanged, this, Guarded(this, [this] { UpdateOkButton(); }));
    connect(segment_, &QLineEdit::textChanged, this, Guarded(this, [this] { UpdateOkButton(); }));
    // Both follow the selected channel, since the PLC, and so the segment check, depends on it.
    connect(channel_, &QComboBox::currentIndexChanged, this, Guarded(this, [this] { UpdatePlcCaption(); }));
    connect(channel_, &QComboBox::currentIndexChanged, this, Guarded(this, [this] { UpdateOkButton(); }));
    connect(ok_, &QPushButton::clicked, this, Guarded(this, [this] { accept(); }));
    connect(cancel_, &QPushButton::clicked, this, &CCsvImportDlg::reject);
}

CCsvImportDlg::~CCsvImportDlg() = default;

bool CCsvImportDlg::OnInitDialog() {
    const bool result = CVudOdoLangCustDialog::OnInitDialog();
    ApplyDialogTextTable(this, kDialogTexts);
    name_->setMaxLength(kMaxListNameLength);
    hint_->setFixedHeight(2 * hint_->fontMetrics().lineSpacing());

    // Signals stay quiet while the entries are filled; the dependent texts are set explicitly below.
    const QSignalBlocker blockChannel(channel_);
    for (const ImportChannelEntry& entry : ImportChannelEntries(GetCoreProject())) {
        channel_->addItem(QString::fromStdWString(entry.text), entry.channel);
    }
    channel_->setCurrentIndex(channel_->count() > 0 ? 0 : -1);
    UpdatePlcCaption();
    // An empty segment is shown as SegmentDisplayText makes it for the selected PLC, and that text
    // becomes lastSegment_.
    ShowSegment(L"");

    if (editIndex_ != -1) {
        // An index the working copy has no list for leaves the fields at their defaults, though
        // the caption and the read-only name still change.
        if (const TagListInfo* list = workingCopy_.TagListAt(static_cast<std::size_t>(editIndex_))) {
            name_->setText(QString::fromStdWString(list->name));
            // A channel missing from the entries keeps the first entry selected.
            const int entry = channel_->findData(list->channel);
            if (entry >= 0) channel_->setCurrentIndex(entry);
            UpdatePlcCaption();
            // Shown after the channel is chosen, since the display text depends on that channel's
            // PLC.
            ShowSegment(list->segment);
            path_->setText(QString::fromStdWString(list->sourcePath));
        }
        setWindowTitle(LangText(msg_change_caption));
        // A list's name is fixed once it is created.
        name_->setReadOnly(true);
    }
    // Run once after all fields are set, because the channel box's change signal was blocked.
    UpdateOkButton();
    UpdatePathTip();
    return result;
}

int CCsvImportDlg::SelectedChannel() const {
    const int index = channel_->currentIndex();
    return index >= 0 ? channel_->itemData(index).toInt() : 0;
}

vxcore::VxPlcIF* CCsvImportDlg::SelectedPlc() const {
    return ChannelPlc(GetCoreProject(), SelectedChannel());
}

void CCsvImportDlg::ShowSegment(const std::wstring& segment) {
    // Keeps the text as shown, so accept can put it back after a rejected segment.
    lastSegment_ = SegmentDisplayText(segment, SelectedPlc());
    segment_->setText(QString::fromStdWString(lastSegment_));
}

void CCsvImportDlg::UpdatePlcCaption() {
    vxcore::VxPlcIF* plc = SelectedPlc();
    std::wstring caption;
    if (plc != nullptr) GetPlcCaption(plc->GetPlcType(), &caption);
    plcCaption_->setText(QString::fromStdWString(caption));
}

// The OK button and the hint line say the same check: the hint names what keeps OK disabled.
void CCsvImportDlg::UpdateOkButton() {
    const ImportOkCheck ok = CheckImportOk(name_->text().toStdWString(), path_->text().toStdWString());
    ok_->setEnabled(ok.Enabled());
    const SegmentVerdict segment = CheckSegment(segment_->text().toStdWString(), SelectedPlc()).verdict;
    // The file's first bytes say at once whether it can be a tag export at all.
    const labelservice::ExportSniff sniff =
        ok.path == SourcePathVerdict::path_accepted
            ? labelservice::SniffTagExportFile(path_->text().toStdWString())
            : labelservice::ExportSniff{};
    const bool nameCut = IsCutDefaultName(name_->text().toStdWString(), path_->text().toStdWString());
    const int message = ImportHintMessage(ok, segment, sniff, nameCut);
    hint_->setText(message != 0 ? LangText(message) : QString());
}

void CCsvImportDlg::UpdatePathTip() {
    pathTip_->SetPath(path_->text());
}

void CCsvImportDlg::ApplyDefaultName() {
    // Fills the name only while it is empty and a path exists, so a typed or loaded name is never
    // replaced.
    if (!name_->text().isEmpty() || path_->text().isEmpty()) return;
    name_->setText(QString::fromStdWString(DefaultListName(path_->text().toStdWString())));
}

void CCsvImportDlg::PathEditLostFocus() {
    ApplyDefaultName();
    UpdateOkButton();
    UpdatePathTip();
}

bool CCsvImportDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == path_ && event->type() == QEvent::FocusOut) PathEditLostFocus();
    return CVudOdoLangCustDialog::eventFilter(watched, event);
}

void CCsvImportDlg::Browse() {
    CVudOdoLangCustFileDialog dialog(LoadLangString(msg_file_filter));
    // Starts in the typed path's folder or that of a working-copy list; an empty answer leaves the
    // file dialog's own start.
    const std::wstring start = BrowseStartFolder(path_->text().toStdWString(), workingCopy_);
    if (!start.empty()) dialog.setDirectory(QString::fromStdWString(start));
    if (dialog.exec() != QDialog::Accepted) return;
    path_->setText(QString::fromStdWString(dialog.PathName()));
    // setText on path_ has already refreshed OK and the hint through its textChanged connection; a
    // proposed name does the same through name_'s.
    ApplyDefaultName();
    UpdatePathTip();
}

void CCsvImportDlg::EditRoute() {
    const auto text = EditRouteText(SelectedPlc(), SelectedChannel(), segment_->text().toStdWString());
    if (text) segment_->setText(QString::fromStdWString(*text));
}

void CCsvImportDlg::accept() {
    const ImportEntries entries{.channel = SelectedChannel(),
                                .plc = SelectedPlc(),
                                .name = name_->text().toStdWString(),
                                .segmentText = segment_->text().toStdWString(),
                                .sourcePath = path_->text().toStdWString()};
    // Stays -1 unless CommitImport writes an index; for a duplicate it names the list that already
    // holds that identity.
    int committed = -1;
    switch (CommitImport(workingCopy_, editIndex_, entries, &committed)) {
        case ImportOutcome::import_committed:
            committedIndex_ = committed;
            // Only a committed import closes the dialog; every other outcome returns with it still
            // open.
            CVudOdoLangCustDialog::accept();
            return;
        case ImportOutcome::import_segment_rejected:
            Inform(LangText(msg_segment_rejected));
            // The rejected text is replaced by the segment last shown, then selected for retyping.
            segment_->setText(QString::fromStdWString(lastSegment_));
            SelectWholeText(segment_);
            return;
        case ImportOutcome::import_path_rejected:
            Inform(LangText(msg_path_rejected));
            // Rechecks at once, so the hint line names what the path check now finds.
            UpdateOkButton();
            SelectWholeText(path_);
            return;
        case ImportOutcome::import_duplicate:
            // Names the list that already reads the file, so the user knows which one to change.
            if (const TagListInfo* other = workingCopy_.TagListAt(static_cast<std::size_t>(committed))) {
                Inform(LangText(msg_duplicate), TagListLine(msg_other_list, *other));
            } else {
                Inform(LangText(msg_duplicate));
            }
            return;
    }
}

}  // namespace devodi2
