#include "dialogbase/languagefont.h"

#include "dialogbase/langfontface.h"

namespace devodi2 {

std::optional<QFont> BuildLanguageFont(const QWidget& dialog) {
    const auto face = QueryLangFontFace();
    if (!face) return std::nullopt;
    QFont font = dialog.font();
    font.setFamilies({QString::fromStdWString(*face)});
    // A complete font, as the dialog's is: children take every attribute from it, not from their parent.
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

void GiveFontToDescendants(const QWidget& root, const QFont& font) {
    const auto children = root.findChildren<QWidget*>();
    for (QWidget* child : children) child->setFont(font);
}

}  // namespace devodi2
