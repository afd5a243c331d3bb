#pragma once

// The language font of a dialog: its own font with only the family replaced by the language's
// face, handed to every control inside it.

#include <QFont>
#include <QWidget>

#include <optional>

namespace devodi2 {

// The dialog's font with the language's face as its family (size, weight, style and the rest as
// they were), or nothing when the language manager gives no face.
std::optional<QFont> BuildLanguageFont(const QWidget& dialog);

// Sets the font on every descendant widget of root at all depths; root keeps its own font.
void GiveFontToDescendants(const QWidget& root, const QFont& font);

}  // namespace devodi2
