#pragma once

#include "scoring/norms/IllustrativeNorms.h"
#include "scoring/norms/NormsDatabase.h"
#include "shell/database/Database.h"

#include <QByteArray>
#include <QCryptographicHash>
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
