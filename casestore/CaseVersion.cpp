/*
 * Refuses saves and deletes of a case someone else changed since it was opened, by writing only
 * where column Versio still holds the opened version. storeOpenedCase counts the version up and
 * writes under that condition; deleteOpenedCase deletes under it. When nothing matched, staleCase
 * reads who saved or deleted the case, and StaleCase::message words it. Rows without a Versio
 * column are written without a check. isOwnLostSave and findOwnLostInsert tell, after a save whose
 * outcome was lost, whether this login's save reached the table.
 */
#include "casestore/CaseVersion.h"

#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "casestore/AlumneQueries.h"
#include "casestore/AlumneTable.h"
#include "casestore/CaseColumns.h"
#include "casestore/CaseRecord.h"
#include "casestore/DeletedCases.h"
#include "casestore/SaveDate.h"

namespace tavex {
namespace {

const QString &versionCondition()
{
    // Built once and shared by the update and the delete.
    static const QString condition = QStringLiteral("\"Versio\" = ?");
    return condition;
}

bool keepsVersions(const db::Recordset &row)
{
    // A row has a version only when it has a column at Versio's index.
    return row.fieldCount() > alumne::Versio;
}

// The case as it is now, to say who came in between.
StaleCase staleCase(db::Database &database, qint64 referencia)
{
    StaleCase stale;
    auto now = database.openQuery(alumne::savedByAndWhenSql(), {referencia});
    // No row means the case was deleted; the deletion record, when there is one, gives who and
    // when.
    if (now->recordCount() == 0) {
        stale.deleted = true;
        if (const auto deletion = deletedcases::lastDeletion(database, referencia)) {
            stale.by = deletion->by;
            stale.at = deletion->at;
        }
        return stale;
    }
    stale.by = now->field(0).toString();
    stale.at = savedMoment(now->field(1));
    // A Null version leaves `version` empty.
    if (!now->field(2).isNull())
        stale.version = now->field(2).toLongLong();
    return stale;
}

QString thisLogin(db::Database &database)
{
    return database.scalar(QStringLiteral("SELECT session_user")).toString();
}

// Whether the stored `row` holds every value of `written`.
bool holds(const std::vector<QVariant> &row, const WrittenColumns &written)
{
    // A Null must meet a Null; other values must be equal as QVariants.
    for (const auto &[column, value] : written) {
        const QVariant stored = storedColumn(row, column);
        if (stored.isNull() != value.isNull() || (!value.isNull() && stored != value))
            return false;
    }
    return true;
}

} // namespace

std::optional<qint64> openedVersion(const LoadedCase &opened)
{
    // A row too short for Versio, or a Null there, gives no version.
    if (opened.row.size() <= std::size_t(alumne::Versio))
        return std::nullopt;
    const QVariant &version = opened.row[std::size_t(alumne::Versio)];
    return version.isNull() ? std::nullopt : std::optional<qint64>(version.toLongLong());
}

QString StaleCase::message(Refused refused) const
{
    // An unknown saver is named as another team member.
    const QString who = by.isEmpty() ? QStringLiteral("un altre membre de l'equip") : by;
    if (deleted) {
        // A deletion may be days old: its date as well.
        const QString when = at ? QStringLiteral(" el %1 a les %2")
                                      .arg(at->toString(QStringLiteral("dd/MM/yyyy")),
                                           at->toString(QStringLiteral("HH:mm")))
                                : QString();
        const QString what =
            QStringLiteral("Aquest cas l'ha esborrat %1%2 mentre el teníeu obert.").arg(who, when);
        return what
               + (refused == Refused::Save
                      ? QStringLiteral(" Les vostres dades no s'han desat.")
                      : QStringLiteral(" El vostre esborrament no s'ha fet: el cas ja no hi és."));
    }
    // Without a moment the time shows as a dash.
    const QString time = at ? at->toString(QStringLiteral("HH:mm")) : QStringLiteral("—");
    const QString what =
        QStringLiteral("Aquest cas l'ha desat %1 a les %2 mentre el teníeu obert.").arg(who, time);
    return what
           + (refused == Refused::Save
                  ? QStringLiteral(" Les vostres dades no s'han desat.")
                  : QStringLiteral(" No s'ha esborrat el cas: torneu-lo a obrir per veure'n els "
                                   "canvis abans de decidir si l'esborreu."));
}

bool isOwnLostSave(db::Database &database, const LoadedCase &opened, const StaleCase &stale,
                   const WrittenColumns &written)
{
    const std::optional<qint64> version = openedVersion(opened);
    // With opened version 4 the stored case must be at 5, not deleted and saved by this login; any
    // other case is someone else's.
    if (stale.deleted || !version || stale.version != *version + 1
        || stale.by != thisLogin(database))
        return false;
    // The whole row is read again to compare the written columns.
    auto now = database.openQuery(alumne::caseByReferenceSql(), {opened.referencia});
    if (now->recordCount() == 0)
        return false;
    now->moveFirst();
    return holds(readCase(*now).row, written);
}

std::optional<qint64> findOwnLostInsert(db::Database &database, const QString &savedAt,
                                        const WrittenColumns &written)
{
    if (!database.isServer())
        return std::nullopt;
    // Candidates are this login's cases saved at exactly `savedAt`; the first that holds `written`
    // gives the number.
    auto candidates = database.openQuery(
        alumne::casesWhereSql(QStringLiteral("\"DesatPer\" = session_user AND \"DataDesat\" = ?")),
        {savedAt});
    if (candidates->recordCount() <= 0)
        return std::nullopt;
    for (candidates->moveFirst(); !candidates->eof(); candidates->moveNext()) {
        const LoadedCase found = readCase(*candidates);
        if (holds(found.row, written))
            return found.referencia;
    }
    return std::nullopt;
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
    // Without a version or a Versio column the edit is stored unconditionally.
    if (!version || !keepsVersions(open)) {
        open.update();
        return std::nullopt;
    }
    noteSaver(database, open);
    // With opened version 4 the row gets 5, written only where Versio is still 4.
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
    // The delete goes through only where Versio still holds the opened version.
    if (open.deleteRowWhere(versionCondition(), {*version}))
        return std::nullopt;
    return staleCase(database, opened.referencia);
}

} // namespace tavex
