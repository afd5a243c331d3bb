#pragma once

// The language manager, libDEZOduzUdu.so: every user-visible text of the dialogs by message number,
// and the font face of the current language. The language is the environment variable
// DEZODUZUDU_LANG ("en" when unset; an unknown language falls back to English). The message
// catalogs are UTF-8 files in the folder DEZOduzUdu/ beside the library itself.

#define DEZODUZUDU_API __attribute__((visibility("default")))

class QWidget;

// The text of a message. With no buffer (or a size of 0) returns the text's length in characters,
// without the terminator. Otherwise copies at most bufferSize - 1 characters and a terminator into
// the buffer and returns the number of characters copied; callers therefore pass the length plus
// one. An unknown message number has the empty text.
DEZODUZUDU_API int LoadLangText(wchar_t* buffer, int bufferSize, int messageNumber);

// Sets the texts of a dialog's controls. pairs holds pairCount (control ID, message number) pairs;
// controls are found by their `controlId` property. The first pair carries the dialog's own
// template ID and gives the dialog's caption. A null dialog or pair table does nothing.
DEZODUZUDU_API void ApplyDialogTexts(QWidget* dialog, const int* pairs, int pairCount);

// Writes the face name of the current language's font, terminated, into the 32 characters of
// face. Nonzero on success; 0 (face untouched) when no face is known or it does not fit.
extern "C" DEZODUZUDU_API unsigned char gf_DEZOduzUdu_GetLangFontFace(wchar_t face[32]);
