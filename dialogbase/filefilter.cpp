/*
 * Converts pipe-separated description/pattern pairs into Qt name filters, stripping each
 * description's own parenthesised list and joining its semicolon-separated patterns with spaces.
 */
#include "dialogbase/filefilter.h"

namespace devodi2 {

namespace {

QString Description(QString text) {
    text = text.trimmed();
    // Qt reads the patterns from a trailing "(...)"; the classic form keeps them apart.
    if (text.endsWith(u')')) {
        const auto open = text.lastIndexOf(u'(');
        // "All files (*.*)" becomes "All files"; a ")" with no "(" leaves the text as it is.
        if (open >= 0) text = text.left(open).trimmed();
    }
    return text;
}

QString Patterns(const QString& text) {
    QStringList patterns;
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        const QString pattern = part.trimmed();
        if (pattern.isEmpty()) continue;
        patterns << (pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern);
    }
    return patterns.join(u' ');
}

}  // namespace

QStringList QtNameFilters(const QString& classicFilter) {
    const QStringList fields = classicFilter.split(u'|');
    QStringList filters;
    // The i + 1 < size test drops an odd trailing field; "A|*.a||" splits into A, *.a, empty,
    // empty, so the second pair stops the loop.
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        const QString patterns = Patterns(fields[i + 1]);
        if (patterns.isEmpty()) break;  // the "||" that ends the list
        QString description = Description(fields[i]);
        filters << (description.isEmpty() ? patterns : description + QStringLiteral(" (") + patterns + u')');
    }
    return filters;
}

}  // namespace devodi2
