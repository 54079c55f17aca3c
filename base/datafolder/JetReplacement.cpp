#include "base/datafolder/JetReplacement.h"

#include "base/database/FileKind.h"
#include "base/datafolder/AppPaths.h"
#include "base/datafolder/Backups.h"
#include "base/files/DurableFile.h"
#include "base/files/LockFile.h"
#include "base/files/PrivateFiles.h"
#include "base/text/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace tavex {

struct JetReplacement::Swap {
    QString original;
    QString target;
    QString staged;   // the new file, whole before anything moves
    QString linkedTo; // what the target named, when it was a link
    QString kept;     // the original's copy in the backups folder
    QString aside;    // the target's entry as it was, for an undo
    bool placed = false;
};

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Where the new files are written whole before any original moves. A
// conversion killed half-way leaves only this folder, which the next one
// clears first.
QString workFolder(const QString &folder)
{
    return folder + QStringLiteral("/.Conversió en curs");
}

QString lockFileOf(const QString &folder)
{
    return folder + QStringLiteral("/.Conversió en curs.bloqueig");
}

// Clears the work folder. A link found in its place goes, never what it
// points to.
void clearWork(const QString &folder)
{
    if (QFileInfo(folder).isSymLink())
        QFile::remove(folder);
    else
        QDir(folder).removeRecursively();
}

QString withReason(const QString &file, const QString &reason)
{
    return QStringLiteral("%1: %2").arg(native(file), reason);
}

#ifndef Q_OS_WIN
// A link's own text, as stored (a relative one stays relative).
QByteArray linkText(const QString &link)
{
    QByteArray text(4096, '\0');
    const ssize_t size =
        ::readlink(QFile::encodeName(link).constData(), text.data(), size_t(text.size()));
    return size > 0 && size < text.size() ? text.left(size) : QByteArray();
}
#endif

} // namespace

JetReplacement::JetReplacement(const QString &folder)
    : m_folder(folder), m_lock(std::make_unique<LockFile>(lockFileOf(folder)))
{
}

JetReplacement::~JetReplacement()
{
    if (m_begun)
        clearWork(workFolder(m_folder));
    m_lock->release();
    if (m_madeFolder && !m_placed)
        QDir().rmdir(m_folder); // only when empty
}

bool JetReplacement::begin(QString *fault)
{
    QString why;
    // A data folder not made yet: its files are all in the application folder.
    if (!QFileInfo(m_folder).isDir()) {
        if (!makePrivateFolder(m_folder, &why)) {
            *fault = withReason(m_folder, why);
            return false;
        }
        m_madeFolder = true;
    }
    switch (m_lock->take(&why)) {
    case LockFile::Outcome::Held: break;
    case LockFile::Outcome::Taken:
        *fault = QStringLiteral("La carpeta %1 s'està convertint: un altre procés (una altra "
                                "finestra de TAVEX Anàlisi o una eina) hi porta ara les bases de "
                                "dades en format Access. Espereu que acabi i torneu-ho a provar.")
                     .arg(native(m_folder));
        return false;
    case LockFile::Outcome::Failed: *fault = withReason(lockFileOf(m_folder), why); return false;
    }
    m_begun = true;
    const QString work = workFolder(m_folder);
    clearWork(work);
    if (!makePrivateFolder(work, &why)) {
        *fault = withReason(work, why);
        return false;
    }
    return true;
}

QString JetReplacement::stage(const QString &original, const QString &target, QString *fault)
{
    // Told apart again under the lock: what was asked about may have been
    // converted since by the holder before us.
    if (db::fileKind(original) != db::FileKind::Jet) {
        *fault = QStringLiteral("El fitxer %1 ja no és en format Access (Jet): un altre procés "
                                "l'ha canviat mentrestant (potser una altra finestra del programa "
                                "ja l'ha convertit).")
                     .arg(native(original));
        return {};
    }
    Swap swap;
    swap.original = original;
    swap.target = target;
    swap.staged = workFolder(m_folder) + u'/' + QFileInfo(target).fileName();
    if (QFileInfo(target).isSymLink())
        swap.linkedTo = QFileInfo(target).symLinkTarget();
    m_swaps.push_back(swap);
    return swap.staged;
}

