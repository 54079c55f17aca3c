/*
 * Builds and runs the dialog that asks for the case key or a server login. Each caption is a
 * function-local static shared by the real dialog and the test path, so a test sees exactly the
 * text a user would. askWith either gives the test answerer a Shown built from those captions or
 * runs the dialog modally. It then reads the tick and the trimmed user name and takes the key
 * last. Taking the key overwrites the text in the box's own buffer before the box is emptied, and
 * the destructor does the same for a key that was never taken.
 */
#include "base/gui/KeyDialog.h"

#include "base/gui/widgets/AccessibleLineEdit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tavex {
namespace {

// One handler for the whole program, made on first use. An empty std::function means no hook, and
// real dialogs are shown.
KeyDialog::Answerer &answerer()
{
    static KeyDialog::Answerer handler;
    return handler;
}

const QString &titleText()
{
    static const QString text = QStringLiteral("TAVEX Anàlisi");
    return text;
}

const QString &promptText()
{
    static const QString text = QStringLiteral("Clau de la base de dades de casos:");
    return text;
}

const QString &wrongText()
{
    static const QString text = QStringLiteral("La clau no és correcta.");
    return text;
}

const QString &rememberText()
{
    static const QString text = QStringLiteral("Recorda la clau en aquest ordinador");
    return text;
}

const QString &userPromptText()
{
    static const QString text = QStringLiteral("Usuari:");
    return text;
}

const QString &passwordPromptText()
{
    static const QString text = QStringLiteral("Contrasenya:");
    return text;
}

QString serverLineText(const QString &server)
{
    return QStringLiteral("Base de dades de l'equip: %1").arg(server);
}

const QString &wrongLoginText()
{
    static const QString text = QStringLiteral("L'usuari o la contrasenya no són correctes.");
    return text;
}

const QString &rememberLoginText()
{
    static const QString text =
        QStringLiteral("Recorda l'usuari i la contrasenya en aquest ordinador");
    return text;
}

} // namespace

KeyDialog::KeyDialog(bool wrongBefore, bool offerRemember, QWidget *parent, bool askLogin,
                     const QString &server, const QString &user)
    : QDialog(parent)
{
    // In login mode the key box is the password box, and its prompt, accessible name and the Shown
    // prompt all switch together.
    const QString &prompted = askLogin ? passwordPromptText() : promptText();
    // May come before any panel: its box needs our text interface too.
    installAccessibleLineEdits();
    setWindowTitle(titleText());
    setModal(true);

    // The label is always made and added to the layout but is hidden unless the last try was
    // wrong. Its text is chosen to match the mode: login or key.
    m_error =
        new QLabel(wrongBefore ? (askLogin ? wrongLoginText() : wrongText()) : QString(), this);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setVisible(wrongBefore);

    QLabel *userPrompt = nullptr;
    if (askLogin) {
        userPrompt = new QLabel(userPromptText(), this);
        userPrompt->setTextFormat(Qt::PlainText);
        m_user = new QLineEdit(this);
        m_user->setAccessibleName(userPromptText());
        // The user name gets no predictive text or capitals, but unlike the key it stays visible
        // and can be copied.
        m_user->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
        userPrompt->setBuddy(m_user);
    }
    auto *prompt = new QLabel(prompted, this);
    prompt->setTextFormat(Qt::PlainText);
    m_key = new QLineEdit(this);
    m_key->setEchoMode(QLineEdit::Password);
    // No suggestions, no drag out, no copying: the key goes nowhere else.
    m_key->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                               | Qt::ImhNoAutoUppercase);
    m_key->setContextMenuPolicy(Qt::NoContextMenu);
    m_key->setDragEnabled(false);
    m_key->setAccessibleName(prompted);
    prompt->setBuddy(m_key);
    if (offerRemember) {
        const QString &caption = askLogin ? rememberLoginText() : rememberText();
        m_remember = new QCheckBox(caption, this);
        m_remember->setAccessibleName(caption);
    }

    auto *buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("D'acord"), QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(QStringLiteral("Cancel·la"), QDialogButtonBox::RejectRole);
    m_ok->setDefault(true);
    // Starts disabled because both boxes start empty. The lambda below enables it.
    m_ok->setEnabled(false);
    // Offered once every box asked for holds something.
    const auto filled = [this] {
        // Only emptiness is checked, so a user name of spaces enables the button. askWith then
        // trims it, for example "  " becomes "".
        m_ok->setEnabled(!m_key->text().isEmpty() && (!m_user || !m_user->text().isEmpty()));
    };
    connect(m_key, &QLineEdit::textChanged, this, filled);
    if (m_user)
        connect(m_user, &QLineEdit::textChanged, this, filled);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    // The server line appears only for a login with a server named. The minimum width is 48
    // average characters of the dialog's font.
    if (askLogin && !server.isEmpty()) {
        auto *where = new QLabel(serverLineText(server), this);
        where->setTextFormat(Qt::PlainText);
        where->setWordWrap(true);
        layout->addWidget(where);
        // Wide enough for a server's usual name on one line.
        setMinimumWidth(fontMetrics().averageCharWidth() * 48);
    }
    layout->addWidget(m_error);
    if (m_user) {
        layout->addWidget(userPrompt);
        layout->addWidget(m_user);
    }
    layout->addWidget(prompt);
    layout->addWidget(m_key);
    if (m_remember)
        layout->addWidget(m_remember);
    layout->addWidget(buttons);
    // The user name is filled after the textChanged connections exist, so a remembered name
    // already counts toward enabling the button.
    if (m_user)
        m_user->setText(user);
    // The first box still to fill has the focus.
    if (m_user && user.isEmpty())
        m_user->setFocus();
    else
        m_key->setFocus();
}

