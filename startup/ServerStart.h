#pragma once

#include "base/keys/CaseKey.h"
#include "startup/StartUp.h"

namespace tavex {

class KeyStore;

// Start-up on the team's server (`conninfo`, a libpq connection string):
// one connection, logged in as the member, is both the case database and
// the norms database. A server that does not answer ends the start before
// any login is asked (db::reachServer). The string is tried as it is first, so that libpq's
// own ways of giving a login (PGUSER, PGPASSWORD, ~/.pgpass) need no
// dialog; then a login kept in `keys` (under loginStoreEntry), then
// `askLogin` up to KeyTries times. A login the user asked to remember is
// kept once it has logged in. With no `askLogin` (nobody to type one) a
// login libpq's own ways do not give ends the start. The norms of the team
// database are checked as a file's are: none loaded, or incomplete, ends
// the start. Nothing of the data folder is touched: the dated and closing
// copies are the file's.
Report startUpOnServer(Session &state, const QString &conninfo, const KeyAsker &askLogin,
                       KeyStore *keys = nullptr);

// The entry a login to the server `conninfo` is kept under in a KeyStore.
QString loginStoreEntry(const QString &conninfo);

} // namespace tavex
