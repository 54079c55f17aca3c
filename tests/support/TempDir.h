/*
 * Gives a test a scratch folder that is removed with the object, with helpers to make a path
 * inside it, write a file after making its parent folders, read one back and check whether one
 * exists.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// A scratch folder that disappears with the test.
struct TempDir {
    QTemporaryDir dir;
    QString path(const QString &name = {}) const
    {
        return name.isEmpty() ? dir.path() : dir.filePath(name);
    }
    void write(const QString &name, const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile file(path(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    QByteArray read(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool exists(const QString &name) const { return QFileInfo::exists(path(name)); }
};
