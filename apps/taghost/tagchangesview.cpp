/*
 * Shows tag changes in a table. TagChangesModel keeps the rows of every update, each stamped with
 * that update's time and the newest update first, plus a list of indexes into them that the kind
 * filter lets through. TagChangesView puts the kind filter and the Copy, Save and Clear buttons
 * above the table and passes each action on to the model. Copy and Save both take the model's
 * Visible rows, so they export what the filter shows, in the order it is shown. The words for
 * headings, kinds and empty values are read from the catalog once, when the model is built, and
 * are then handed to the text and CSV helpers.
 */
#include "apps/taghost/tagchangesview.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>

#include "apps/taghost/catalogtext.h"
#include "platform/fileapi/filereplace.h"

namespace taghost {
namespace {

// Catalog texts of the pane.
enum Message {
    msg_title = 96010,
    msg_all = 96011,
    msg_first_kind = 96012,  // 96012 to 96017: the kinds, in their order
    msg_list = 96018,
    msg_change = 96019,
    msg_tag = 96020,
    msg_before = 96021,
    msg_after = 96022,
    msg_copy = 96023,
    msg_save = 96024,
    msg_show = 96025,
    msg_csv_filter = 96026,
    msg_not_written = 96027,
    msg_empty = 96030,
    msg_none = 96031,
    msg_updated = 96032,
    msg_clear = 96033,
    msg_file_name = 96035,
};

// The pane's words, for what it shows, copies and saves.
hostsession::ChangeWords PaneWords() {
    hostsession::ChangeWords words;
    for (const int heading : {msg_list, msg_change, msg_tag, msg_before, msg_after})
        words.headings.push_back(CatalogText(heading).toStdWString());
    // Kind k reads catalog text msg_first_kind + k - 1, so kind 1 gives 96012 and kind 6 gives
    // 96017. The list holds one word per kind, from kFirstChangeKind to kLastChangeKind.
    for (int kind = hostsession::kFirstChangeKind; kind <= hostsession::kLastChangeKind; ++kind)
        words.kinds.push_back(CatalogText(msg_first_kind + kind - 1).toStdWString());
    words.empty = CatalogText(msg_empty).toStdWString();
    words.none = CatalogText(msg_none).toStdWString();
    return words;
}

// A file name part from a project's name: characters file systems refuse become "_".
QString FileNamePart(QString text) {
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c)) c = QLatin1Char('_');
    }
    return text;
}

}  // namespace

// Holds every update's rows in entries_, newest first. visible_ holds the indexes into entries_
// that the current kind passes, in entries_ order. Each change to either one happens inside a
// model reset, so the view never reads a stale index.
class TagChangesModel : public QAbstractTableModel {
public:
    // Column order differs from the headings list in ChangeWords: the update time comes last, and
    // its heading is msg_updated.
    enum Column {
        column_list,
        column_change,
        column_tag,
        column_before,
        column_after,
        column_time,
        column_count
    };

    explicit TagChangesModel(QObject* parent) : QAbstractTableModel(parent), words_(PaneWords()) {}

    // The newest update first.
    void AddRefresh(const QDateTime& when, std::vector<hostsession::TagChangeRow> rows) {
        // A full reset is used rather than row inserts, because new rows go in front and shift
        // every existing visible index.
        beginResetModel();
        std::vector<Entry> entries;
        // Builds a fresh vector: this update's rows in their given order, then the older entries
        // moved after them. For example, 2 rows at 10:05 added to 3 rows from 10:00 give 5
        // entries, with the new ones at indexes 0 and 1.
        entries.reserve(rows.size() + entries_.size());
        for (hostsession::TagChangeRow& row : rows) entries.push_back({when, std::move(row)});
        entries.insert(entries.end(), std::make_move_iterator(entries_.begin()),
                       std::make_move_iterator(entries_.end()));
        entries_ = std::move(entries);
        // Filter runs before endResetModel, so visible_ matches entries_ when the view asks for
        // rows again.
        Filter();
        endResetModel();
    }
    // Removes the rows but keeps kind_, so the chosen filter still applies to later updates.
    void Clear() {
        beginResetModel();
        entries_.clear();
        Filter();
        endResetModel();
    }
    // Kind 0 shows every row. Any other value shows only rows of that kind, so a kind that no row
    // has leaves the table empty.
    void ShowKind(int kind) {
        beginResetModel();
        kind_ = kind;
        Filter();
        endResetModel();
    }
    // Returns copies of the rows the filter passes, newest update first, without their times.
    std::vector<hostsession::TagChangeRow> Visible() const {
        std::vector<hostsession::TagChangeRow> rows;
        rows.reserve(visible_.size());
        for (const std::size_t i : visible_) rows.push_back(entries_[i].row);
        return rows;
    }
    const hostsession::ChangeWords& Words() const { return words_; }

