#pragma once

// A team's database on the test program's cluster, set up as
// tavex-servidor init sets it up, with members' logins (the test cluster
// lets every role in over its socket without a password).

#include "base/database/Cursor.h"
#include "base/database/Database.h"
#include "startup/TeamServer.h"

#include <gtest/gtest.h>

// The cluster's connection string `conninfo` (as postgres) for `user`.
inline QString asTeamUser(const QString &conninfo, const QString &user)
{
    return QString(conninfo).replace(QStringLiteral("user=postgres"), "user=" + user);
}

// The team's schema and roles on `admin`'s database, and `members` as
// members (logins belong to the whole cluster: an earlier test may have
// made them already).
inline void setUpTeam(tavex::db::Database &admin, const QStringList &members)
{
    ASSERT_TRUE(tavex::team::initTeamDatabase(admin).ok);
    for (const QString &member : members)
        tavex::team::addTeamLogin(admin, member, QStringLiteral("x"), tavex::team::MemberRole);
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
