#include "caseimport/CaseImport.h"

#include "base/database/Cursor.h"
#include "base/database/Database.h"
#include "base/datafolder/Backups.h"
#include "base/system/SystemUser.h"
#include "caseimport/CaseSource.h"
#include "caseimport/RowChecks.h"
#include "caseimport/RowDigest.h"
#include "caseimport/StorableValues.h"
#include "casestore/AlumneQueries.h"
#include "casestore/AlumneTable.h"
#include "casestore/CaseNumbering.h"
#include "casestore/ImportMarks.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace tavex::caseimport {

namespace {

// What the first reading decides for a row, kept small: no values.
struct PlannedRow {
    qint64 reference = -1; // -1: not a case number
    RowDigest digest;
    RowOutcome outcome = RowOutcome::Imported;
    qint64 other = 0;
};

class Planner {
public:
    Planner(CaseSource &source, db::Database &target) : m_source(source), m_target(target) {}

    void plan()
    {
        readTarget();
        readSource();
        matchByContent();
        giveNumbers();
    }

    // The second reading: the report's lines, and every row to add to `write`.
    ImportReport report(const std::function<bool(const std::vector<QVariant> &row)> &write)
    {
        ImportReport report;
        report.source = m_source.file();
        report.counts.found = qint64(m_rows.size());
        for (const PlannedRow &row : m_rows) {
            if (row.outcome == RowOutcome::Imported || row.outcome == RowOutcome::Renumbered)
                ++report.counts.toImport;
            if (row.outcome == RowOutcome::Renumbered)
                ++report.counts.renumbered;
            if (row.outcome == RowOutcome::AlreadyPresent)
                ++report.counts.alreadyPresent;
            if (row.outcome == RowOutcome::RepeatedInFile)
                ++report.counts.repeatedInFile;
        }
        m_source.rewind();
        std::vector<QVariant> values;
        size_t place = 0;
        while (m_source.next(values)) {
            QStringList changes = m_source.readingChanges();
            changes += makeStorable(values);
            if (place >= m_rows.size() || values.size() != m_width
                || caseDigest(values) != m_rows[place].digest)
                changedWhileRead();
            const PlannedRow &planned = m_rows[place++];
            const QStringList doubts = doubtfulValues(values);
            if (!doubts.isEmpty())
                ++report.counts.doubtful;
            if (!changes.isEmpty())
                ++report.counts.changed;
            if (!doubts.isEmpty() || !changes.isEmpty() || planned.outcome != RowOutcome::Imported)
                report.lines.push_back({qint64(place), values[alumne::Referencia],
                                        values[alumne::Inicials].toString(), planned.outcome,
                                        planned.other, doubts, changes});
            const bool toAdd = planned.outcome == RowOutcome::Imported
                               || planned.outcome == RowOutcome::Renumbered;
            if (toAdd && m_target.isServer())
                noteWhatTheServerCannotHold(qint64(place), values);
            if (write && toAdd && m_unstorable.isEmpty()) {
                values[alumne::Referencia] = planned.other;
                if (!write(values))
                    return report;
            }
        }
        if (place != m_rows.size())
            changedWhileRead();
        if (!m_unstorable.isEmpty())
            throw ImportError(
                QStringLiteral("La base de dades de l'equip, al servidor, no pot guardar tal com "
                               "són aquests valors del fitxer (hi van nombres enters): %1. "
                               "Corregiu-los al fitxer i torneu-ho a provar. No s'ha importat "
                               "res.")
                    .arg(m_unstorable.join(QStringLiteral("; "))));
        report.written = bool(write);
        return report;
    }

    qint64 toWrite() const
    {
        return std::count_if(m_rows.begin(), m_rows.end(), [](const PlannedRow &row) {
            return row.outcome == RowOutcome::Imported || row.outcome == RowOutcome::Renumbered;
        });
    }

    // The highest number a row to add is given (0 when none).
    qint64 highestNumber() const
    {
        qint64 highest = 0;
        for (const PlannedRow &row : m_rows)
            if (row.outcome == RowOutcome::Imported || row.outcome == RowOutcome::Renumbered)
                highest = std::max(highest, row.other);
        return highest;
    }

