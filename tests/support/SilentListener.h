#pragma once

// A server that takes connections and never says a word: a socket that
// listens, whose connections the system completes on its own, and that
// never reads nor answers. On the loopback address at a port the system
// picks, or as a Unix socket where libpq looks for one (.s.PGSQL.<port> in
// a folder). Linux only, as the server tests.

#include <QByteArray>
#include <QDir>
#include <QString>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class SilentListener {
public:
    // On 127.0.0.1.
    SilentListener()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), length) != 0
            || ::listen(m_socket, 16) != 0
            || ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_conninfo = QStringLiteral("host=127.0.0.1 port=%1").arg(ntohs(address.sin_port));
    }
    // As the Unix socket of a server in `folder`.
    explicit SilentListener(const QString &folder)
    {
        m_socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path =
            QDir(folder).filePath(QStringLiteral(".s.PGSQL.5432")).toLocal8Bit();
        if (m_socket < 0 || size_t(path.size()) >= sizeof address.sun_path)
            return;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        if (::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::listen(m_socket, 16) != 0)
            return;
        m_conninfo = QStringLiteral("host=%1 port=5432").arg(folder);
    }
    ~SilentListener()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    SilentListener(const SilentListener &) = delete;
    SilentListener &operator=(const SilentListener &) = delete;

    // Where libpq finds it, with a user and a database; empty when the
    // socket could not be made.
    QString conninfo() const
    {
        return m_conninfo.isEmpty() ? QString()
                                    : m_conninfo + QStringLiteral(" user=tavex dbname=tavex");
    }

private:
    int m_socket = -1;
    QString m_conninfo;
};
