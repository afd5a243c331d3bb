/*
 * Builds the status bar summary by summing tag counts and counting rows per source state. The
 * counts become catalog phrases in singular or plural form, which are joined with " · ".
 */
#include "apps/taghost/listcounts.h"

#include "apps/taghost/catalogtext.h"

#include <QObject>
#include <QStringList>

#include <cstdint>

namespace taghost {
namespace {

QString Count(qsizetype n, const QString& one, const QString& many) {
    return (n == 1 ? one : many).arg(n);
}

}  // namespace

QString DescribeListCounts(const std::vector<TagListRow>& rows) {
    // 64 bits, so the sum of many lists' tag counts cannot overflow before it is shown.
    std::uint64_t tagCount = 0;
    int toUpdate = 0;
    int missing = 0;
    int unreadable = 0;
    for (const TagListRow& row : rows) {
        tagCount += row.tagCount;
        switch (row.state.state) {
            // Both states are counted together as lists that an update would load again.
            case hostsession::SourceState::changed:
            case hostsession::SourceState::not_loaded:
                ++toUpdate;
                break;
            case hostsession::SourceState::missing:
                ++missing;
                break;
            case hostsession::SourceState::unreadable:
                ++unreadable;
                break;
            case hostsession::SourceState::current:
                break;
        }
    }
    // The list and tag counts are always shown, even at zero. Count picks the singular text only
    // for exactly 1, so 0 takes the plural.
    QStringList parts{Count(static_cast<qsizetype>(rows.size()), CatalogText(96247), CatalogText(96248)),
                      Count(static_cast<qsizetype>(tagCount), CatalogText(96249), CatalogText(96250))};
    if (toUpdate > 0) {
        parts << Count(toUpdate, CatalogText(96251), CatalogText(96252));
    }
    if (missing > 0) {
        parts << Count(missing, CatalogText(96253), CatalogText(96254));
    }
    if (unreadable > 0) {
        parts << Count(unreadable, CatalogText(96255), CatalogText(96256));
    }
    // The up-to-date phrase needs at least one row. Three current rows give three parts, while an
    // empty library gives only the two counts.
    if (toUpdate + missing + unreadable == 0 && !rows.empty()) parts << CatalogText(96257);
    return parts.join(QStringLiteral(" · "));
}

}  // namespace taghost