    // The number of columns each row has.
    size_t width() const { return m_width; }

private:
    // The file keeps any value in any column; the server's whole-number
    // columns keep only whole numbers, and would round 7.5 to 8 unasked.
    void noteWhatTheServerCannotHold(qint64 place, const std::vector<QVariant> &values)
    {
        static const QRegularExpression wholeText(QStringLiteral(R"(^[+-]?[0-9]{1,18}$)"));
        for (size_t i = 0; i < values.size(); ++i) {
            const QVariant &value = values[i];
            const bool text =
                int(i) == alumne::EAP || int(i) == alumne::Inicials || int(i) == alumne::DataDesat;
            bool holds = true;
            if (value.isNull())
                holds = true;
            else if (value.typeId() == QMetaType::QByteArray)
                holds = false;
            else if (text)
                holds = true;
            else if (value.typeId() == QMetaType::Double) {
                const double number = value.toDouble();
                holds = std::isfinite(number) && std::trunc(number) == number
                        && std::abs(number) < 9.0e18;
            } else if (value.typeId() == QMetaType::QString)
                holds = wholeText.match(value.toString()).hasMatch();
            if (!holds && m_unstorable.size() < 10)
                m_unstorable << QStringLiteral("fila %1 (referència %2), %3 = %4")
                                    .arg(place)
                                    .arg(storedValueText(values[alumne::Referencia]),
                                         alumne::columnNames()[int(i)], storedValueText(value));
        }
    }

    [[noreturn]] void changedWhileRead() const
    {
        throw SourceError(QStringLiteral("El fitxer %1 ha canviat mentre es llegia. No s'ha "
                                         "importat res.")
                              .arg(QDir::toNativeSeparators(m_source.file())));
    }

    void readTarget()
    {
        auto rows = m_target.openCursor(alumne::everyCaseSql());
        std::vector<QVariant> values(size_t(alumne::ColumnsBeforeDataDesat));
        while (rows->next()) {
            for (int i = 0; i < alumne::ColumnsBeforeDataDesat; ++i)
                values[size_t(i)] = rows->value(i);
            const qint64 reference = values[alumne::Referencia].toLongLong();
            const RowDigest digest = caseDigest(values);
            m_targetByNumber.insert(reference, digest);
            m_unclaimed[digest].push_back(reference);
            m_nextNumber = std::max(m_nextNumber, reference + 1);
        }
        // A deleted case's number is never given again.
        m_lastGiven = numbering::lastCaseNumber(m_target);
        m_nextNumber = std::max(m_nextNumber, m_lastGiven + 1);
        m_kept = numbering::keptNumbers(m_target);
    }

    // The first reading: a row the file already had, number and all, and a
    // row the target holds under the same number.
    void readSource()
    {
        m_width = size_t(m_source.columnNames().size());
        m_source.rewind();
        std::vector<QVariant> values;
        while (m_source.next(values)) {
            if (values.size() != m_width)
                changedWhileRead();
            // Compared as they will be stored: a second import finds them.
            makeStorable(values);
            PlannedRow row;
            row.reference = storedCaseNumber(values[alumne::Referencia]).value_or(-1);
            row.digest = caseDigest(values);
            m_rows.push_back(row);
        }
        markRepeated();
        for (PlannedRow &row : m_rows) {
            if (row.outcome != RowOutcome::Imported)
                continue;
            const auto same = m_targetByNumber.constFind(row.reference);
            if (same != m_targetByNumber.constEnd() && *same == row.digest) {
                row.outcome = RowOutcome::AlreadyPresent;
                row.other = row.reference;
                claim(row.digest, row.reference);
            }
        }
    }

    // A row equal to an earlier one, number included, is the same row twice.
    // Found by sorting the rows' places, which costs less memory than a
    // hash of every row.
    void markRepeated()
    {
        std::vector<quint32> places(m_rows.size());
        for (size_t i = 0; i < places.size(); ++i)
            places[i] = quint32(i);
        const auto key = [this](quint32 place) {
            const PlannedRow &row = m_rows[place];
            return std::tuple(row.reference, row.digest.high, row.digest.low);
        };
        std::stable_sort(places.begin(), places.end(),
                         [&](quint32 a, quint32 b) { return key(a) < key(b); });
        for (size_t i = 1; i < places.size(); ++i) {
            PlannedRow &row = m_rows[places[i]];
            if (key(places[i]) != key(places[i - 1]))
                continue;
            // The first of a run of equal rows is the earliest: the sort is stable.
            const PlannedRow &previous = m_rows[places[i - 1]];
            row.outcome = RowOutcome::RepeatedInFile;
            row.other = previous.outcome == RowOutcome::RepeatedInFile ? previous.other
                                                                       : qint64(places[i - 1]) + 1;
        }
    }

