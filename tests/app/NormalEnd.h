#pragma once

#include "base/database/Database.h"
#include "casestore/AlumneTable.h"
#include "startup/StartUp.h"
#include "support/DataFolders.h"
#include "support/TempDir.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>

// Helpers for tests that start and end the program on real files.

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Overwrites `bytes.size()` bytes of the file at `offset`, in place.
inline void overwriteAt(const QString &path, qint64 offset, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(offset));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Adds `count` cases in one transaction, each with a long name so that the
// file grows by many pages.
inline void addCases(tavex::db::Database &database, int count, int first = 0)
{
    tavex::db::Database::Transaction transaction(database);
    for (int i = 0; i < count; ++i)
        database.execute(
            "INSERT INTO \"Alumne\" (\"Inicials\", \"Edat\", \"EAP\") VALUES (?, 10, 'A01')",
            {QStringLiteral("Cas %1 ").arg(first + i) + QString(80, u'x')});
    transaction.commit();
}

// A program that has run and ended normally once, with `cases` cases stored:
// both folders hold both files, and there is one dated copy.
struct AfterNormalEnd {
    TempDir temp;
    tavex::AppPaths paths{temp.path("dades"), temp.path("programa")};
    explicit AfterNormalEnd(int cases = 1)
    {
        QDir().mkpath(paths.appFolder);
        tavex::createCaseDatabase(paths.appCaseDatabase(), "TOLK");
        makeNorms(paths.appNormsDatabase());
        tavex::Session state;
        state.paths = paths;
        EXPECT_TRUE(startUp(state, "TOLK").ok());
        addCases(*state.BDCasos, cases);
        EXPECT_TRUE(shutDown(state).ok());
    }
    QString data(const QString &name) const { return paths.dataFolder + u'/' + name; }
};

// The engine's full check of an encrypted case file, and its cases: "ok 300".
inline QString soundCases(const QString &path)
{
    try {
        auto database = tavex::db::Database::open(path, {.exclusive = false, .key = "TOLK"});
        return database->scalar("PRAGMA integrity_check").toString() + u' '
               + database->scalar("SELECT count(*) FROM \"Alumne\" NOT INDEXED").toString() + u'/'
               + database->scalar("SELECT count(*) FROM \"Alumne\" INDEXED BY AlumneLlistaNum")
                     .toString();
    } catch (const tavex::db::DbError &error) {
        return error.engineText();
    }
}

// What a program killed in the middle of a save leaves: the engine's own
// command-line program changes every case of the file in one transaction,
// with so small a cache that changed pages reach the file before the commit,
// and is killed before it commits. The file keeps a hot journal beside it.
inline void killInTheMiddleOfASave(const QString &path)
{
    QProcess engine;
    engine.start(QStringLiteral("sqlcipher"), {path});
    ASSERT_TRUE(engine.waitForStarted()) << "the sqlcipher program is needed";
    engine.write(
        "PRAGMA key = 'TOLK';\n"
        "PRAGMA cache_size = 10;\n"
        "BEGIN;\n"
        "INSERT INTO \"Alumne\" (\"Inicials\") SELECT \"Inicials\" FROM \"Alumne\" LIMIT 5;\n"
        "UPDATE \"Alumne\" SET \"Inicials\" = \"Inicials\" || 'y', \"Edat\" = 11;\n"
        "SELECT 'a punt';\n");
    QByteArray out;
    while (!out.contains("a punt") && engine.waitForReadyRead(10000))
        out += engine.readAllStandardOutput();
    ASSERT_TRUE(out.contains("a punt")) << engine.readAllStandardError().toStdString();
    ::kill(pid_t(engine.processId()), SIGKILL);
    engine.waitForFinished();
    ASSERT_TRUE(QFileInfo::exists(path + "-journal")) << "no journal was left behind";
}
