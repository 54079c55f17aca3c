#include "base/keys/KeyStore.h"

#include <QDir>
#include <QFileInfo>

namespace tavex {

QString keyStoreEntry(const QString &caseDatabase)
{
    // The case database may still be missing (it is restored at start), and
    // even its folder: resolve the part of the path that exists.
    QString rest;
    QString existing = QDir::cleanPath(QFileInfo(caseDatabase).absoluteFilePath());
    while (!QFileInfo::exists(existing)) {
        const QFileInfo info(existing);
        const QString parent = info.path();
        if (parent == existing)
            break;
        rest = rest.isEmpty() ? info.fileName() : info.fileName() + u'/' + rest;
        existing = parent;
    }
    QString resolved = QFileInfo(existing).canonicalFilePath();
    if (resolved.isEmpty())
        resolved = existing;
    const QString entry = rest.isEmpty() ? resolved : QDir::cleanPath(resolved + u'/' + rest);
#ifdef Q_OS_WIN
    // Windows' file names ignore letter case, and the canonical path keeps
    // the case it was given in: one database, one entry.
    return entry.toCaseFolded();
#else
    return entry;
#endif
}

} // namespace tavex
