#include "apps/taghost/listcounts.h"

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
    std::uint64_t tagCount = 0;
    int toUpdate = 0;
    int missing = 0;
    int unreadable = 0;
    for (const TagListRow& row : rows) {
        tagCount += row.tagCount;
        switch (row.state.state) {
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
    QStringList parts{
        Count(static_cast<qsizetype>(rows.size()), QObject::tr("%1 tag list"), QObject::tr("%1 tag lists")),
        Count(static_cast<qsizetype>(tagCount), QObject::tr("%1 tag"), QObject::tr("%1 tags"))};
    if (toUpdate > 0) {
        parts << Count(toUpdate, QObject::tr("%1 list to update (F5)"),
                       QObject::tr("%1 lists to update (F5)"));
    }
    if (missing > 0) {
        parts << Count(missing, QObject::tr("%1 source file missing"),
                       QObject::tr("%1 source files missing"));
    }
    if (unreadable > 0) {
        parts << Count(unreadable, QObject::tr("%1 source file unreadable"),
                       QObject::tr("%1 source files unreadable"));
    }
    if (toUpdate + missing + unreadable == 0 && !rows.empty()) parts << QObject::tr("all tags up to date");
    return parts.join(QStringLiteral(" · "));
}

}  // namespace taghost
