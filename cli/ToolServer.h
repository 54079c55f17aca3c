#pragma once

#include "base/database/ServerSetting.h"

#include <QString>
#include <memory>

namespace tavex::db {
class Database;
}

// How the command-line tools reach the team's database on a server.
namespace tavex::tools {

// The setting every tool follows (TAVEX_SERVIDOR, else servidor.conf in the
// configuration folder). False with a Catalan message in `error` when it
// cannot be used.
bool readToolServerSetting(ServerSetting *setting, QString *error);

// Connects to the team's database named by `setting`. The connection string
// is tried as it is first, so that libpq's own ways of giving a login
// (PGUSER, PGPASSWORD, ~/.pgpass) work as for any client; when the server
// wants a password that was not given or refuses it, the password is asked
// on the terminal without echo, up to three times. Throws db::DbError with
// the server's text (never a password); a login still refused at the end,
// or with no terminal to ask on, throws the server's refusal.
std::unique_ptr<db::Database> connectForTool(const ServerSetting &setting);

// "No s'ha pogut connectar amb el servidor de l'equip (<where>): <text>",
// the server's words after ours.
QString serverFailureText(const ServerSetting &setting, const QString &engineText);

} // namespace tavex::tools
