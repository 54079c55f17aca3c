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

} // namespace

KeyDialog::KeyDialog(bool wrongBefore, bool offerRemember, QWidget *parent) : QDialog(parent)
{
    // May come before any panel: its box needs our text interface too.
    installAccessibleLineEdits();
    setWindowTitle(titleText());
    setModal(true);

    m_error = new QLabel(wrongBefore ? wrongText() : QString(), this);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setVisible(wrongBefore);

    auto *prompt = new QLabel(promptText(), this);
    prompt->setTextFormat(Qt::PlainText);
    m_key = new QLineEdit(this);
    m_key->setEchoMode(QLineEdit::Password);
    // No suggestions, no drag out, no copying: the key goes nowhere else.
    m_key->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                               | Qt::ImhNoAutoUppercase);
    m_key->setContextMenuPolicy(Qt::NoContextMenu);
    m_key->setDragEnabled(false);
    m_key->setAccessibleName(promptText());
    prompt->setBuddy(m_key);
    if (offerRemember) {
        m_remember = new QCheckBox(rememberText(), this);
        m_remember->setAccessibleName(rememberText());
    }

    auto *buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("D'acord"), QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(QStringLiteral("Cancel·la"), QDialogButtonBox::RejectRole);
    m_ok->setDefault(true);
    m_ok->setEnabled(false);
    connect(m_key, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_ok->setEnabled(!text.isEmpty()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_error);
    layout->addWidget(prompt);
    layout->addWidget(m_key);
    if (m_remember)
        layout->addWidget(m_remember);
    layout->addWidget(buttons);
    m_key->setFocus();
}

KeyDialog::~KeyDialog()
{
    wipeBox();
}

QString KeyDialog::takeKey()
{
    const QString typed = m_key->text();
    QString key(typed.constData(), typed.size()); // a buffer of the caller's own
    wipeBox();
    return key;
}

void KeyDialog::wipeBox()
{
    // The box's text shares the box's own buffer: overwrite it where it lies
    // before the box lets go of it. A static text is nobody's key.
    QString typed = m_key->text();
    if (!typed.isEmpty() && typed.data_ptr().isMutable()) {
        auto *chars = const_cast<QChar *>(typed.constData());
        std::fill(chars, chars + typed.size(), QChar(u'\0'));
    }
    typed = QString();
    m_key->setText(QString());
}

std::optional<GivenKey> KeyDialog::ask(QWidget *parent, bool wrongBefore, bool offerRemember)
{
    if (answerer()) {
        std::optional<GivenKey> given =
            answerer()(Shown{titleText(), promptText(), wrongBefore ? wrongText() : QString(),
                             offerRemember ? rememberText() : QString()});
        if (given)
            given->remember = given->remember && offerRemember;
        return given;
    }
    KeyDialog dialog(wrongBefore, offerRemember, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const bool remember = dialog.rememberBox() && dialog.rememberBox()->isChecked();
    return GivenKey{dialog.takeKey(), remember};
}

void KeyDialog::setAnswerer(Answerer handler)
{
    answerer() = std::move(handler);
}

} // namespace tavex
