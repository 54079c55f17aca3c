/*
 * Builds and fills norms databases and tells them apart from other files. normsSchema gives the
 * CREATE statements, and insertNormTables writes the three tables, sorted, plus the illustrative
 * mark row. Two callers wrap these in one transaction each: replaceTeamNorms deletes and reinserts
 * on the server, and writeNormsDatabase fills a temporary file that is moved onto the target only
 * after its commit. isNormsDatabaseFile judges a file by its table names, and normsTargetFault
 * turns a file's kind into a Catalan reason not to overwrite it, empty when writing may go ahead.
 */
#include "scoring/norms/NormsDatabase.h"

#include "base/database/Connection.h"
#include "base/database/Database.h"
#include "base/database/FileKind.h"
#include "base/files/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace tavex::norms {
namespace {

// Standard SQL identifier quoting, used for every table and column name in the generated
// statements.
QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

// Columns and types are paired by index, so `types` needs an entry for each column, and every
// column is NOT NULL. For example, "Gauss" with four columns gives CREATE TABLE "Gauss" ( "Edat"
// INTEGER NOT NULL, ... ) over four lines.
QString createTable(const QString &table, const QStringList &columns, const QStringList &types)
{
    QStringList definitions;
    for (int i = 0; i < columns.size(); ++i)
        definitions << quoted(columns[i]) + u' ' + types[i] + QStringLiteral(" NOT NULL");
    return "CREATE TABLE " + quoted(table) + " (\n  " + definitions.join(",\n  ") + "\n)";
}

// One "?" per column, so the values given to execute must follow the columns' order; three columns
// give VALUES (?, ?, ?).
QString insertInto(const QString &table, const QStringList &columns)
{
    QStringList names;
    for (const QString &column : columns)
        names << quoted(column);
    return "INSERT INTO " + quoted(table) + " (" + names.join(", ") + ") VALUES ("
           + QStringList(columns.size(), QStringLiteral("?")).join(", ") + ")";
}

// Rows come by value, so sorting leaves the caller's tables untouched. Scales sort by their index
// in Scales rather than by text, so TOTAL (1) comes before HM (2). A code not found gets 0 and
// sorts first, and stable_sort keeps the input order among equal keys.
void insertCentils(db::Database &database, std::vector<CentilRow> rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const CentilRow &a, const CentilRow &b) {
        const int sa = scaleIndexOf(a.escala.toStdString()),
                  sb = scaleIndexOf(b.escala.toStdString());
        return std::tie(a.edat, sa, a.directa) < std::tie(b.edat, sb, b.directa);
    });
    const QString sql = insertInto(QStringLiteral("Centils"), centilsColumns());
    for (const CentilRow &row : rows)
        database.execute(sql, {row.edat, row.escala, row.directa, row.centil});
}

// Sorted the same way as Centils, by age and then scale index, with no direct score in the key.
void insertGauss(db::Database &database, std::vector<GaussRow> rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const GaussRow &a, const GaussRow &b) {
        const int sa = scaleIndexOf(a.escala.toStdString()),
                  sb = scaleIndexOf(b.escala.toStdString());
        return std::tie(a.edat, sa) < std::tie(b.edat, sb);
    });
    const QString sql = insertInto(QStringLiteral("Gauss"), gaussColumns());
    for (const GaussRow &row : rows)
        database.execute(sql, {row.edat, row.escala, row.mitjana, row.desvia});
}

// Types sort by their index in Types (INT 1 to ALT 5), not alphabetically.
void insertPredictors(db::Database &database, std::vector<PredictorRow> rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const PredictorRow &a, const PredictorRow &b) {
        const int ta = typeIndexOf(a.tipus.toStdString()), tb = typeIndexOf(b.tipus.toStdString());
        return std::tie(a.edat, ta) < std::tie(b.edat, tb);
    });
    const QString sql = insertInto(QStringLiteral("Predictors"), predictorsColumns());
    for (const PredictorRow &row : rows) {
        // Values follow predictorsColumns: Edat, Tipus and the constant, then every item
        // coefficient, then the three reference values. The item list must fill exactly the item
        // columns for the placeholder count to match.
        db::Params values{row.edat, row.tipus, row.constant};
        for (double coefficient : row.items)
            values << coefficient;
        values << row.refPositiva << row.refNegativa << row.errorPrediccio;
        database.execute(sql, values);
    }
}

} // namespace

