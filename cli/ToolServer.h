#pragma once

#include "base/database/ServerSetting.h"

#include <QString>
#include <memory>

namespace tavex::db {
class Database;
class DbError;
} // namespace tavex::db

// How the command-line tools reach the team's database on a server.
namespace tavex::tools {

class ShellArguments;

// The setting every tool follows (TAVEX_SERVIDOR, else servidor.conf in the
// configuration folder). False with a Catalan message in `error` when it
// cannot be used.
bool readToolServerSetting(ServerSetting *setting, QString *error);

// Who a tool logs in to the team's server as: the user given with
// --usuari, else the one libpq would take (the setting's, PGUSER, the
// system user's name).
struct ToolLogin {
    ServerSetting setting;
    QString givenUser; // --usuari; empty: libpq's own
    // The user the login is tried as.
    QString user() const;
};

// Takes "--usuari <nom>" among a tool's options into *user.
void takeUserOption(ShellArguments &arguments, QString *user);

// The usage line of --usuari, for a tool's usage text.
QString userOptionUsage();

// Connects to the team's database. The server is reached first, before any
// login is asked: one that does not answer is told at once (db::DbError of
// kind NoAnswer, or NotFound, with why in Catalan). Then the connection
// string is tried as it is (as the given user), so that libpq's own ways of
// giving a login (PGUSER, PGPASSWORD, ~/.pgpass) work as for any client;
// when the server wants a password that was not given or refuses it, the
// password of the user tried is asked on the terminal without echo, naming
// that user, up to three times. Throws db::DbError with the server's text
// (never a password); a login still refused at the end, or with no
// terminal to ask on, throws the server's refusal.
std::unique_ptr<db::Database> connectForTool(const ToolLogin &login);

// "No s'ha pogut connectar amb el servidor de l'equip (<where>) com a
// <user>.", what the failure means, then the server's words, tidied.
QString serverFailureText(const ToolLogin &login, const db::DbError &failure);

} // namespace tavex::tools
