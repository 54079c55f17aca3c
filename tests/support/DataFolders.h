#pragma once

#include "base/database/Database.h"
#include "base/datafolder/AppPaths.h"
#include "casestore/AlumneTable.h"
#include "scoring/norms/IllustrativeNorms.h"
#include "scoring/norms/NormsDatabase.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

// A norms database with every table, column and row the program reads: the
// illustrative norms.
inline void makeNorms(const QString &path)
{
    tavex::norms::writeNormsDatabase(tavex::norms::generateIllustrativeNorms(), path);
}

// A data folder and an application folder under `root`: the data folder
// with an empty case database under the default key and the norms.
inline tavex::AppPaths foldersWithBothDatabases(const QString &root)
{
    const tavex::AppPaths paths{root + QStringLiteral("/dades"),
                                root + QStringLiteral("/programa")};
    QDir().mkpath(paths.dataFolder);
    QDir().mkpath(paths.appFolder);
    tavex::createCaseDatabase(paths.caseDatabase(), QStringLiteral("TOLK"));
    makeNorms(paths.normsDatabase());
    return paths;
}

// Every file and folder under `folder` with its content, to tell that nothing changed.
inline QByteArray treeDigest(const QString &folder)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QStringList entries;
    while (it.hasNext())
        entries << it.next();
    entries.sort();
    for (const QString &name : entries) {
        hash.addData(name.toUtf8());
        QFile file(name);
        if (QFileInfo(name).isFile() && file.open(QIODevice::ReadOnly))
            hash.addData(file.readAll());
    }
    return hash.result();
}