KeyDialog::~KeyDialog()
{
    // Clears the key even when the dialog is cancelled or takeKey was never called.
    wipeBox();
}

QString KeyDialog::takeKey()
{
    const QString typed = m_key->text();
    // This constructor copies the characters into a fresh buffer, so wiping the box's buffer next
    // does not touch the copy returned. A second call gets an empty string.
    QString key(typed.constData(), typed.size()); // a buffer of the caller's own
    wipeBox();
    return key;
}

void KeyDialog::wipeBox()
{
    // The box's text shares the box's own buffer: overwrite it where it lies
    // before the box lets go of it. A static text is nobody's key.
    QString typed = m_key->text();
    // text() returns a share of the box's own buffer, so writing through it blanks the key the box
    // holds. Static text cannot be written to, and isMutable rules it out.
    if (!typed.isEmpty() && typed.data_ptr().isMutable()) {
        auto *chars = const_cast<QChar *>(typed.constData());
        std::fill(chars, chars + typed.size(), QChar(u'\0'));
    }
    // Our share is dropped before setText, so that the box can release the now-blanked buffer.
    typed = QString();
    m_key->setText(QString());
}

std::optional<GivenKey> KeyDialog::ask(QWidget *parent, bool wrongBefore, bool offerRemember)
{
    return askWith(parent, wrongBefore, offerRemember, false);
}

std::optional<GivenKey> KeyDialog::askLogin(QWidget *parent, bool wrongBefore, bool offerRemember,
                                            const QString &server, const QString &user)
{
    return askWith(parent, wrongBefore, offerRemember, true, server, user);
}

std::optional<GivenKey> KeyDialog::askWith(QWidget *parent, bool wrongBefore, bool offerRemember,
                                           bool askLogin, const QString &server,
                                           const QString &user)
{
    // With a hook set, no dialog exists. Each optional text in Shown is left empty when its part
    // would not be shown, so a test can check exactly what a user would see.
    if (answerer()) {
        const QString &wrong = askLogin ? wrongLoginText() : wrongText();
        const QString &remember = askLogin ? rememberLoginText() : rememberText();
        std::optional<GivenKey> given =
            answerer()(Shown{titleText(), askLogin ? passwordPromptText() : promptText(),
                             wrongBefore ? wrong : QString(), offerRemember ? remember : QString(),
                             askLogin ? userPromptText() : QString(),
                             askLogin && !server.isEmpty() ? serverLineText(server) : QString(),
                             askLogin ? user : QString()});
        if (given)
            given->remember = given->remember && offerRemember;
        return given;
    }
    KeyDialog dialog(wrongBefore, offerRemember, parent, askLogin, server, user);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // rememberBox is null when the box was not offered, which reads as not ticked.
    const bool remember = dialog.rememberBox() && dialog.rememberBox()->isChecked();
    const QString typedUser = dialog.userBox() ? dialog.userBox()->text().trimmed() : QString();
    // The tick and user name are read before takeKey. The dialog is destroyed on return, and its
    // destructor wipes the key box once more.
    return GivenKey{dialog.takeKey(), remember, typedUser};
}

void KeyDialog::setAnswerer(Answerer handler)
{
    // Passing an empty function turns the hook off, and real dialogs are shown again.
    answerer() = std::move(handler);
}

} // namespace tavex
