/*
 * Turns error numbers into Catalan phrases for the user. errnoFromWindowsError maps Windows codes
 * onto errno values so Windows callers share systemErrorText's phrases, and fileWriteFailureText
 * builds a whole sentence about a file. The Windows codes are an enum of their own, so the mapping
 * compiles and can be tested on any system.
 */
#include "base/text/SystemErrorText.h"

#include <QDir>

#include <cerrno>
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace tavex {

QString systemErrorText(int code)
{
    switch (code) {
    case ENOSPC: return QStringLiteral("no hi ha prou espai al disc");
#ifdef EDQUOT
    case EDQUOT: return QStringLiteral("s'ha superat la quota de disc d'aquest usuari");
#endif
    case EFBIG: return QStringLiteral("el fitxer és massa gran per a aquest disc");
    case EACCES:
    case EPERM: return QStringLiteral("no teniu permís per fer-ho");
    case EROFS: return QStringLiteral("el disc només es pot llegir");
    case ENOENT: return QStringLiteral("el fitxer o la carpeta no existeix");
    case ENOTDIR: return QStringLiteral("una part del camí no és una carpeta");
    case EISDIR: return QStringLiteral("és una carpeta, no un fitxer");
    case EEXIST: return QStringLiteral("ja existeix");
    case ENOTEMPTY: return QStringLiteral("la carpeta no és buida");
    case ENAMETOOLONG: return QStringLiteral("el nom és massa llarg");
    case ELOOP: return QStringLiteral("el camí té massa enllaços simbòlics");
    case EIO: return QStringLiteral("error de lectura o escriptura al disc");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("el fitxer està en ús");
    case EAGAIN: return QStringLiteral("el fitxer està bloquejat per un altre programa");
    case EMFILE:
    case ENFILE: return QStringLiteral("hi ha massa fitxers oberts");
    case ENOMEM: return QStringLiteral("no hi ha prou memòria");
    case EXDEV: return QStringLiteral("no es pot moure d'un disc a un altre");
    case ENODEV:
    case ENXIO: return QStringLiteral("el dispositiu no és disponible");
    case EOPNOTSUPP: return QStringLiteral("aquest disc no admet l'operació");
    case EINVAL: return QStringLiteral("l'operació no és vàlida per a aquest fitxer");
#ifdef ESTALE
    case ESTALE:
#endif
#ifdef EHOSTDOWN
    case EHOSTDOWN:
#endif
    case ENOTCONN:
    case EHOSTUNREACH:
    case ETIMEDOUT: return QStringLiteral("la carpeta de xarxa ja no respon");
    case EINTR: return QStringLiteral("l'operació s'ha interromput");
    case EBADF: return QStringLiteral("el fitxer ja no és obert");
    // Code 0 carries no cause, so it gets a generic text rather than a number.
    case 0: return QStringLiteral("error desconegut");
    // An unlisted code is named by its number: 71 gives "error del sistema número 71".
    default: return QStringLiteral("error del sistema número %1").arg(code);
    }
}

namespace {

// Windows' error numbers (winerror.h), known on every system so that the
// table below is tested on Linux too.
enum WindowsError : unsigned long {
    FileNotFound = 2,
    PathNotFound = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    NotEnoughMemory = 8,
    NotSameDevice = 17,
    WriteProtect = 19,
    SharingViolation = 32,
    LockViolation = 33,
    HandleDiskFull = 39,
    NotSupported = 50,
    BadNetPath = 53,
    NetNameDeleted = 64,
    FileExists = 80,
    DiskFull = 112,
    SemaphoreTimeout = 121,
    InvalidName = 123,
    DirNotEmpty = 145,
    AlreadyExists = 183,
    FileNameTooLong = 206,
    DiskQuotaExceeded = 1295,
};

#ifdef Q_OS_WIN
// On Windows, seven of the hand-written values are checked against the system's constants, so a
// mismatch stops the build.
static_assert(FileNotFound == ERROR_FILE_NOT_FOUND && AccessDenied == ERROR_ACCESS_DENIED
              && SharingViolation == ERROR_SHARING_VIOLATION && DiskFull == ERROR_DISK_FULL
              && AlreadyExists == ERROR_ALREADY_EXISTS && FileExists == ERROR_FILE_EXISTS
              && FileNameTooLong == ERROR_FILENAME_EXCED_RANGE);
#endif

} // namespace

int errnoFromWindowsError(unsigned long code)
{
    switch (code) {
    case FileNotFound:
    case PathNotFound:
    // An invalid name is reported as a missing file.
    case InvalidName: return ENOENT;
    case TooManyOpenFiles: return EMFILE;
    case AccessDenied: return EACCES;
    case NotEnoughMemory: return ENOMEM;
    case NotSameDevice: return EXDEV;
    case WriteProtect: return EROFS;
    // Sharing and lock violations become EBUSY and EAGAIN, whose texts say the file is in use or
    // locked by another program.
    case SharingViolation: return EBUSY;
    case LockViolation: return EAGAIN;
    case HandleDiskFull:
    case DiskFull: return ENOSPC;
#ifdef EDQUOT
    // Without EDQUOT, a quota error is reported as a full disk.
    case DiskQuotaExceeded: return EDQUOT;
#else
    case DiskQuotaExceeded: return ENOSPC;
#endif
    case NotSupported: return EOPNOTSUPP;
    case BadNetPath:
    case NetNameDeleted:
    // Lost network paths all read "la carpeta de xarxa ja no respon".
    case SemaphoreTimeout: return ENOTCONN;
    case FileExists:
    case AlreadyExists: return EEXIST;
    case DirNotEmpty: return ENOTEMPTY;
    case FileNameTooLong: return ENAMETOOLONG;
    // Unknown Windows codes fall back to EIO, a generic disk error.
    default: return EIO;
    }
}

QString fileWriteFailureText(const QString &path, int code)
{
    const QString name = QDir::toNativeSeparators(path);
    // A full disk gets its own sentence. EACCES instead gives "No s'ha pogut escriure el fitxer
    // C:\x.mdb: no teniu permís per fer-ho.".
    if (code == ENOSPC)
        return QStringLiteral("No hi ha prou espai al disc per escriure %1.").arg(name);
    return QStringLiteral("No s'ha pogut escriure el fitxer %1: %2.")
        .arg(name, systemErrorText(code));
}

} // namespace tavex