    void claim(const RowDigest &digest, qint64 reference)
    {
        auto numbers = m_unclaimed.find(digest);
        if (numbers != m_unclaimed.end())
            numbers->removeOne(reference);
    }

    // A row the target holds under another number (renumbered by an earlier
    // import) is there already; each case of the target answers one row.
    void matchByContent()
    {
        for (PlannedRow &row : m_rows) {
            if (row.outcome != RowOutcome::Imported)
                continue;
            auto numbers = m_unclaimed.find(row.digest);
            if (numbers == m_unclaimed.end() || numbers->isEmpty())
                continue;
            row.outcome = RowOutcome::AlreadyPresent;
            row.other = numbers->takeFirst();
        }
    }

    // Whether a row may keep its number as far as the target's numbering
    // goes: a member's import on the server keeps only numbers the server
    // never gave, leaving room after them for the rows renumbered.
    bool mayKeep(qint64 reference) const
    {
        if (m_kept == numbering::KeptNumbers::AnyFree)
            return reference > 0;
        return reference > m_lastGiven
               && reference <= m_lastGiven + numbering::NeverGivenReach - qint64(m_rows.size());
    }

    // A row keeps its number unless the target or an earlier row of the
    // file has it, or the target may not take it (mayKeep); the others get
    // numbers after every number kept.
    void giveNumbers()
    {
        QSet<qint64> kept;
        qint64 next = m_nextNumber;
        for (PlannedRow &row : m_rows) {
            if (row.outcome != RowOutcome::Imported)
                continue;
            if (mayKeep(row.reference) && !m_targetByNumber.contains(row.reference)
                && !kept.contains(row.reference)) {
                kept.insert(row.reference);
                row.other = row.reference;
                next = std::max(next, row.reference + 1);
            } else {
                row.outcome = RowOutcome::Renumbered;
            }
        }
        for (PlannedRow &row : m_rows)
            if (row.outcome == RowOutcome::Renumbered)
                row.other = next++;
    }

    CaseSource &m_source;
    db::Database &m_target;
    size_t m_width = 0;
    std::vector<PlannedRow> m_rows;
    QHash<qint64, RowDigest> m_targetByNumber;
    QHash<RowDigest, QList<qint64>> m_unclaimed; // the target's cases no row matched yet
    qint64 m_nextNumber = 1;
    qint64 m_lastGiven = 0; // the target's last number given out
    numbering::KeptNumbers m_kept = numbering::KeptNumbers::AnyFree;
    QStringList m_unstorable; // on a server: "fila 29 (referència 30), Edat = 7.5"
};

// A case brought into a team database set up before the import marks would
// read as saved by the member who imported it.
void refuseUnmarkedServer(db::Database &target)
{
    if (!canMarkImports(target))
        throw ImportError(QStringLiteral(
            "La base de dades de l'equip, al servidor, és d'una versió anterior que no anota qui "
            "importa cada cas: cal que qui l'administra hi passi «tavex-servidor init». No s'ha "
            "importat res."));
}

[[noreturn]] void failTarget(const db::Database &target, const db::DbError &error)
{
    throw ImportError(engineErrorText(
        QStringLiteral("No s'han pogut afegir els casos a %1. No s'ha importat res.")
            .arg(QDir::toNativeSeparators(target.path())),
        error));
}

} // namespace

ImportReport planImport(CaseSource &source, db::Database &target)
{
    try {
        refuseUnmarkedServer(target);
        Planner planner(source, target);
        planner.plan();
        return planner.report({});
    } catch (const db::DbError &error) {
        failTarget(target, error);
    }
}

