#include "base/database/ServerLimits.h"

#include <QtGlobal>

namespace tavex::db {

int serverWaitSeconds()
{
    constexpr int usual = 15;
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("TAVEX_SERVIDOR_ESPERA", &ok);
    return ok && seconds >= 1 && seconds <= 600 ? seconds : usual;
}

LimitedConnectParams::LimitedConnectParams(const QString &conninfo)
{
    const QByteArray wait = QByteArray::number(serverWaitSeconds());
    // A peer that vanishes without a word (a cable, a sleeping laptop) is
    // noticed by the keepalives within a minute, and unsent data gives up
    // after the same limit as an answer.
    m_keywords = {"connect_timeout",     "keepalives",       "keepalives_idle",
                  "keepalives_interval", "keepalives_count", "tcp_user_timeout",
                  "dbname"};
    m_values = {wait, "1", "30", "10", "3", QByteArray::number(serverWaitSeconds() * 1000),
                conninfo.toUtf8()};
    for (std::size_t i = 0; i < m_keywords.size(); ++i) {
        m_keywordPointers.push_back(m_keywords[i].constData());
        m_valuePointers.push_back(m_values[i].constData());
    }
    m_keywordPointers.push_back(nullptr);
    m_valuePointers.push_back(nullptr);
}

} // namespace tavex::db