// `server` only chooses the type names; tables, columns and indexes are the same for both engines.
QStringList normsSchema(bool server)
{
    // Each engine's own types.
    const QString integer = server ? QStringLiteral("bigint") : QStringLiteral("INTEGER"),
                  text = server ? QStringLiteral("text") : QStringLiteral("TEXT"),
                  real = server ? QStringLiteral("double precision") : QStringLiteral("REAL");
    // Predictors is Edat (integer), Tipus (text), then real columns up to predictors::ColumnCount,
    // covering the constant, the items and the three references.
    QStringList predictorTypes{integer, text};
    while (predictorTypes.size() < predictors::ColumnCount)
        predictorTypes << real;
    return {
        createTable(QStringLiteral("Centils"), centilsColumns(), {integer, text, integer, real}),
        // Scoring reads one age at a time, then finds by scale and direct score.
        QStringLiteral(
            R"(CREATE UNIQUE INDEX "CentilsClau" ON "Centils" ("Edat", "Escala", "Directa"))"),
        createTable(QStringLiteral("Gauss"), gaussColumns(), {integer, text, real, real}),
        QStringLiteral(R"(CREATE UNIQUE INDEX "GaussClau" ON "Gauss" ("Edat", "Escala"))"),
        createTable(QStringLiteral("Predictors"), predictorsColumns(), predictorTypes),
        QStringLiteral(R"(CREATE UNIQUE INDEX "PredictorsClau" ON "Predictors" ("Edat", "Tipus"))"),
    };
}

QStringList normsTableNames()
{
    return {QStringLiteral("Centils"), QStringLiteral("Gauss"), QStringLiteral("Predictors")};
}

QString illustrativeMarkTable()
{
    return QStringLiteral("Illustratius");
}

QString illustrativeMarkSchema()
{
    return "CREATE TABLE " + quoted(illustrativeMarkTable()) + R"( ("Nota" TEXT))";
}

void insertNormTables(db::Database &database, const NormTables &tables)
{
    insertCentils(database, tables.centils);
    insertGauss(database, tables.gauss);
    insertPredictors(database, tables.predictors);
    // The mark table must already exist here: writeNormsDatabase creates it only for illustrative
    // tables, and the team database keeps it always.
    if (tables.illustrative)
        database.execute(insertInto(illustrativeMarkTable(), {QStringLiteral("Nota")}),
                         {illustrativeMarkText()});
}

void replaceTeamNorms(db::Database &database, const NormTables &tables)
{
    // commit is the last step, so a throw from any DELETE or insert leaves the transaction
    // uncommitted.
    db::Database::Transaction transaction(database);
    // The mark table is emptied too, so loading non-illustrative norms clears a mark left by
    // earlier illustrative ones.
    for (const QString &table : normsTableNames() + QStringList{illustrativeMarkTable()})
        database.execute(QStringLiteral("DELETE FROM ") + db::quoteIdentifier(table));
    insertNormTables(database, tables);
    transaction.commit();
}

