/*
 * Decides whether a connection to the team's server may be kept, judging by the peer address that
 * getpeername gives for libpq's socket. Loopback addresses and Unix sockets pass. Any other peer
 * passes only when the connection's effective sslmode requires TLS. Otherwise the fault text names
 * the peer through addressText.
 */
#include "base/database/ReachedServer.h"

#include <libpq-fe.h>

#include <cstring>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#endif

namespace tavex::db {
namespace {

// libpq's setting as it stands for this connection, from the connection
// string, its service file or its variables ("prefer" when none said).
QByteArray effectiveSslMode(PGconn *conn)
{
    QByteArray mode;
    PQconninfoOption *options = PQconninfo(conn);
    // PQconninfo's array ends at an entry whose keyword is null. The list is freed after the loop,
    // so the password bytes are zeroed before that.
    for (PQconninfoOption *option = options; option && option->keyword; ++option) {
        if (std::strcmp(option->keyword, "sslmode") == 0 && option->val)
            mode = option->val;
        // The list holds the password too: it is not left in freed memory.
        if (std::strcmp(option->keyword, "password") == 0 && option->val)
            std::memset(option->val, 0, std::strlen(option->val));
    }
    PQconninfoFree(options);
    return mode.isEmpty() ? QByteArrayLiteral("prefer") : mode;
}

bool tlsRequired(const QByteArray &sslMode)
{
    // "prefer", "allow" and "disable" all permit an unencrypted link, so none of them counts as
    // required.
    return sslMode == "require" || sslMode == "verify-ca" || sslMode == "verify-full";
}

} // namespace

bool isThisMachine(const sockaddr *address)
{
    switch (address->sa_family) {
    case AF_UNIX: return true;
    case AF_INET: {
        sockaddr_in in;
        // The address is copied into the typed struct rather than read through a cast pointer. The
        // caller's sockaddr_storage is large enough for each family.
        std::memcpy(&in, address, sizeof in);
        return (ntohl(in.sin_addr.s_addr) >> 24) == 127;
    }
    case AF_INET6: {
        sockaddr_in6 in6;
        std::memcpy(&in6, address, sizeof in6);
        const unsigned char *bytes = in6.sin6_addr.s6_addr;
        static constexpr unsigned char loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0,
                                                       0, 0, 0, 0, 0, 0, 0, 1};
        static constexpr unsigned char mappedV4[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
        return std::memcmp(bytes, loopback, 16) == 0
               || (std::memcmp(bytes, mappedV4, 12) == 0 && bytes[12] == 127);
    }
    default: return false;
    }
}

QString addressText(const sockaddr *address)
{
    char text[INET6_ADDRSTRLEN] = {};
    switch (address->sa_family) {
    case AF_INET: {
        sockaddr_in in;
        std::memcpy(&in, address, sizeof in);
        inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
        return QStringLiteral("%1, port %2").arg(QString::fromLatin1(text)).arg(ntohs(in.sin_port));
    }
    case AF_INET6: {
        sockaddr_in6 in6;
        std::memcpy(&in6, address, sizeof in6);
        inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
        return QStringLiteral("%1, port %2")
            .arg(QString::fromLatin1(text))
            .arg(ntohs(in6.sin6_port));
    }
#ifndef _WIN32
    case AF_UNIX: {
        sockaddr_un un;
        std::memcpy(&un, address, sizeof un);
        // sun_path need not be null-terminated when the path fills it, so strnlen bounds the
        // length.
        return QString::fromLocal8Bit(un.sun_path,
                                      qsizetype(strnlen(un.sun_path, sizeof un.sun_path)));
    }
#endif
    default: return QStringLiteral("una adreça desconeguda");
    }
}

QString reachedServerFault(PGconn *conn, bool loggedIn)
{
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    auto *address = reinterpret_cast<sockaddr *>(&peer);
    if (getpeername(PQsocket(conn), address, &length) != 0)
        return QStringLiteral("No s'ha pogut saber a quina adreça s'ha connectat el servidor de "
                              "l'equip: s'ha tallat la connexió.");
    if (isThisMachine(address))
        return {};
    // Before login, an sslmode that demands TLS is enough. After login, PQsslInUse must also
    // confirm that TLS is really active.
    if (tlsRequired(effectiveSslMode(conn)) && (!loggedIn || PQsslInUse(conn)))
        return {};
    return QStringLiteral("El servidor de l'equip s'ha trobat a %1, que no és aquest ordinador, "
                          "i la connexió no hi aniria xifrada: s'ha tallat abans d'enviar-hi "
                          "res més. Afegiu sslmode=verify-full (o require) a la cadena de "
                          "connexió al servidor.")
        .arg(addressText(address));
}

} // namespace tavex::db
