#pragma once

#include "base/datafolder/AppPaths.h"

#include <QString>
#include <QStringList>

namespace tavex {

// The data files the start would open that are Access (Jet) databases: a
// team's files from its older setting. Each is the data folder's file, or,
// when the data folder has none, the application-folder copy the start
// would restore it from.
struct JetDataFiles {
    QString cases; // empty: the case database is not a Jet file
    QString norms; // empty: the norms database is not a Jet file
    bool any() const { return !cases.isEmpty() || !norms.isEmpty(); }
    QStringList all() const;
    bool operator==(const JetDataFiles &) const = default;
};

JetDataFiles findJetDataFiles(const AppPaths &paths);

// Whether `a` and `b` name one entry of one folder, however the folder is
// spelled (relative, through a link); the entries themselves may be links,
// or missing.
bool sameEntry(const QString &a, const QString &b);

} // namespace tavex
