#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace tavex::db {

// What kind of failure a database error is, the same on both engines:
// callers decide by it, never by an engine's own codes, which each engine
// tells apart in one place (SqliteEngine, PgEngine).
enum class ErrorKind {
    Other,        // none of these (a statement's or the program's fault)
    WrongKey,     // the file does not open with this key, or is no database of ours
    LoginRefused, // the server did not accept the user or the password
    NoRight,      // the server does not let this user do that
    Busy,         // another program or member holds the data
    Gone,         // the connection with the server was lost
    NoAnswer,     // the server did not answer within its time limit (ServerLimits.h)
    Full,         // no room: the disk, or the server's space or resources
    ReadOnly,     // the file or its folder can only be read
    Damaged,      // the file is damaged
    NotFound,     // the file is not there or does not open; the server was not reached
    DiskFailed,   // the disk did not read or write
};

// An error reported by the database engine. `engineText` is the engine's own
// message, which is what the user is shown.
class DbError : public std::runtime_error {
public:
    DbError(ErrorKind kind, const QString &engineText)
        : std::runtime_error(engineText.toStdString()), m_kind(kind), m_text(engineText)
    {
    }
    // An error of the team's server, with the server's SQLSTATE (empty when
    // it gave none).
    static DbError fromServer(ErrorKind kind, const QString &engineText, const QByteArray &state)
    {
        DbError error(kind, engineText);
        error.m_server = true;
        error.m_state = state;
        return error;
    }
    ErrorKind kind() const { return m_kind; }
    const QString &engineText() const { return m_text; }
    bool onServer() const { return m_server; }
    const QByteArray &serverState() const { return m_state; }

    // Whether the server turned a new connection's login away: it refused
    // the user or the password, or a right the session needs to set itself up.
    bool refusesLogin() const
    {
        return m_kind == ErrorKind::LoginRefused || m_kind == ErrorKind::NoRight;
    }

private:
    ErrorKind m_kind;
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

// A server's message as a user reads it after our sentence: its runs of
// blanks and tabs made one blank ("FATAL:  x", "DETAIL:\tx"), a line that
// only goes on the one before (libpq's "\n\t") joined to it, no empty
// lines, and each further line ("DETAIL: …", "HINT: …", the next host's
// failure) indented by two blanks.
QString tidyServerText(const QString &text);

// What a database error means, in a Catalan sentence, for the errors a user
// meets. A file's: damaged, wrong key, full disk, read-only file or folder,
// missing file, data in use, disk failure. One of the team's server is told
// in the server's terms: connection lost, no right, login refused, server out
// of space or resources, data in use. Empty for the others.
QString engineErrorMeaning(const db::DbError &error);

// What went wrong, what the error means when it is a common one, then the
// engine's own words as detail (a server's tidied, tidyServerText).
QString engineErrorText(const QString &what, const db::DbError &error);

} // namespace tavex
