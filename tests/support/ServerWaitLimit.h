#pragma once

// The time limit on every call to the team's server (TAVEX_SERVIDOR_ESPERA)
// for as long as the object lives, so that a test of a server that does not
// answer ends soon; what was set before comes back after.

#include <QByteArray>
#include <QtGlobal>

class ServerWaitLimit {
public:
    explicit ServerWaitLimit(int seconds)
        : m_wasSet(qEnvironmentVariableIsSet(Variable)), m_before(qgetenv(Variable))
    {
        qputenv(Variable, QByteArray::number(seconds));
    }
    ~ServerWaitLimit()
    {
        if (m_wasSet)
            qputenv(Variable, m_before);
        else
            qunsetenv(Variable);
    }
    ServerWaitLimit(const ServerWaitLimit &) = delete;
    ServerWaitLimit &operator=(const ServerWaitLimit &) = delete;

    // Generous: a test proves that a call ends, not how fast; a loaded
    // machine may take a few seconds more.
    static constexpr qint64 Margin = 10000;

private:
    static constexpr char Variable[] = "TAVEX_SERVIDOR_ESPERA";
    bool m_wasSet;
    QByteArray m_before;
};