    int rowCount(const QModelIndex& parent = {}) const override {
        // A flat table: an index with a valid parent has no children.
        return parent.isValid() ? 0 : static_cast<int>(visible_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : column_count;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        // The view's row number is a position in visible_, which in turn gives the entry's index
        // in entries_.
        const Entry& entry = entries_[visible_[static_cast<std::size_t>(index.row())]];
        const hostsession::TagChangeRow& row = entry.row;
        const bool value = index.column() == column_before || index.column() == column_after;
        // Takes the before text for the before column and the after text for every other column.
        // It is only used where value is true.
        const std::wstring& raw = index.column() == column_before ? row.before : row.after;
        // A marked empty value is greyed: it is not text of the tag.
        if (role == Qt::ForegroundRole && value && raw.empty() &&
            !hostsession::ShownChangeValue(row, raw, words_).empty()) {
            return QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        }
        // The tooltip of a value column is the raw stored text. The cell instead shows what
        // ShownChangeValue makes of it.
        if (role == Qt::ToolTipRole && value) return QString::fromStdWString(raw);
        // Every role other than display and tooltip ends here. A tooltip on a non-value column
        // falls through and gets the same text as its cell.
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
        switch (index.column()) {
            case column_time:
                // The time given to AddRefresh, which is the same for every row of one update.
                return entry.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            case column_list:
                return QString::fromStdWString(row.list);
            case column_change:
                return CatalogText(msg_first_kind + row.kind - 1);
            case column_tag:
                return QString::fromStdWString(row.name);
            case column_before:
            case column_after:
                return QString::fromStdWString(hostsession::ShownChangeValue(row, raw, words_));
            default:
                return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        // One heading per Column, in order. A section outside 0 to column_count - 1 gets an empty
        // QVariant.
        static constexpr int kHeaders[column_count] = {msg_list,   msg_change, msg_tag,
                                                       msg_before, msg_after,  msg_updated};
        return section >= 0 && section < column_count ? CatalogText(kHeaders[section]) : QVariant();
    }

private:
    struct Entry {
        QDateTime when;
        hostsession::TagChangeRow row;
    };

    // Rebuilds visible_ from scratch in entries_ order, so the shown rows keep the newest-first
    // order.
    void Filter() {
        visible_.clear();
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (kind_ == 0 || entries_[i].row.kind == kind_) visible_.push_back(i);
        }
    }

    hostsession::ChangeWords words_;
    std::vector<Entry> entries_;
    std::vector<std::size_t> visible_;
    // 0 means all kinds. This matches the combo box's first item, which is current when the pane
    // opens.
    int kind_ = 0;
};

TagChangesView::TagChangesView(QWidget* parent) : QWidget(parent), model_(new TagChangesModel(this)) {
    setObjectName(QStringLiteral("tagChanges"));
    filter_ = new QComboBox(this);
    filter_->setObjectName(QStringLiteral("changeKind"));
    // Each item's data is its kind: 0 for all, then each kind in turn. This lets ShowKind find an
    // item with findData, and the filter slot read the kind without relying on item positions.
    filter_->addItem(CatalogText(msg_all), 0);
    for (int kind = hostsession::kFirstChangeKind; kind <= hostsession::kLastChangeKind; ++kind)
        filter_->addItem(CatalogText(msg_first_kind + kind - 1), kind);
    auto* show = new QLabel(CatalogText(msg_show), this);
    // A mnemonic in the label's text moves focus to the combo box.
    show->setBuddy(filter_);
    auto* copy = new QPushButton(CatalogText(msg_copy), this);
    auto* save = new QPushButton(CatalogText(msg_save), this);
    auto* clear = new QPushButton(CatalogText(msg_clear), this);
    clear->setObjectName(QStringLiteral("clearChanges"));

    table_ = new QTableView(this);
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
    // Ctrl+C in the table copies what the filter shows.
    auto* copyKey = new QAction(table_);
    copyKey->setShortcut(QKeySequence::Copy);
    // WidgetShortcut makes Ctrl+C copy only while the table itself has focus, not from other parts
    // of the window.
    copyKey->setShortcutContext(Qt::WidgetShortcut);
    table_->addAction(copyKey);
    connect(copyKey, &QAction::triggered, this, &TagChangesView::CopyRows);

    auto* bar = new QHBoxLayout;
    bar->addWidget(show);
    bar->addWidget(filter_);
    bar->addStretch();
    bar->addWidget(copy);
    bar->addWidget(save);
    bar->addWidget(clear);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    layout->addWidget(table_);

    connect(filter_, &QComboBox::currentIndexChanged, this,
            [this](int index) { model_->ShowKind(filter_->itemData(index).toInt()); });
    connect(copy, &QPushButton::clicked, this, &TagChangesView::CopyRows);
    connect(save, &QPushButton::clicked, this, &TagChangesView::OnSaveAs);
    connect(clear, &QPushButton::clicked, this, &TagChangesView::Clear);
}

TagChangesView::~TagChangesView() = default;

void TagChangesView::AddRefresh(const QDateTime& when, std::vector<hostsession::TagChangeRow> rows) {
    model_->AddRefresh(when, std::move(rows));
    // Columns are first fitted to their contents. Any column wider than 40 average characters is
    // then cut to that width; for example, with an average width of 7 pixels the limit is 280.
    table_->resizeColumnsToContents();
    const int widest = table_->fontMetrics().averageCharWidth() * 40;
    for (int column = 0; column < model_->columnCount(); ++column) {
        if (table_->columnWidth(column) > widest) table_->setColumnWidth(column, widest);
    }
}

void TagChangesView::SetRows(std::vector<hostsession::TagChangeRow> rows) {
    // Clearing first makes these rows the only update. They are stamped with the current time.
    model_->Clear();
    AddRefresh(QDateTime::currentDateTime(), std::move(rows));
}

void TagChangesView::Clear() {
    model_->Clear();
}

void TagChangesView::SetSavePlace(std::function<SavePlace()> place) {
    // The function is called each time a file name is proposed, so it reflects the project as it
    // is at that moment. If it is left unset, the name has no project part and no folder.
    savePlace_ = std::move(place);
}

QString TagChangesView::ProposedCsvFile(const QDateTime& now) const {
    const SavePlace place = savePlace_ ? savePlace_() : SavePlace{};
    // The name is built as an optional project part and a space, then the catalog's file name
    // text, a space, the time as yyyy-MM-dd HHmm with no colon, and ".csv". Without a folder, only
    // this bare name is returned.
    QString name =
        CatalogText(msg_file_name) + QLatin1Char(' ') + now.toString(QStringLiteral("yyyy-MM-dd HHmm"));
    if (!place.projectName.isEmpty()) name = FileNamePart(place.projectName) + QLatin1Char(' ') + name;
    name += QStringLiteral(".csv");
    return place.folder.isEmpty() ? name : QDir(place.folder).filePath(name);
}

void TagChangesView::ShowKind(int kind) {
    // Works through the combo box so the shown choice and the model stay in step: setting the
    // index emits currentIndexChanged, which filters the model. A kind with no item is ignored.
    const int index = filter_->findData(kind);
    if (index >= 0) filter_->setCurrentIndex(index);
}

void TagChangesView::CopyRows() {
    QGuiApplication::clipboard()->setText(
        QString::fromStdWString(hostsession::ChangesText(model_->Visible(), model_->Words().kinds)));
}

bool TagChangesView::SaveCsv(const QString& file) {
    // The bytes from ChangesCsv are passed to ReplaceFile unchanged. On success, csvSaved carries
    // the file and the number of rows written, which is fewer than the model holds when a filter
    // is on. On failure nothing is emitted, and the message names the file and the failure's
    // description.
    const std::vector<hostsession::TagChangeRow> rows = model_->Visible();
    const std::string csv = hostsession::ChangesCsv(rows, model_->Words());
    const fileapi::FileReplaceResult written = fileapi::ReplaceFile(
        file.toStdWString(), {reinterpret_cast<const std::uint8_t*>(csv.data()), csv.size()});
    if (written) {
        emit csvSaved(file, static_cast<int>(rows.size()));
        return true;
    }
    QMessageBox::warning(
        this, CatalogText(msg_title),
        CatalogText(msg_not_written).arg(file, QString::fromStdString(written.Description())));
    return false;
}

void TagChangesView::OnSaveAs() {
    // The & that marks the button's mnemonic is removed for the dialog's title.
    const QString file = QFileDialog::getSaveFileName(this, CatalogText(msg_save).remove(QLatin1Char('&')),
                                                      ProposedCsvFile(QDateTime::currentDateTime()),
                                                      CatalogText(msg_csv_filter));
    // A cancelled dialog returns an empty name, and nothing is written.
    if (file.isEmpty()) return;
    // ".csv" is added unless the name already ends with it in any case: "a.CSV" stays as it is,
    // and "a" becomes "a.csv".
    SaveCsv(file.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) ? file
                                                                       : file + QStringLiteral(".csv"));
}

}  // namespace taghost
