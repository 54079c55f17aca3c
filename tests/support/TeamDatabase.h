#pragma once

// A team's database on the test program's cluster, set up as
// tavex-servidor init sets it up, with members' logins (the test cluster
// lets every role in over its socket without a password, unless a test
// asks the cluster for one).

#include "base/database/Cursor.h"
#include "base/database/Database.h"
#include "startup/TeamServer.h"
#include "support/PgCluster.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

// The cluster's connection string `conninfo` (as postgres) for `user`,
// quoted as libpq reads a value when the name holds more than letters,
// digits and underscores.
inline QString asTeamUser(const QString &conninfo, const QString &user)
{
    static const QRegularExpression plain(QStringLiteral("^\\w+$"));
    QString value = user;
    if (!plain.match(user).hasMatch())
        value = u'\''
                + value.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"))
                + u'\'';
    return QString(conninfo).replace(QStringLiteral("user=postgres"), "user=" + value);
}

// The team's schema and roles on `admin`'s database, and `members` as
// logins of `role` with `password`. Logins belong to the whole cluster: an
// earlier test may have made one already, and a test beside this one may
// be making it now, so the cluster's changes are made one test at a time.
inline void setUpTeam(tavex::db::Database &admin, const QStringList &members,
                      const QString &role = tavex::team::MemberRole,
                      const QString &password = QStringLiteral("x"))
{
    const auto oneAtATime = PgCluster::lockClusterWide();
    const tavex::team::Outcome made = tavex::team::initTeamDatabase(admin);
    ASSERT_TRUE(made.ok) << made.text.toStdString();
    for (const QString &member : members) {
        const tavex::team::Outcome added = tavex::team::addTeamLogin(admin, member, password, role);
        EXPECT_TRUE(added.ok || added.text.contains(QStringLiteral("ja existeix")))
            << added.text.toStdString();
    }
}

// Every row of `table` of `from` into `to`, by the columns `from` has.
inline void copyRows(tavex::db::Database &from, tavex::db::Database &to, const QString &table)
{
    const QStringList columns = from.columnNames(table);
    QStringList names, marks;
    for (const QString &column : columns) {
        names << u'"' + column + u'"';
        marks << QStringLiteral("?");
    }
    auto rows = from.openCursor(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
    while (rows->next()) {
        tavex::db::Params values;
        for (int i = 0; i < columns.size(); ++i)
            values.push_back(rows->value(i));
        to.execute(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                       .arg(table, names.join(u','), marks.join(u',')),
                   values);
    }
}
