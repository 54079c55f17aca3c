#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace tavex::db {

// An error reported by the database engine. `engineText` is the engine's own
// message, which is what the user is shown.
class DbError : public std::runtime_error {
public:
    DbError(int code, const QString &engineText)
        : std::runtime_error(engineText.toStdString()), m_code(code), m_text(engineText)
    {
    }
    // An error of the team's server: `code` as the file's engine would give
    // it, `state` the server's SQLSTATE (empty when it gave none).
    static DbError fromServer(int code, const QString &engineText, const QByteArray &state)
    {
        DbError error(code, engineText);
        error.m_server = true;
        error.m_state = state;
        return error;
    }
    int code() const { return m_code; }
    const QString &engineText() const { return m_text; }
    bool onServer() const { return m_server; }
    const QByteArray &serverState() const { return m_state; }

private:
    int m_code;
    QString m_text;
    bool m_server = false;
    QByteArray m_state;
};

} // namespace tavex::db

namespace tavex {

// What went wrong, then the engine's own words, as every database error is told.
inline QString engineErrorText(const QString &what, const QString &engineText)
{
    return QStringLiteral("%1\n\nMissatge del motor de dades: %2").arg(what, engineText);
}

// What an engine error means, in a Catalan sentence, for the errors a user
// meets (a damaged file, a wrong key, a full disk, a read-only file or
// folder, a missing file, data in use); empty for the others.
QString engineErrorMeaning(int code);

// The same for an error of either engine: one of the team's server is told
// in the server's terms (connection lost, no right, login refused, server
// out of space or resources, data in use); empty for the others.
QString engineErrorMeaning(const db::DbError &error);

// What went wrong, what the error means when it is a common one, then the
// engine's own words as detail.
QString engineErrorText(const QString &what, const db::DbError &error);

} // namespace tavex
