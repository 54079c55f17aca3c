/*
 * Turns errno values into short Catalan reasons for messages to the user, and builds the whole
 * sentence for a failed file write.
 */
#include "base/SystemErrorText.h"

#include <QDir>

#include <cerrno>

namespace tavex {

QString systemErrorText(int code)
{
    // Codes that share a case share one text: EACCES and EPERM both read as missing permission,
    // EMFILE and ENFILE as too many open files.
    switch (code) {
    case ENOSPC: return QStringLiteral("no hi ha prou espai al disc");
    case EDQUOT: return QStringLiteral("s'ha superat la quota de disc d'aquest usuari");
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
    // Stale handles, lost connections, unreachable hosts and timeouts are all shown as a network
    // folder that no longer answers.
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ETIMEDOUT: return QStringLiteral("la carpeta de xarxa ja no respon");
    case EINTR: return QStringLiteral("l'operació s'ha interromput");
    case EBADF: return QStringLiteral("el fitxer ja no és obert");
    // Zero gives the unknown-error text instead of a number.
    case 0: return QStringLiteral("error desconegut");
    // Any other code is shown by its number, for example 999 as "error del sistema número 999".
    default: return QStringLiteral("error del sistema número %1").arg(code);
    }
}

QString fileWriteFailureText(const QString &path, int code)
{
    // On Windows the path is shown with backslashes.
    const QString name = QDir::toNativeSeparators(path);
    // A full disk gets a sentence of its own. Other codes join the reason after a colon: EROFS on
    // /data/x gives "No s'ha pogut escriure el fitxer /data/x: el disc només es pot llegir."
    if (code == ENOSPC)
        return QStringLiteral("No hi ha prou espai al disc per escriure %1.").arg(name);
    return QStringLiteral("No s'ha pogut escriure el fitxer %1: %2.")
        .arg(name, systemErrorText(code));
}

} // namespace tavex