ImportReport importCases(CaseSource &source, db::Database &target,
                         const std::optional<AppPaths> &datedBackupOf, const QDateTime &now,
                         const ImportProgress &progress)
{
    try {
        // From the reading on: on a server another member may save a case
        // meanwhile, and take a number planned here.
        refuseUnmarkedServer(target);
        db::Database::Transaction transaction(target);
        target.holdForWriting(QStringLiteral("Alumne"));
        Planner planner(source, target);
        planner.plan();
        const qint64 total = planner.toWrite();
        if (total == 0) {
            ImportReport report = planner.report({});
            report.written = true; // nothing to add, nothing to back up
            return report;
        }
        QString backup;
        if (datedBackupOf) {
            QString why;
            if (!writeDatedBackup(*datedBackupOf, now, &why))
                throw ImportError(
                    QStringLiteral("No s'ha pogut fer la còpia de seguretat de %1: %2. "
                                   "No s'ha importat res.")
                        .arg(QDir::toNativeSeparators(datedBackupOf->caseDatabase()), why));
            backup = QDir(backupFolder(*datedBackupOf)).filePath(backupName(now));
        }

        ImportMarker marker(target, systemUserName(), now);
        std::unique_ptr<db::Cursor> insert;
        qint64 done = 0;
        bool stopped = false;
        // Asked before each row and once more before the commit.
        const auto goOn = [&] {
            stopped = stopped || (progress && !progress(done, total));
            return !stopped;
        };
        ImportReport report = planner.report([&](const std::vector<QVariant> &row) {
            if (!goOn())
                return false;
            const db::Params values(row.begin(), row.end());
            if (!insert)
                insert = target.openCursor(alumne::insertCaseSql(int(planner.width())), values);
            else
                insert->rerun(values);
            insert->next();
            marker.noteImported(row[alumne::Referencia].toLongLong());
            ++done;
            return true;
        });
        insert.reset();
        if (stopped || !goOn()) {
            report.written = false;
            return report; // the transaction rolls back
        }
        numbering::moveNumberingPast(target, planner.highestNumber());
        transaction.commit();
        report.backup = backup;
        return report;
    } catch (const db::DbError &error) {
        failTarget(target, error);
    }
}

QString outcomeText(const ReportLine &line)
{
    const QString reference = storedValueText(line.reference);
    switch (line.outcome) {
    case RowOutcome::Imported: return QStringLiteral("s'afegeix");
    case RowOutcome::Renumbered:
        return QStringLiteral("referència %1 → %2").arg(reference).arg(line.other);
    case RowOutcome::AlreadyPresent:
        return QStringLiteral("ja hi és (referència %1)").arg(line.other);
    case RowOutcome::RepeatedInFile:
        return QStringLiteral("repetida al fitxer (igual que la fila %1)").arg(line.other);
    }
    return {};
}

std::optional<AppPaths> datedBackupFor(const db::Database &target, const AppPaths &paths)
{
    if (target.isServer())
        return std::nullopt;
    return paths;
}

QString noBackupOnServerText()
{
    return QStringLiteral("No s'ha fet cap còpia de seguretat: els casos són a la base de dades "
                          "de l'equip al servidor, que es copia amb les eines del servidor.");
}

QString summaryText(const ImportReport &report)
{
    const ImportCounts &c = report.counts;
    QStringList lines;
    lines << QStringLiteral("Casos al fitxer %1: %2")
                 .arg(QDir::toNativeSeparators(report.source))
                 .arg(c.found);
    lines << (report.written ? QStringLiteral("Casos importats: %1")
                             : QStringLiteral("Casos per importar: %1"))
                 .arg(c.toImport);
    lines << QStringLiteral("  amb una referència nova (la seva ja la tenia un altre cas): %1")
                 .arg(c.renumbered);
    lines << QStringLiteral("Casos que ja hi eren: %1").arg(c.alreadyPresent);
    lines << QStringLiteral("Files repetides al fitxer: %1").arg(c.repeatedInFile);
    lines
        << QStringLiteral("Casos amb valors dubtosos (s'importen tal com són): %1").arg(c.doubtful);
    if (c.changed > 0)
        lines << QStringLiteral("Casos amb valors que no es poden guardar tal com són (es canvien "
                                "com diu l'informe): %1")
                     .arg(c.changed);
    return lines.join(u'\n');
}

} // namespace tavex::caseimport
