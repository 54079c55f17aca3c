#pragma once

#include "base/datafolder/Session.h"
#include "base/keys/CaseKey.h"

#include <QString>

#include <functional>

namespace tavex {

// What start-up or shutdown has to tell the user before the program ends,
// or, for a start that goes on, what the user is to know first.
struct Report {
    QString title;
    QString text;
    QString noticeTitle;
    QString notice;         // a start that goes on: what it restored
    bool cancelled = false; // the user chose to end the program: nothing to tell
    bool ok() const { return text.isEmpty() && !cancelled; }
};

// Asks the user `question` under `title`; true when the answer is yes.
using YesNoQuestion = std::function<bool(const QString &title, const QString &question)>;

// Start-up up to the windows: refuses a data folder that another running
// instance holds (changing no file), restores a missing data file from its
// newest sound copy, opens both databases, checks each as it lies on disk
// before anything is written to it, and opens the shared recordsets into
// `state`. Only then are the application-folder copies dropped. A failure
// leaves every database closed and both folders as they were, and says why,
// with the engine's text.
// When the case database does not open with `caseKey`, `askKey` (when
// given) is asked for the key (see openWithKey); giving up or a last wrong
// key also fails the start, leaving the files as they were. `defaultKey`
// tells whether the case database opened with the public default key.
// `keys`, when given, is where the key may be remembered between starts,
// under the entry of the case database. A data folder still holding Access
// files is converted only when `askToConvert` says yes; with none (nobody to
// ask) the start ends, changing nothing.
Report startUp(Session &state, const QString &caseKey, const KeyAsker &askKey = {},
               bool *defaultKey = nullptr, KeyStore *keys = nullptr,
               const YesNoQuestion &askToConvert = {});

// Shutdown: closes both databases; on the file back end it then checks each file on disk against what the
// session knew of it, then copies each sound file into the application folder and keeps a dated copy of the
// case database. A damaged file is not copied and is reported, with where the
// last good copy lies; a copy that fails is reported with the system's text.
Report shutDown(Session &state);

} // namespace tavex
