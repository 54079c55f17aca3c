#pragma once

#include "scoring/norms/NormsDatabase.h"
#include "shell/database/Database.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

// An empty norms database with every table and column the program reads.
inline void makeNorms(const QString &path)
{
    auto norms = tavex::db::Database::open(path, {.create = true});
    for (const QString &statement : tavex::norms::normsSchema())
        norms->execute(statement);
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
