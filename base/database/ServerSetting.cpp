/*
 * Decides which back end a run uses and checks a server connection string before keeping it.
 * readServerSetting takes the string from $TAVEX_SERVIDOR whenever that variable is set, and
 * otherwise from servidor.conf read through readSettingFile. settingFileText flattens the file's
 * content into one line. Whichever source is used must pass serverSettingFault, which parses the
 * address and requires TLS for a host other than this machine. Only a string that passes every
 * check is written into the ServerSetting, and a missing file leaves it empty, which means the
 * file back end.
 */
#include "base/database/ServerSetting.h"

#include "base/database/ConnectionString.h"
#include "base/database/SettingFile.h"

#include <QDir>
#include <QStringList>

namespace tavex {

namespace {

// The connection string of a servidor.conf: its lines but comments and
// blank ones, joined by blanks.
QString settingFileText(const QByteArray &content)
{
    QStringList parts;
    for (const QByteArray &line : content.split('\n')) {
        // Trimmed before the '#' test, so an indented comment line is still dropped, and a line of
        // only blanks becomes empty and is dropped too.
        const QString text = QString::fromUtf8(line).trimmed();
        if (!text.isEmpty() && !text.startsWith(u'#'))
            parts << text;
    }
    // Example: the lines "host=db", "# note" and "  sslmode=require" give "host=db
    // sslmode=require". A file of only comments gives an empty string, which readServerSetting
    // reports as having no connection string.
    return parts.join(u' ');
}

bool holdsPassword(const QString &conninfo)
{
    // A password counts as present when db::withoutPassword changes the text. An unchanged string
    // is taken to hold none.
    return db::withoutPassword(conninfo) != conninfo;
}

} // namespace

QString serverSettingFault(const QString &conninfo, const QString &origin)
{
    db::ServerAddress address;
    QString why;
    // The parser's reason in `why` goes into the message as given. readServerSetting strips
    // passwords from the whole message before passing it on.
    if (!db::parseServerAddress(conninfo, &address, &why))
        return QStringLiteral("La cadena de connexió al servidor de %1 no és vàlida: %2")
            .arg(origin, why);
    if (!address.isLocal() && !address.requiresTls())
        return QStringLiteral("La connexió amb el servidor %1 ha d'anar xifrada: afegiu "
                              "sslmode=verify-full (o require, verify-ca) a la cadena de "
                              "connexió de %2.")
            .arg(address.host, origin);
    return {};
}

bool readServerSetting(const QString &configFolder, ServerSetting *setting, QString *error)
{
    *setting = {};
    QString conninfo;
    QString origin;
    // A variable that is set but empty is refused, not treated as unset. The file is read only
    // when the variable is absent altogether.
    if (qEnvironmentVariableIsSet("TAVEX_SERVIDOR")) {
        origin = QStringLiteral("TAVEX_SERVIDOR");
        conninfo = qEnvironmentVariable("TAVEX_SERVIDOR").trimmed();
        if (conninfo.isEmpty()) {
            *error = QStringLiteral("La variable TAVEX_SERVIDOR és buida: hi cal la cadena de "
                                    "connexió al servidor, o traieu-la per treballar amb el "
                                    "fitxer.");
            return false;
        }
    } else {
        const QString path = QDir(configFolder).filePath(QStringLiteral("servidor.conf"));
        const SettingFile file = readSettingFile(path);
        // Returns true with *setting still empty from the reset above, and usesServer() reads that
        // as false.
        if (file.outcome == SettingFile::Outcome::Missing)
            return true; // the file back end
        if (file.outcome == SettingFile::Outcome::Refused) {
            *error = file.refusal;
            return false;
        }
        origin = QDir::toNativeSeparators(path);
        conninfo = settingFileText(file.content);
        if (conninfo.isEmpty()) {
            *error = QStringLiteral("El fitxer %1 no té cap cadena de connexió al servidor.")
                         .arg(origin);
            return false;
        }
        // libpq's own rule for ~/.pgpass: a password only in a file no one else can read.
        if (file.othersMayReadIt && holdsPassword(conninfo)) {
            *error = QStringLiteral("El fitxer %1 conté una contrasenya i altres usuaris d'aquest "
                                    "ordinador el poden llegir: no es fa servir. Feu-lo només "
                                    "vostre amb l'ordre chmod 600 %1 (o traieu-ne la "
                                    "contrasenya i doneu-la al fitxer ~/.pgpass).")
                         .arg(origin);
            return false;
        }
    }
    // Both sources meet here. The fault text is built from the parse reason and the host, which
    // both come from conninfo, so any password is stripped from it before it reaches the caller.
    if (const QString fault = serverSettingFault(conninfo, origin); !fault.isEmpty()) {
        *error = db::withoutPassword(fault);
        return false;
    }
    // Reached only after every check has passed, so on each false return *setting stays as the
    // reset above left it.
    setting->conninfo = conninfo;
    setting->origin = origin;
    return true;
}

} // namespace tavex
