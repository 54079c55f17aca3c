#pragma once

#include "base/keys/CaseKey.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavex {

// The small dialog that asks for the case database key before the main
// window opens: the key is typed into a box that shows no letters, and
// "D'acord" is offered only once something has been typed. Where a key store
// is there, a box below lets the user have the key remembered. On the
// team's server it asks for a login instead: "Usuari" and "Contrasenya".
class KeyDialog : public QDialog {
    Q_OBJECT
public:
    explicit KeyDialog(bool wrongBefore, bool offerRemember = false, QWidget *parent = nullptr,
                       bool askLogin = false, const QString &server = {}, const QString &user = {});
    ~KeyDialog() override;

    QLineEdit *keyBox() const { return m_key; }
    // "Usuari"; null unless a login is asked for.
    QLineEdit *userBox() const { return m_user; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *errorLabel() const { return m_error; }
    // "Recorda la clau en aquest ordinador"; null when not offered.
    QCheckBox *rememberBox() const { return m_remember; }

    // The key typed; the box is emptied. Call once, after "D'acord".
    QString takeKey();

    // Shows the dialog and waits. `wrongBefore` says "La clau no és
    // correcta." above the box; `offerRemember` shows the box to remember
    // the key. Nothing when the user cancelled.
    static std::optional<GivenKey> ask(QWidget *parent, bool wrongBefore, bool offerRemember);
    // The same for a login to the team's server: the user's name and
    // password (GivenKey::user and GivenKey::key). `server` names the
    // server and database above the boxes, so that the user knows where the
    // password goes; `user`, the name typed last time, fills its box again.
    static std::optional<GivenKey> askLogin(QWidget *parent, bool wrongBefore, bool offerRemember,
                                            const QString &server = {}, const QString &user = {});

    // What a test sees of one dialog that was asked for.
    struct Shown {
        QString title;
        QString prompt;
        QString error;      // empty unless the last key was wrong
        QString remember;   // the caption of the box to remember the key; empty when not offered
        QString user;       // the prompt of the user's name; empty unless a login is asked for
        QString server;     // the line naming the server; empty unless a login is asked for
        QString filledUser; // the name already in the user's box
    };
    // Test hook: while set, no dialog is shown; the handler gets each one
    // and returns what was typed and whether the box was ticked, or nothing
    // for "Cancel·la". A tick where no box was shown counts for nothing.
    using Answerer = std::function<std::optional<GivenKey>(const Shown &)>;
    static void setAnswerer(Answerer answerer);

private:
    // Overwrites the key typed, then empties the box.
    void wipeBox();
    static std::optional<GivenKey> askWith(QWidget *parent, bool wrongBefore, bool offerRemember,
                                           bool askLogin, const QString &server = {},
                                           const QString &user = {});

    QLineEdit *m_key;
    QLineEdit *m_user = nullptr;
    QLabel *m_error;
    QCheckBox *m_remember = nullptr;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace tavex