// A copy of the original's bytes under a name of its own in the backups
// folder, written whole and on the disk before anything moves; never a
// link, which would share the original's fate and its mode.
bool JetReplacement::keep(Swap &swap, const QString &backups, const QDateTime &now, QString *why)
{
    const QString base = QFileInfo(swap.original).completeBaseName();
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1
                                 ? QStringLiteral("%1 (Access) %2.mdb").arg(base, stamp)
                                 : QStringLiteral("%1 (Access) %2-%3.mdb").arg(base, stamp).arg(n);
        const QString kept = backups + u'/' + name;
        bool taken = false;
        if (copyFileAsNew(swap.original, kept, &taken, why)) {
            swap.kept = kept;
            return true;
        }
        if (!taken)
            return false;
    }
    *why = withReason(backups, systemErrorText(EEXIST));
    return false;
}

// A second name for the target's entry as it is, in the work folder, from
// which an undo puts it back exactly: a hard link of the entry itself (of a
// link, the link: the system does not follow it); where the disk has no
// hard links, a link with the same text or a copy with the same mode.
bool JetReplacement::setAside(Swap &swap, QString *why)
{
    swap.aside = swap.staged + QStringLiteral(".original");
    if (linkFile(swap.target, swap.aside) == 0)
        return true;
#ifndef Q_OS_WIN
    if (QFileInfo(swap.target).isSymLink()) {
        const QByteArray text = linkText(swap.target);
        if (!text.isEmpty()
            && ::symlink(text.constData(), QFile::encodeName(swap.aside).constData()) == 0)
            return true;
        *why = withReason(swap.target, systemErrorText(errno));
        swap.aside.clear();
        return false;
    }
#endif
    if (!copyFileAtomically(swap.target, swap.aside, why)) {
        swap.aside.clear();
        return false;
    }
    QFile::setPermissions(swap.aside, QFile::permissions(swap.target));
    return true;
}

bool JetReplacement::putInPlace(const QDateTime &now, QString *fault)
{
    const QString backups = backupFolder(AppPaths{m_folder, {}});
    const bool madeBackups = !QFileInfo::exists(backups);
    QString why;
    bool ok = makePrivateFolder(backups, &why);
    if (!ok)
        why = withReason(backups, why);
    for (Swap &swap : m_swaps)
        ok = ok && keep(swap, backups, now, &why);
    for (Swap &swap : m_swaps)
        ok = ok && (swap.original != swap.target || setAside(swap, &why));
    for (Swap &swap : m_swaps) {
        if (!ok)
            break;
        // In the data folder the original's own entry is replaced; where
        // the data folder had none, nothing that came meanwhile is.
        const int code = swap.original == swap.target ? renameOver(swap.staged, swap.target)
                                                      : renameAsNew(swap.staged, swap.target);
        if (code != 0) {
            why = withReason(swap.target, systemErrorText(code));
            ok = false;
        }
        swap.placed = ok;
    }
    if (ok) {
        // The kept copies and the new files are on the disk before the
        // application folder's originals go.
        syncFolder(backups);
        for (const Swap &swap : m_swaps)
            syncFolder(QFileInfo(swap.target).absolutePath());
        // An application-folder original now lives only in the backups folder.
        for (const Swap &swap : m_swaps)
            if (swap.original != swap.target)
                QFile::remove(swap.original);
        m_placed = true;
        return true;
    }
    for (auto swap = m_swaps.rbegin(); swap != m_swaps.rend(); ++swap) {
        if (swap->placed && !swap->aside.isEmpty())
            renameOver(swap->aside, swap->target);
        else if (swap->placed)
            QFile::remove(swap->target);
        if (!swap->kept.isEmpty())
            QFile::remove(swap->kept);
    }
    if (madeBackups)
        QDir().rmdir(backups);
    *fault = why;
    return false;
}

QString JetReplacement::keptText() const
{
    const QString backups = native(backupFolder(AppPaths{m_folder, {}}));
    QStringList lines{
        m_swaps.size() == 1
            ? QStringLiteral("El fitxer original es conserva a %1.").arg(backups)
            : QStringLiteral("Els fitxers originals es conserven a %1.").arg(backups)};
    for (const Swap &swap : m_swaps)
        if (!swap.linkedTo.isEmpty())
            lines << QStringLiteral("%1 era un enllaç a %2: la base de dades nova n'ocupa el lloc, "
                                    "i %2 no s'ha tocat.")
                         .arg(native(swap.target), native(swap.linkedTo));
    return lines.join(u'\n');
}

} // namespace tavex
