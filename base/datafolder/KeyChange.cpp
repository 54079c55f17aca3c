#include "base/datafolder/KeyChange.h"

#include "base/database/Database.h"
#include "base/database/KeyPragma.h"
#include "base/database/QuickCheck.h"
#include "base/database/Recordset.h"
#include "base/datafolder/Backups.h"
#include "base/datafolder/HeldDataFiles.h"
#include "base/files/DurableFile.h"
#include "base/files/FileDescriptors.h"
#include "base/text/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tavex {
namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString systemText(const QString &file, int code)
{
    return native(file) + QStringLiteral(": ") + systemErrorText(code);
}

const QString &unchanged()
{
    static const QString text =
        QStringLiteral("La base de dades i la seva còpia són com abans: no s'ha canviat res.");
    return text;
}

KeyChangeResult refused(const QString &why)
{
    return {false, why + u'\n' + unchanged()};
}

// A file descriptor closed on every way out.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The whole file behind `fd`, as it lies on disk now.
bool readWhole(int fd, QByteArray *bytes)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return false;
    bytes->resize(qsizetype(info.st_size));
    qsizetype done = 0;
    while (done < bytes->size()) {
        const qint64 got = readDescriptorAt(fd, bytes->data() + done, bytes->size() - done, done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

// The rows of every table: a rekeyed copy must hold every case the file holds.
QMap<QString, qint64> rowCounts(db::Database &database)
{
    QMap<QString, qint64> counts;
    auto tables = database.openQuery(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    QStringList names;
    for (; !tables->eof(); tables->moveNext())
        names << tables->field(0).toString();
    tables.reset();
    for (const QString &name : names)
        counts[name] =
            database.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(name)).toLongLong();
    return counts;
}

// Whether `file` still names the file open as `fd`, with the bytes `before`.
bool stillTheSame(int fd, const QString &file, const QByteArray &before)
{
    QByteArray onDisk;
    return readWhole(fd, &onDisk) && onDisk == before && isSameFile(fd, file);
}

KeyChangeResult changedMeanwhile(const QString &file)
{
    return refused(QStringLiteral("La base de dades %1 ha canviat mentrestant: torneu-ho a provar.")
                       .arg(native(file)));
}

bool isBusy(const db::DbError &error)
{
    return error.kind() == db::ErrorKind::Busy;
}

// Rekeys the copy `staging` of a file that opens with `oldCaseKey` and checks it.
QString rekeyAndCheck(const QString &staging, const QString &oldCaseKey, const QString &newCaseKey,
                      const QMap<QString, qint64> &expected)
{
    try {
        auto copy = db::Database::open(staging, {.key = oldCaseKey});
        // The copy is scratch until it is checked: no journal file beside it.
        copy->execute(QStringLiteral("PRAGMA journal_mode = MEMORY"));
        db::rekey(copy->handle(), newCaseKey);
        copy->close();

        auto check = db::Database::open(staging, {.key = newCaseKey});
        if (const QString fault = db::quickCheckFault(*check); !fault.isEmpty())
            return fault;
        if (rowCounts(*check) != expected)
            return QStringLiteral("la còpia no té totes les files del fitxer.");
        check->close();
    } catch (const db::DbError &error) {
        return error.engineText();
    }
    try {
        db::Database::open(staging, {.readOnly = true, .key = oldCaseKey})->close();
        return QStringLiteral("la còpia encara s'obre amb la clau anterior.");
    } catch (const db::DbError &error) {
        if (error.kind() != db::ErrorKind::WrongKey)
            return error.engineText();
    }
    return {};
}

} // namespace

KeyChangeResult changeCaseKey(const QString &file, const AppPaths &paths, const QString &oldCaseKey,
                              const QString &newCaseKey, const QDateTime &now)
{
    if (newCaseKey.isEmpty())
        return refused(QStringLiteral("La clau nova no pot ser buida."));
    if (newCaseKey == oldCaseKey)
        return refused(QStringLiteral("La clau nova és la mateixa que l'actual."));
    if (!QFileInfo(file).isFile())
        return refused(QStringLiteral("No existeix el fitxer %1.").arg(native(file)));

    // Not while the program runs: it holds the databases of its data folder.
    for (const QString &beside : {file, paths.caseDatabase()})
        if (const QString held = heldDataFile(beside); !held.isEmpty())
            return refused(heldDataFileText(held));

    const QFileInfo target(file);
    const bool dataFolderCase =
        target.canonicalFilePath() == QFileInfo(paths.caseDatabase()).canonicalFilePath();

    // Held open from here to the end: its content is what the new file is
    // made from, and closing no other descriptor on the file lets go of the
    // engine's lock while we hold it (last step).
    Descriptor original;
    original.fd = openDescriptor(file, O_RDONLY);
    if (original.fd < 0)
        return refused(systemText(file, errno));

    // Opening as the program does rolls back a transaction a crash left,
    // so the bytes read afterwards are a whole database.
    QMap<QString, qint64> counts;
    try {
        auto database = db::Database::open(file, {.key = oldCaseKey});
        counts = rowCounts(*database);
        database->close();
    } catch (const db::DbError &error) {
        if (isBusy(error))
            return refused(heldDataFileText(file));
        if (error.kind() == db::ErrorKind::WrongKey)
            return refused(QStringLiteral("La clau actual no és correcta."));
        return refused(engineErrorText(
            QStringLiteral("No s'ha pogut obrir la base de dades %1.").arg(native(file)),
            error.engineText()));
    }
    QByteArray before;
    if (!readWhole(original.fd, &before))
        return refused(systemText(file, errno));

    QString backup;
    if (dataFolderCase) {
        QString error;
        if (!writeDatedBackup(paths, now, &error))
            return refused(
                QStringLiteral("No s'ha pogut fer la còpia de seguretat: %1").arg(error));
        backup = backupFolder(paths) + u'/' + backupName(now);
        QFile written(backup);
        if (!written.open(QIODevice::ReadOnly) || written.readAll() != before)
            return refused(
                QStringLiteral("La còpia de seguretat %1 no és igual que la base de dades.")
                    .arg(native(backup)));
    }

    // Named: the engine opens it by name to rekey it.
    DurableFile staging(file);
    QString error;
    if (!staging.create(&error) || !staging.write(before, &error))
        return refused(QStringLiteral("No s'ha pogut escriure la còpia amb la clau nova: %1: %2")
                           .arg(native(file), error));
    if (const QString fault = rekeyAndCheck(staging.path(), oldCaseKey, newCaseKey, counts);
        !fault.isEmpty())
        return refused(
            QStringLiteral("La còpia amb la clau nova no ha passat la comprovació: %1").arg(fault));

    // The application-folder copy must not bring the old key back when it
    // restores a missing file: it becomes the same new file.
    const QString appCopy = paths.appCaseDatabase();
    const bool hasAppCopy = dataFolderCase && QFileInfo(appCopy).isFile();
    DurableFile appStaging(appCopy, DurableFile::Naming::UnnamedWherePossible);
    if (hasAppCopy) {
        QFile rekeyed(staging.path());
        QByteArray bytes;
        if (rekeyed.open(QIODevice::ReadOnly))
            bytes = rekeyed.readAll();
        if (bytes.isEmpty() || !appStaging.create(&error) || !appStaging.write(bytes, &error))
            return refused(
                QStringLiteral("No s'ha pogut preparar la còpia de la carpeta del programa: %1: %2")
                    .arg(native(appCopy), error));
    }

    // Held as the program holds it, so that it cannot start in between; then
    // the file must still be the one the new file was made from.
    std::unique_ptr<db::Database> lock;
    try {
        lock = db::Database::open(file, {.key = oldCaseKey});
    } catch (const db::DbError &failure) {
        return refused(isBusy(failure) ? heldDataFileText(file) : failure.engineText());
    }
    if (!stillTheSame(original.fd, file, before))
        return changedMeanwhile(file);
#ifdef Q_OS_WIN
    // Windows replaces no file held open, and the engine's handle and ours
    // share no deletion: both go, and the file is held instead with no
    // sharing at all, so that no other process can open it until the move.
    // What the hold sees must be the file just checked, as it was.
    const std::optional<FileStamp> checked = fileStamp(original.fd);
    lock->close();
    ::close(std::exchange(original.fd, -1));
    original.fd = openDescriptorAlone(file);
    if (original.fd < 0)
        return refused(errno == EACCES ? heldDataFileText(file) : systemText(file, errno));
    if (!checked || fileStamp(original.fd) != checked || !stillTheSame(original.fd, file, before))
        return changedMeanwhile(file);
    const auto letGo = [&original] { ::close(std::exchange(original.fd, -1)); };
#else
    // The engine's lock holds the file through the rename.
    const std::function<void()> letGo;
#endif
    if (!staging.putInPlace(PrivateFileMode, &error, letGo))
        return refused(
            QStringLiteral("No s'ha pogut posar la base de dades nova al seu lloc: %1: %2")
                .arg(native(file), error));
    if (hasAppCopy && !appStaging.putInPlace(PrivateFileMode, &error)) {
        error = native(appCopy) + QStringLiteral(": ") + error;
        // Put the old file back: both keep the old key.
        if (QString ignored; writeFileDurably(file, before, &ignored))
            return refused(QStringLiteral("No s'ha pogut posar la còpia nova a la carpeta del "
                                          "programa: %1")
                               .arg(error));
        return {false, QStringLiteral("La base de dades %1 ja té la clau nova, però la còpia de "
                                      "la carpeta del programa no s'ha pogut substituir: %2\n"
                                      "La còpia %3 encara té la clau anterior.")
                           .arg(native(file), error, native(appCopy))};
    }
    lock->close();

    QString text = QStringLiteral("Clau canviada: %1.").arg(native(file));
    if (!backup.isEmpty())
        text +=
            QStringLiteral("\nCòpia de seguretat, amb la clau anterior: %1.").arg(native(backup));
    if (hasAppCopy)
        text += QStringLiteral("\nCòpia de la carpeta del programa, amb la clau nova: %1.")
                    .arg(native(appCopy));
    return {true, text, backup};
}

bool opensWithKey(const QString &file, const QString &caseKey)
{
    try {
        db::Database::open(file, {.exclusive = false, .readOnly = true, .key = caseKey})->close();
        return true;
    } catch (const db::DbError &) {
        return false;
    }
}

QStringList copiesUnderKey(const AppPaths &paths, const QString &caseKey, const QDateTime &now)
{
    QStringList copies;
    if (QFileInfo(paths.appCaseDatabase()).isFile()
        && opensWithKey(paths.appCaseDatabase(), caseKey))
        copies << paths.appCaseDatabase();
    for (const DatedCopy &copy : datedCopies(paths, now))
        if (opensWithKey(copy.path, caseKey))
            copies << copy.path;
    return copies;
}

QString copiesLeftText(const QStringList &copies)
{
    if (copies.isEmpty())
        return {};
    QStringList lines{QStringLiteral("Aquestes còpies encara s'obren amb la clau anterior:")};
    for (const QString &copy : copies)
        lines << QStringLiteral("  ") + native(copy);
    lines << QStringLiteral("«tavex-clau --copies» els dona la clau nova a totes, menys a la "
                            "còpia de seguretat més nova, que conserva l'anterior per si de cas. "
                            "O esborreu-les: qualsevol que conegui la clau anterior les pot "
                            "llegir.");
    return lines.join(u'\n');
}

KeyChangeResult changeCopiesKey(const AppPaths &paths, const QString &oldCaseKey,
                                const QString &newCaseKey, const QString &keep,
                                const QDateTime &now)
{
    const QStringList copies = copiesUnderKey(paths, oldCaseKey, now);
    QString kept = keep;
    if (kept.isEmpty())
        for (const QString &copy : copies)
            if (copy != paths.appCaseDatabase()) {
                kept = copy;
                break;
            }
    QStringList changed, failed;
    for (const QString &copy : copies) {
        if (QFileInfo(copy) == QFileInfo(kept))
            continue;
        const KeyChangeResult result = changeCaseKey(copy, paths, oldCaseKey, newCaseKey, now);
        if (result.ok)
            changed << QStringLiteral("  ") + native(copy);
        else
            failed << QStringLiteral("  %1: %2").arg(native(copy), result.text);
    }
    QStringList lines;
    if (!changed.isEmpty())
        lines << QStringLiteral("Còpies que ara tenen la clau nova:") << changed;
    else if (failed.isEmpty())
        lines << QStringLiteral("No hi ha cap més còpia amb la clau anterior.");
    if (!failed.isEmpty())
        lines << QStringLiteral("No s'ha pogut canviar la clau d'aquestes còpies, que són com "
                                "abans:")
              << failed;
    if (!kept.isEmpty())
        lines << QStringLiteral("Es conserva amb la clau anterior, per si la nova es perdés, la "
                                "còpia %1. Esborreu-la quan la clau nova funcioni: qualsevol que "
                                "conegui la clau anterior la pot llegir.")
                     .arg(native(kept));
    return {failed.isEmpty(), lines.join(u'\n'), {}};
}

} // namespace tavex
