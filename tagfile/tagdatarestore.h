#pragma once

// Restoring the table from a tag data file without taking damage for data. Besides what the reader
// finds (counts larger than the file, texts beyond their limits, a cut string section), a tag without
// a name is damage: no source delivers one, so it can only come from lost or overwritten bytes. A
// damaged file changes nothing unless the caller takes it; then the lists it held whole are taken,
// and every other list keeps what the table held for it.

#include <string>

#include "registry/taglistinfotable.h"
#include "tagfile/tagdatafile.h"

namespace devodi2 {

enum TagDataRestoreStatus {
    restore_not_read,  // not a tag data file, or it could not be read: nothing changed
    restore_whole,     // read whole: its lists replaced the table
    restore_damaged,   // damaged and taken: see RestoreTagData
    restore_refused,   // damaged and not taken: nothing changed
};

struct [[nodiscard]] TagDataRestoreResult {
    TagDataRestoreStatus status = restore_not_read;
    std::string problem;  // one sentence; empty for restore_whole
};

// Reads the file. Whole, its lists replace the table's. Damaged and takeDamaged: the table becomes
// the file's lists in its order, where a list the file did not hold whole is the table's list of the
// same identity (with its tags) or, when the table has none, the file's without tags (never loaded);
// then the table's lists that the file holds nowhere follow, up to the list limit.
TagDataRestoreResult RestoreTagData(const std::wstring& path, TagListInfoTable& table, bool takeDamaged);

}  // namespace devodi2
