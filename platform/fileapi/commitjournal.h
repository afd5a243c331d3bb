#pragma once

// The journal that makes a group of file replacements one step across a crash. Before the first
// staged file is put in place, the journal names every staged file, its target and a second name of
// the target's previous content; it is written whole (a temporary file renamed) and flushed. A kill
// before that leaves the previous files; after it, the next opener finishes the commit from the
// journal (forward). A commit that fails on its own turns the journal to "back" before it undoes
// what it did, so a kill during the undo is undone on the next opening too.
//
// Paths are bytes. Those inside the journal's folder are stored relative to it, so a folder moved
// after a crash still recovers.

#include <string>
#include <vector>

#include "platform/fileapi/filereplace.h"

namespace fileapi {

struct JournalEntry {
    bool removal = false;  // the target goes; else the staged file `temp` replaces it
    bool existed = false;  // the target stood before the commit
    std::string temp;
    std::string target;
    std::string backup;  // another name of the previous target, or empty when there is none
};

enum class JournalDirection { forward, back };

std::string EncodeJournal(JournalDirection direction, const std::vector<JournalEntry>& entries,
                          const std::string& folder);
// False when the bytes are not a whole journal.
bool DecodeJournal(std::string_view bytes, const std::string& folder, JournalDirection& direction,
                   std::vector<JournalEntry>& entries);

// Puts every staged file in place and removes what goes, in order, then flushes the folders and
// drops the second names. Stops at the first failure. Safe to run again on what it already did.
FileReplaceResult CompleteJournal(const std::vector<JournalEntry>& entries, const FileReplaceOps& ops);
// Gives every target its previous content back, in reverse order, and drops the staged files. Safe to
// run again on what it already did.
void UndoJournal(const std::vector<JournalEntry>& entries, const FileReplaceOps& ops);

}  // namespace fileapi