void writeNormsDatabase(const NormTables &tables, const QString &target)
{
    const QString folder = QFileInfo(target).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        throw std::runtime_error(QStringLiteral("No es pot crear la carpeta %1.")
                                     .arg(QDir::toNativeSeparators(folder))
                                     .toStdString());
    // The temporary file sits beside the target so that putInPlace can replace it within one
    // folder.
    DurableFile temporary(target);
    if (QString why; !temporary.create(&why))
        throw std::runtime_error(QStringLiteral("No es pot crear un fitxer temporal a %1: %2.")
                                     .arg(QDir::toNativeSeparators(folder), why)
                                     .toStdString());
    {
        db::OpenOptions options;
        options.exclusive = false;
        options.create = true;
        // The inner block ends the database object's life before the file is put in place, after
        // the explicit close.
        auto database = db::Database::open(temporary.path(), options);
        db::Database::Transaction transaction(*database);
        for (const QString &statement : normsSchema(false))
            database->execute(statement);
        // In a file the table itself is the mark.
        if (tables.illustrative)
            database->execute(illustrativeMarkSchema());
        insertNormTables(*database, tables);
        transaction.commit();
        database->close();
    }
    // Reached only after a successful commit and close, so a failure before this point leaves
    // `target` as it was.
    if (QString why; !temporary.putInPlace(NormsFileMode, &why))
        throw std::runtime_error(QStringLiteral("No es pot posar el fitxer nou a %1: %2.")
                                     .arg(QDir::toNativeSeparators(target), why)
                                     .toStdString());
}

QString illustrativeMarkText()
{
    return QStringLiteral("Barems il·lustratius fets pel generador: no vàlids per avaluar.");
}

// The mark is a row, not the table. A written file has the table only when illustrative, while the
// team database has it always, empty when the norms are not illustrative.
bool hasIllustrativeMark(db::Database &database)
{
    // The team database always has the table; its row is the mark there.
    return database.hasTable(illustrativeMarkTable())
           && database.scalar("SELECT count(*) FROM " + quoted(illustrativeMarkTable()))
                      .toLongLong()
                  > 0;
}

bool isNormsDatabaseFile(const QString &path)
{
    // Only plain database files are opened to list their tables; Jet, encrypted, empty, missing
    // and special files answer false.
    if (db::fileKind(path) != db::FileKind::Plain)
        return false;
    const QStringList tables = db::plainTableNames(path);
    // A case table outweighs any norm table, so a case database is never taken for a norms one.
    if (tables.contains(QStringLiteral("Alumne")))
        return false;
    // One table of ours is enough: an incomplete norms database is what a
    // team most needs to replace.
    for (const QString &table :
         {QStringLiteral("Centils"), QStringLiteral("Gauss"), QStringLiteral("Predictors")})
        if (tables.contains(table))
            return true;
    return false;
}

QString normsTargetFault(const QString &target)
{
    const QString file = QDir::toNativeSeparators(target);
    // Missing needs no check, since writeNormsDatabase creates the file. Each other kind gets its
    // own refusal.
    switch (db::fileKind(target)) {
    case db::FileKind::Missing: return {};
    case db::FileKind::NotAFile:
        return QStringLiteral("%1 no és un fitxer normal (és una carpeta, un dispositiu, una "
                              "canonada o un enllaç a un d'aquests): no s'hi poden escriure "
                              "barems.")
            .arg(file);
    case db::FileKind::Empty:
        return QStringLiteral("El fitxer %1 és buit: no és cap base de dades de barems i no se "
                              "sap de què és. Esborreu-lo primer si hi voleu escriure els barems.")
            .arg(file);
    case db::FileKind::Plain:
        // The same two tests as isNormsDatabaseFile, repeated only to choose the message.
        if (isNormsDatabaseFile(target))
            return {};
        if (db::plainTableNames(target).contains(QStringLiteral("Alumne")))
            return QStringLiteral("El fitxer %1 és una base de dades de casos: no s'hi escriuen "
                                  "barems.")
                .arg(file);
        return QStringLiteral("El fitxer %1 és una base de dades, però no de barems: no s'hi "
                              "escriuen barems.")
            .arg(file);
    case db::FileKind::Jet:
        return QStringLiteral("El fitxer %1 és una base de dades en format Access (Jet): no se "
                              "substitueix. Doneu-lo com a origen i escriviu els barems en un "
                              "altre fitxer.")
            .arg(file);
    // Encrypted falls through to the closing message, which also covers any kind value not listed.
    case db::FileKind::Encrypted: break;
    }
    return QStringLiteral("El fitxer %1 no és una base de dades de barems: pot ser la base de "
                          "dades de casos, que és xifrada, o un altre fitxer. No se substitueix.")
        .arg(file);
}

} // namespace tavex::norms
