#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "manager/tagmanagerrow.h"
#include "registry/listlimits.h"
#include "registry/taglistinfotable.h"

namespace devodi2 {

// The tag manager without its widgets: a private working copy of the table with its snapshot, the
// display rows built from it, and what each command does to them. Nothing reaches the process-wide
// table or the label service's record before Commit.
class TagManagerSession {
public:
    struct CommandStates {
        bool edit = false;
        bool remove = false;
        bool removeAll = false;
        bool add = false;
    };

    enum class Focus { focus_unchanged, focus_delete_button, focus_add_button };

    // Where the selection and focus go after a delete.
    struct DeleteOutcome {
        std::optional<int> selectRow;
        Focus focus = Focus::focus_unchanged;
    };

    // Copies the table with its tags and takes the snapshot of every copied record. missingSourceText
    // stands in column 3 for a source path that names nothing.
    TagManagerSession(const TagListInfoTable& table, std::wstring missingSourceText);

    TagListInfoTable& WorkingCopy() { return workingCopy_; }
    const TagListInfoTable& WorkingCopy() const { return workingCopy_; }
    const std::vector<TagManagerRow>& Rows() const { return rows_; }
    // Whether the commit has to tell the host: a row was found changed, or a list was deleted.
    bool TableChanged() const { return tableChanged_; }

    // Rebuilds every row from the working copy and recomputes its changed state.
    void RebuildRows();
    CommandStates CommandStatesFor(std::optional<int> selectedRow) const;

    // After the import dialog added or changed the list at committedIndex: sorts the working copy,
    // rebuilds the rows and returns the row that list went to.
    std::optional<int> ImportAccepted(std::optional<int> committedIndex = std::nullopt);
    // After the user confirmed: removes the list of the selected row (if any).
    DeleteOutcome DeleteSelected(std::optional<int> selectedRow);
    // After the user confirmed: removes every list.
    void DeleteAll();

    // Registers the newly added sources with the label service, replaces the process-wide table by
    // the working copy and returns whether the host must be told (message 1118).
    bool Commit();

private:
    TagManagerRow BuildRow(std::size_t index) const;

    TagListInfoTable workingCopy_;
    std::vector<TagManagerRow> rows_;
    std::wstring missingSourceText_;
    bool tableChanged_ = false;
};

}  // namespace devodi2
