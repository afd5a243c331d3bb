#pragma once

// The journal that makes a group of file replacements one step across a crash. Before the first
// staged file is put in place, the journal names every staged file, its target and a second name of
// the target's previous content; it is written whole (a temporary file renamed) and flushed. A kill
// before that leaves the previous files; after it, the next opener finishes the commit from the
// journal (forward). A commit that fails on its own turns the journal to "back" before it undoes
// what it did, so a kill during the undo is undone on the next opening too.
//
// A journal lies in a folder that others may write to, so it is trusted only as far as it names
// files of that folder's own set: every target by its plain name in the journal's folder (one of the
// names the opener allows), every staged file and second name as a temporary name of its target,
// beside it. A journal that names anything else does not decode, and nothing is done with it.
//
// Paths are bytes; names are stored relative to the journal's folder (a target that is a symbolic
// link: its temporaries relative to the folder of the file the link names), so a folder moved after a
// crash still recovers.

#include <string>
#include <string_view>
#include <vector>

#include "platform/fileapi/filereplace.h"

namespace fileapi {

struct JournalEntry {
    bool removal = false;  // the target goes; else the staged file `temp` replaces it
    bool existed = false;  // the target stood before the commit
    std::string temp;      // beside the target: a temporary file, or "<temporary folder>/data"
    std::string target;    // the file replaced: `named`, or the file a symbolic link there names
    std::string backup;    // another name of the previous target, or empty when there is none
    std::string named;     // the target as the set names it, in the journal's folder
};

enum class JournalDirection { forward, back };

// The most bytes a journal of a project's few files can take; anything larger is not read.
inline constexpr std::size_t kMaxJournalBytes = 64 * 1024;

std::string EncodeJournal(JournalDirection direction, const std::vector<JournalEntry>& entries,
                          const std::string& folder);
// False (with why, when given) when the bytes are not a whole journal, or name anything but `names`
// (plain names in `folder`; empty: any plain name) and their temporaries, or one name twice. The
// entries' paths are then in `folder`; a target that is a symbolic link is found by LocateJournalFiles.
bool DecodeJournal(std::string_view bytes, const std::string& folder, const std::vector<std::string>& names,
                   JournalDirection& direction, std::vector<JournalEntry>& entries,
                   std::string* why = nullptr);

// Finds the files of decoded entries on disk, following a target that is a symbolic link to the
// folder of the file it names; false (with why) when a staged file or second name is not a file of
// its own there (a link, a folder, or a temporary folder that is not one), so that nothing is done.
bool LocateJournalFiles(std::vector<JournalEntry>& entries, std::string& why);

// Puts every staged file in place and removes what goes, in order, then flushes the folders and
// drops the second names. Stops at the first failure. Safe to run again on what it already did.
FileReplaceResult CompleteJournal(const std::vector<JournalEntry>& entries, const FileReplaceOps& ops);
// Gives every target its previous content back, in reverse order, and drops the staged files. Safe to
// run again on what it already did.
void UndoJournal(const std::vector<JournalEntry>& entries, const FileReplaceOps& ops);

}  // namespace fileapi
