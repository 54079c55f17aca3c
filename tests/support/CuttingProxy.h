#pragma once

// A go-between for a test's connection to the test cluster's socket that
// can lose the server's answer to a write the server has carried out: the
// save stored, the program told the connection was lost. So a test makes a
// save whose outcome the program cannot know.

#include "support/TempDir.h"

#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

class CuttingProxy {
public:
    // Stands between connections made with the returned conninfo() and the
    // server `conninfo` names (host = a socket folder, port).
    explicit CuttingProxy(const QString &conninfo) : m_conninfo(conninfo)
    {
        static const QRegularExpression hostAndPort(QStringLiteral("host=(\\S+) port=(\\d+)"));
        const QRegularExpressionMatch match = hostAndPort.match(conninfo);
        m_serverSocket = match.captured(1) + QStringLiteral("/.s.PGSQL.") + match.captured(2);
        m_listenSocket = m_dir.path(QStringLiteral(".s.PGSQL.") + match.captured(2));
        m_listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = socketAddress(m_listenSocket);
        if (::bind(m_listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
            || ::listen(m_listener, 8) != 0)
            ADD_FAILURE() << "the proxy cannot listen at " << m_listenSocket.toStdString();
        m_thread = std::thread([this] { run(); });
    }
    ~CuttingProxy()
    {
        m_stop = true;
        m_thread.join();
        for (const Pair &pair : m_pairs) {
            ::close(pair.client);
            ::close(pair.server);
        }
        ::close(m_listener);
    }

    // The connection string of `conninfo`, through this proxy.
    QString conninfo() const
    {
        return QString(m_conninfo)
            .replace(QRegularExpression(QStringLiteral("host=\\S+")),
                     QStringLiteral("host=") + m_dir.path());
    }
    // The next answer that says one row was inserted or updated never
    // reaches the program: its connection is closed instead, while the
    // server finishes the statement it has.
    void loseNextWriteAnswer() { m_armed = true; }
    // Whether an answer was lost since the last call.
    bool lostOne() { return m_lost.exchange(false); }

private:
    struct Pair {
        int client;
        int server;
    };

    static sockaddr_un socketAddress(const QString &path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray bytes = path.toLocal8Bit();
        std::copy_n(bytes.constData(),
                    std::min<std::size_t>(std::size_t(bytes.size()), sizeof address.sun_path - 1),
                    address.sun_path);
        return address;
    }

    static bool isWriteAnswer(const char *data, ssize_t size)
    {
        const QByteArray chunk(data, int(size));
        return chunk.contains(QByteArray("UPDATE 1", 9))
               || chunk.contains(QByteArray("INSERT 0 1", 11));
    }

    void run()
    {
        std::vector<int> draining; // server ends kept open a moment after a cut
        while (!m_stop) {
            std::vector<pollfd> fds{{m_listener, POLLIN, 0}};
            for (const Pair &pair : m_pairs) {
                fds.push_back({pair.client, POLLIN, 0});
                fds.push_back({pair.server, POLLIN, 0});
            }
            if (::poll(fds.data(), nfds_t(fds.size()), 50) <= 0)
                continue;
            // Only the pairs that were polled: one accepted now has no entry yet.
            const std::size_t polled = m_pairs.size();
            if (fds[0].revents & POLLIN)
                accept();
            for (std::size_t i = 0; i < polled; ++i) {
                const Pair pair = m_pairs[i];
                const bool fromClient = fds[1 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR);
                const bool fromServer = fds[2 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR);
                bool closed = fromClient && !forward(pair.client, pair.server, false);
                if (!closed && fromServer)
                    closed = !forward(pair.server, pair.client, true);
                if (closed) {
                    ::close(pair.client);
                    // The server finishes what it was sent before it sees the end.
                    draining.push_back(pair.server);
                    m_pairs[i].client = -1;
                }
            }
            std::erase_if(m_pairs, [](const Pair &pair) { return pair.client < 0; });
        }
        for (int fd : draining)
            ::close(fd);
    }

    void accept()
    {
        const int client = ::accept(m_listener, nullptr, nullptr);
        const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = socketAddress(m_serverSocket);
        if (client < 0 || server < 0
            || ::connect(server, reinterpret_cast<const sockaddr *>(&address), sizeof address)
                   != 0) {
            ::close(client);
            ::close(server);
            return;
        }
        m_pairs.push_back({client, server});
    }

    // False when the pair is to close: an end closed, or an answer lost.
    bool forward(int from, int to, bool answer)
    {
        char buffer[65536];
        const ssize_t size = ::read(from, buffer, sizeof buffer);
        if (size <= 0)
            return false;
        if (answer && m_armed && isWriteAnswer(buffer, size)) {
            m_armed = false;
            m_lost = true;
            return false;
        }
        return ::write(to, buffer, std::size_t(size)) == size;
    }

    QString m_conninfo;
    TempDir m_dir;
    QString m_serverSocket;
    QString m_listenSocket;
    int m_listener = -1;
    std::vector<Pair> m_pairs;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_armed{false};
    std::atomic<bool> m_lost{false};
    std::thread m_thread;
};
