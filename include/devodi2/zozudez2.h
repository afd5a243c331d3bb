#pragma once

// The tag browser: a host lets its user pick one tag, one element of an array tag or one bit of an
// INT tag from the tag lists of one PLC channel, and gets the choice back as text.

#include <string>

#include "devodi2/export.h"

class QWidget;

// The browser's in/out record. The caller owns it; the field order is binding.
//   segment   in: the route of the previous choice's list; out (OK): the chosen tag's list's route
//   tagName   in: the previous tag name, optionally with subscripts (Speeds[2,5]);
//             out (OK): the chosen tag's name, for an array element followed by its subscripts
//   bitNumber in: the previous bit number (low 16 bits; 0xFFFF = none, shown as 0);
//             out (OK): 0..15 for an INT tag chosen under zozudez2_bit, -1 otherwise
struct STTagDialogInfo {
    std::wstring segment;
    std::wstring tagName;
    int bitNumber = -1;
};

// The host's data format of the item being linked to a tag; it decides which tags the browser offers:
//   bit                   BOOL and INT tags (an INT tag with a bit number)
//   word, word_unsigned,
//   word_bcd              INT tags
//   dword, dword_unsigned,
//   dword_bcd, float      DINT and REAL tags
//   string                STRING and INT tags
// Any other value offers no tags.
enum ZozUdez2DataType : int {
    zozudez2_bit = 1,
    zozudez2_word = 2,
    zozudez2_word_unsigned = 3,
    zozudez2_word_bcd = 4,
    zozudez2_dword = 5,
    zozudez2_dword_unsigned = 6,
    zozudez2_dword_bcd = 7,
    zozudez2_float = 8,
    zozudez2_string = 9,
};

namespace zozudez2 {

// The modal tag browser over the lists of `channel`. parent may be null; every pointer argument is
// required; helpWindow receives F1 help (the host's main window when null). info carries the previous
// choice in and, when the user confirms, the new one out; *alternateClose is 1 when the dialog was
// closed with its "select and continue" button. Returns 1 when a tag was chosen, 0 otherwise (info is
// then untouched). Needs a running QApplication.
DEVODI2_API int OpenTagDialog(QWidget* parent, int channel, ZozUdez2DataType dataType, STTagDialogInfo* info,
                              int* alternateClose, const std::wstring* caption, QWidget* helpWindow);

}  // namespace zozudez2
