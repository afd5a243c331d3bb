/*
 * Keeps the tag manager's edits in a copy of the table until Commit. Each command changes the
 * copy, then RebuildRows rebuilds the display rows in the copy's order, so a row's index equals
 * its listIndex. tableChanged_ only ever turns true: it records whether any row showed as changed
 * or a delete ran. Commit registers pending sources and writes the copy back to the process-wide
 * table.
 */
#include "manager/tagmanagersession.h"

#include <tuple>

#include "listrules/listorder.h"
#include "manager/taglistsort.h"
#include "registry/labelcontainer.h"

namespace devodi2 {

TagManagerSession::TagManagerSession(const TagListInfoTable& table, std::wstring missingSourceText)
    : workingCopy_(table), missingSourceText_(std::move(missingSourceText)) {
    for (auto& list : workingCopy_.Lists()) list.TakeSnapshot();
}

TagManagerRow TagManagerSession::BuildRow(std::size_t index) const {
    const TagListInfo& list = workingCopy_.Lists()[index];
    TagManagerRow row;
    row.listIndex = static_cast<int>(index);
    row.columnText[0] = std::to_wstring(list.channel);
    row.columnText[1] = SegmentColumnText(list.segment);
    row.columnText[2] = list.name;
    // The same existence rule as CheckCsvExists, which hosts and tagctl show as "missing".
    const bool sourceExists = list.SourceExists();
    row.columnText[3] = sourceExists ? list.sourcePath : missingSourceText_;

    // A row is changed when its record is modified or its source is missing. It is also changed
    // when the label service returns 0 for the source's time, the current time cannot be read, or
    // the two times differ.
    if (list.IsModified()) {
        row.changed = true;
    } else if (!sourceExists) {
        // No current time to compare with: a missing source is always a changed row.
        row.changed = true;
    } else {
        const std::uint64_t loaded =
            LabelService().GetSourceFileTime(list.channel, list.segment.c_str(), list.sourcePath.c_str(), -1);
        std::uint64_t current = 0;
        const bool readable = list.ReadSourceTime(current);
        row.changed = loaded == 0 || !readable || current != loaded;
    }
    return row;
}

void TagManagerSession::RebuildRows() {
    rows_.clear();
    rows_.reserve(workingCopy_.Count());
    for (std::size_t i = 0; i < workingCopy_.Count(); ++i) {
        rows_.push_back(BuildRow(i));
        // Sticky: a later rebuild with no changed row does not clear it.
        if (rows_.back().changed) tableChanged_ = true;
    }
}

TagManagerSession::CommandStates TagManagerSession::CommandStatesFor(std::optional<int> selectedRow) const {
    const bool hasSelection =
        selectedRow && *selectedRow >= 0 && static_cast<std::size_t>(*selectedRow) < rows_.size();
    // Add stays enabled only while fewer than kMaxTagLists rows exist; removeAll needs at least
    // one row.
    return {.edit = hasSelection,
            .remove = hasSelection,
            .removeAll = !rows_.empty(),
            .add = rows_.size() < kMaxTagLists};
}

std::optional<int> TagManagerSession::ImportAccepted(std::optional<int> committedIndex) {
    const TagListInfo* committed = committedIndex && *committedIndex >= 0
                                       ? workingCopy_.TagListAt(static_cast<std::size_t>(*committedIndex))
                                       : nullptr;
    // Identities are unique in the working copy, so the list is found again after the sort.
    const auto identity =
        committed != nullptr
            ? std::optional(std::make_tuple(committed->channel, committed->segment, committed->sourcePath))
            : std::nullopt;
    // The identity is taken before sorting, because committedIndex is a position the sort may
    // change.
    SortTagLists(workingCopy_);
    RebuildRows();
    if (!identity) return std::nullopt;
    const int row =
        workingCopy_.FindTagList(std::get<0>(*identity), std::get<1>(*identity), std::get<2>(*identity));
    // Rows are rebuilt in working-copy order, so the list index found here is also its row.
    return row >= 0 ? std::optional(row) : std::nullopt;
}

TagManagerSession::DeleteOutcome TagManagerSession::DeleteSelected(std::optional<int> selectedRow) {
    DeleteOutcome outcome;
    if (selectedRow && *selectedRow >= 0 && static_cast<std::size_t>(*selectedRow) < rows_.size()) {
        const int deleted = rows_[static_cast<std::size_t>(*selectedRow)].listIndex;
        workingCopy_.RemoveTagListAt(static_cast<std::size_t>(deleted));
        RebuildRows();
        if (rows_.empty()) {
            outcome.focus = Focus::focus_add_button;
        } else {
            // The selection keeps its position, clamped to the new last row: deleting row 4 of 5
            // leaves rows 0-3 and selects row 3.
            outcome.selectRow = std::min(deleted, static_cast<int>(rows_.size()) - 1);
            outcome.focus = Focus::focus_delete_button;
        }
    }
    tableChanged_ = true;
    return outcome;
}

void TagManagerSession::DeleteAll() {
    workingCopy_.Clear();
    RebuildRows();
    tableChanged_ = true;
}

bool TagManagerSession::Commit() {
    for (auto& list : workingCopy_.Lists()) {
        // Only records with pendingLoad set are registered, and the flag is cleared so a later
        // Commit skips them.
        if (list.pendingLoad == 0) continue;
        LabelService().RegisterSource(list.channel, list.segment.c_str(), list.sourcePath.c_str(), -1);
        list.pendingLoad = 0;
    }
    // The whole process-wide table is replaced, so deletions and the new order take effect too.
    GetTagListInfoTable() = workingCopy_;
    return tableChanged_;
}

}  // namespace devodi2
