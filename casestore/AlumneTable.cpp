#include "casestore/AlumneTable.h"

#include "base/database/Database.h"
#include "base/database/DbError.h"
#include "base/files/DurableFile.h"
#include "base/files/PrivateFiles.h"
#include "casestore/AnswerRows.h"
#include "casestore/ImportMarks.h"

#include <QDir>

#include <stdexcept>

namespace tavex {
namespace alumne {

const QStringList &columnNames()
{
    static const QStringList names = [] {
        QStringList n{QStringLiteral("Referència"), "EAP", "Inicials", "AnyNaix", "TEscol", "TCas"};
        // Internal support resources (minutes per week), then external ones.
        n << "RecMestreSuport"
          << "RecMestreEE"
          << "RecEducador"
          << "RecAuxiliarEE"
          << "RecMestreAL"
          << "RecMestrePT"
          << "RecPsicopedagog"
          << "RecFisioterapeuta"
          << "RecATS";
        n << "RecExtCREDA"
          << "RecExtFisioterapeuta"
          << "RecExtDeficientVisual"
          << "RecExtCompensatoria"
          << "RecExtAltres";
        n << "GC01"
          << "GC02"
          << "GC03"
          << "GC04";
        n << "DescGenere"
          << "DescIdioma"
          << "DescExpressio"
          << "DescEstatCivil"
          << "DescEstatLegal"
          << "DescDiagPrincipal"
          << "DescDiagSecundari1"
          << "DescDiagSecundari2"
          << "DescDiagSecundari3"
          << "DescRetardMental"
          << "DescVisio"
          << "DescAudicio"
          << "DescEpilepsia"
          << "DescSalut"
          << "DescAtencioMedica"
          << "DescMedicacio"
          << "DescMobilitatBracMa"
          << "DescMobilitat"
          << "DescAjutsMoure";
        for (const AnswerRow &row : AnswerRows)
            for (int k = 1; k <= row.items; ++k)
                n << QStringLiteral("%1%2")
                         .arg(QLatin1String(row.code))
                         .arg(k, 2, 10, QLatin1Char('0'));
        n << "Edat"
          << "DataDesat";
        Q_ASSERT(n.size() == ColumnCount);
        return n;
    }();
    return names;
}

QStringList createStatements(bool server)
{
    const QStringList &names = columnNames();
    QStringList columns;
    // AUTOINCREMENT: a deleted case's number is never given to another case.
    columns << QStringLiteral("\"Referència\" INTEGER PRIMARY KEY AUTOINCREMENT");
    columns << QStringLiteral("\"EAP\" TEXT(10)");
    columns << QStringLiteral("\"Inicials\" TEXT(50)");
    for (int i = AnyNaix; i < DataDesat; ++i)
        columns << QStringLiteral("\"%1\" INTEGER").arg(names[i]);
    columns << QStringLiteral("\"DataDesat\" TEXT(19)");
    if (server) {
        columns << QStringLiteral("\"Versio\" INTEGER NOT NULL DEFAULT 1");
        // A server role name is at most 63 bytes.
        columns << QStringLiteral("\"DesatPer\" TEXT(63)");
    }
    QStringList statements{
        "CREATE TABLE \"Alumne\" (\n  " + columns.join(",\n  ") + "\n)",
    };
    statements += indexStatements();
    if (server)
        statements << importmarks::tableStatement() << changeLogStatements();
    else
        statements += importmarks::fileStatements();
    return statements;
}

QString changeLogFunction()
{
    // The function runs as its owner, who set the database up: members
    // write the log and the import marks through it and have no right to
    // write either table themselves. session_user is the member logged in,
    // whatever role they take on. Before the row is stored, the server
    // stamps who saved it and counts its version up, so no client can leave
    // either stale; a row an import inserts (the import's transaction turns
    // tavex.importa on) was saved by nobody here, and is marked instead
    // with who imported it and the server's time. After it, the change is
    // logged, with the columns whose values changed, and a save or a delete
    // drops the case's import mark.
    return QStringLiteral(R"(CREATE OR REPLACE FUNCTION "tavex_canvi"() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS '
DECLARE
  new_row jsonb;
  old_row jsonb;
  changed text;
  importing boolean := TG_OP = ''INSERT''
    AND coalesce(current_setting(''tavex.importa'', true), '''') = ''1'';
BEGIN
  IF TG_WHEN = ''BEFORE'' THEN
    IF importing THEN
      NEW."DesatPer" := NULL;
    ELSE
      NEW."DesatPer" := session_user::text;
    END IF;
    IF TG_OP = ''UPDATE'' THEN
      NEW."Versio" := OLD."Versio" + 1;
    ELSE
      NEW."Versio" := 1;
    END IF;
    RETURN NEW;
  END IF;
  IF TG_OP = ''UPDATE'' THEN
    new_row := to_jsonb(NEW);
    old_row := to_jsonb(OLD);
    SELECT string_agg(a.attname::text, '', '' ORDER BY a.attnum) INTO changed
      FROM pg_attribute a
     WHERE a.attrelid = TG_RELID AND a.attnum > 0 AND NOT a.attisdropped
       AND a.attname NOT IN (''Versio'', ''DesatPer'')
       AND (new_row -> a.attname::text) IS DISTINCT FROM (old_row -> a.attname::text);
  END IF;
  IF importing THEN
    INSERT INTO public."Importats" ("Referència", "Usuari", "Moment")
    VALUES (NEW."Referència", session_user::text, floor(extract(epoch FROM now()))::bigint)
    ON CONFLICT ("Referència") DO UPDATE
      SET "Usuari" = EXCLUDED."Usuari", "Moment" = EXCLUDED."Moment";
  ELSIF TG_OP <> ''INSERT'' THEN
    DELETE FROM public."Importats" WHERE "Referència" = OLD."Referència";
  END IF;
  INSERT INTO public."Canvis" ("Usuari", "Moment", "Referència", "Canvi", "Columnes")
  VALUES (session_user::text, now(),
          CASE WHEN TG_OP = ''DELETE'' THEN OLD."Referència" ELSE NEW."Referència" END,
          TG_OP, changed);
  RETURN NULL;
END')");
}

QStringList changeLogStatements()
{
    const QString function = changeLogFunction();
    return {
        QStringLiteral(R"(CREATE TABLE "Canvis" (
  "Id" bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  "Usuari" text NOT NULL,
  "Moment" timestamptz NOT NULL,
  "Referència" bigint NOT NULL,
  "Canvi" text NOT NULL CHECK ("Canvi" IN ('INSERT', 'UPDATE', 'DELETE')),
  "Columnes" text
))"),
        QStringLiteral(R"(CREATE INDEX "CanvisCas" ON "Canvis" ("Referència", "Moment"))"),
        function,
        QStringLiteral(R"(REVOKE ALL ON FUNCTION "tavex_canvi"() FROM PUBLIC)"),
        QStringLiteral(R"(CREATE TRIGGER "AlumneDesat" BEFORE INSERT OR UPDATE ON "Alumne" )"
                       R"(FOR EACH ROW EXECUTE FUNCTION "tavex_canvi"())"),
        QStringLiteral(R"(CREATE TRIGGER "AlumneCanvis" AFTER INSERT OR UPDATE OR DELETE ON )"
                       R"("Alumne" FOR EACH ROW EXECUTE FUNCTION "tavex_canvi"())"),
    };
}

QStringList indexStatements()
{
    // The case list's two orders; each index also holds the five columns
    // the list shows, so a list is read from the index alone. The indexes of
    // earlier versions lacked the date of the last save.
    return {
        QStringLiteral("DROP INDEX IF EXISTS \"AlumneOrdreAlfa\""),
        QStringLiteral("DROP INDEX IF EXISTS \"AlumneOrdreNum\""),
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"AlumneLlistaAlfa\" ON \"Alumne\" "
                       "(\"EAP\", \"AnyNaix\", \"Inicials\", \"Referència\", \"DataDesat\")"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"AlumneLlistaNum\" ON \"Alumne\" "
                       "(\"Referència\", \"EAP\", \"AnyNaix\", \"Inicials\", \"DataDesat\")"),
    };
}

} // namespace alumne

void upgradeAlumne(db::Database &database)
{
    db::Database::Transaction transaction(database);
    bool hasDate = true;
    try {
        // Unquoted: the engine takes an unknown quoted name for a text.
        database.execute(QStringLiteral("SELECT DataDesat FROM Alumne LIMIT 0"));
    } catch (const db::DbError &) {
        hasDate = false; // a file from before the column
    }
    if (!hasDate)
        database.execute(
            QStringLiteral("ALTER TABLE \"Alumne\" ADD COLUMN \"DataDesat\" TEXT(19)"));
    for (const QString &statement : alumne::indexStatements())
        database.execute(statement);
    // On the server the marks come with "tavex-servidor init", from its owner.
    if (!database.isServer())
        for (const QString &statement : importmarks::fileStatements())
            database.execute(statement);
    transaction.commit();
}

void createAlumne(db::Database &database)
{
    db::Database::Transaction transaction(database);
    for (const QString &statement : alumne::createStatements(database.isServer()))
        database.execute(statement);
    transaction.commit();
}

void createCaseDatabase(const QString &path, const QString &key)
{
    // Named: the engine opens it by name. Never put over a file: an existing
    // one is a user's cases.
    DurableFile file(path);
    QString why;
    if (!file.create(&why))
        throw std::runtime_error(QStringLiteral("No es pot crear %1: %2.")
                                     .arg(QDir::toNativeSeparators(path), why)
                                     .toStdString());
    db::OpenOptions options;
    options.create = true;
    options.key = key;
    auto database = db::Database::open(file.path(), options);
    createAlumne(*database);
    database->close();
    if (bool taken = false; !file.putInPlaceAsNew(path, PrivateFileMode, &taken, &why))
        throw std::runtime_error(QStringLiteral("No es pot crear %1: %2.")
                                     .arg(QDir::toNativeSeparators(path), why)
                                     .toStdString());
}

} // namespace tavex
