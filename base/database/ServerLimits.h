#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace tavex::db {

// How long a call to the team's server may take before the program gives up
// on it and tells the user: reaching the server and logging in, and each
// statement's answer. TAVEX_SERVIDOR_ESPERA (whole seconds, 1 to 600) sets
// another limit, for a slow network or for tests.
int serverWaitSeconds();

// A connection string as libpq's *Params calls take it, with the time
// limits every connection to the team's server gets (connect_timeout,
// keepalives, tcp_user_timeout) placed before it: what the string names
// itself wins. Pass keywords() and values() with expand_dbname = 1.
class LimitedConnectParams {
public:
    explicit LimitedConnectParams(const QString &conninfo);
    const char *const *keywords() const { return m_keywordPointers.data(); }
    const char *const *values() const { return m_valuePointers.data(); }

private:
    std::vector<QByteArray> m_keywords, m_values;
    std::vector<const char *> m_keywordPointers, m_valuePointers;
};

} // namespace tavex::db
