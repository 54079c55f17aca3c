#include "base/database/ServerSetting.h"

#include "base/database/ConnectionString.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace tavex {

QString serverSettingFault(const QString &conninfo, const QString &origin)
{
    db::ServerAddress address;
    QString why;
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
        QFile file(path);
        if (!file.exists())
            return true; // the file back end
        origin = QDir::toNativeSeparators(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("No es pot llegir %1: %2.").arg(origin, file.errorString());
            return false;
        }
        QStringList parts;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QString text = QString::fromUtf8(line).trimmed();
            if (!text.isEmpty() && !text.startsWith(u'#'))
                parts << text;
        }
        conninfo = parts.join(u' ');
        if (conninfo.isEmpty()) {
            *error = QStringLiteral("El fitxer %1 no té cap cadena de connexió al servidor.")
                         .arg(origin);
            return false;
        }
    }
    if (const QString fault = serverSettingFault(conninfo, origin); !fault.isEmpty()) {
        *error = db::withoutPassword(fault);
        return false;
    }
    setting->conninfo = conninfo;
    setting->origin = origin;
    return true;
}

} // namespace tavex
