#include "casestore/CaseVersion.h"

#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "casestore/AlumneQueries.h"
#include "casestore/AlumneTable.h"
#include "casestore/SaveDate.h"

namespace tavex {
namespace {

const QString &versionCondition()
{
    static const QString condition = QStringLiteral("\"Versio\" = ?");
    return condition;
}

bool keepsVersions(const db::Recordset &row)
{
    return row.fieldCount() > alumne::Versio;
}

// The case as it is now, to say who came in between.
StaleCase staleCase(db::Database &database, qint64 referencia)
{
    StaleCase stale;
    auto now = database.openQuery(alumne::savedByAndWhenSql(), {referencia});
    if (now->recordCount() == 0) {
        stale.deleted = true;
        return stale;
    }
    stale.savedBy = now->field(0).toString();
    stale.savedAt = savedMoment(now->field(1));
    return stale;
}

} // namespace

std::optional<qint64> openedVersion(const LoadedCase &opened)
{
    if (opened.row.size() <= std::size_t(alumne::Versio))
        return std::nullopt;
    const QVariant &version = opened.row[std::size_t(alumne::Versio)];
    return version.isNull() ? std::nullopt : std::optional<qint64>(version.toLongLong());
}

QString StaleCase::message() const
{
    if (deleted)
        return QStringLiteral("Aquest cas l'ha esborrat un altre membre de l'equip mentre el "
                              "teníeu obert. Les vostres dades no s'han desat.");
    const QString time = savedAt ? savedAt->toString(QStringLiteral("HH:mm")) : QStringLiteral("—");
    const QString who = savedBy.isEmpty() ? QStringLiteral("un altre membre de l'equip") : savedBy;
    return QStringLiteral("Aquest cas l'ha desat %1 a les %2 mentre el teníeu obert. Les vostres "
                          "dades no s'han desat.")
        .arg(who, time);
}

void noteSaver(db::Database &database, db::Recordset &row)
{
    if (keepsVersions(row))
        row.setField(alumne::DesatPer, database.scalar(QStringLiteral("SELECT current_user")));
}

std::optional<StaleCase> storeOpenedCase(db::Database &database, db::Recordset &open,
                                         const LoadedCase &opened)
{
    const std::optional<qint64> version = openedVersion(opened);
    if (!version || !keepsVersions(open)) {
        open.update();
        return std::nullopt;
    }
    noteSaver(database, open);
    open.setField(alumne::Versio, *version + 1);
    if (open.updateWhere(versionCondition(), {*version}))
        return std::nullopt;
    return staleCase(database, opened.referencia);
}

std::optional<StaleCase> deleteOpenedCase(db::Database &database, db::Recordset &open,
                                          const LoadedCase &opened)
{
    const std::optional<qint64> version = openedVersion(opened);
    if (!version || !keepsVersions(open)) {
        open.deleteRow();
        return std::nullopt;
    }
    if (open.deleteRowWhere(versionCondition(), {*version}))
        return std::nullopt;
    return staleCase(database, opened.referencia);
}

} // namespace tavex
