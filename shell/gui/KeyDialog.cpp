/*
 * Builds and runs the modal key prompt. ask either shows the dialog and returns the typed key, or,
 * while a test handler is installed, passes it the texts the dialog would show and returns its
 * answer instead. The OK button follows the box's contents, and the key is cleared from the box as
 * soon as it is taken or the dialog goes.
 */
#include "shell/gui/KeyDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavex {
namespace {

KeyDialog::Answerer &answerer()
{
    // A function-local static exists on first use, whenever setAnswerer or ask runs first.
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

} // namespace

KeyDialog::KeyDialog(bool wrongBefore, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(titleText());
    setModal(true);

    // The error line is empty and hidden unless the previous key was refused.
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

    auto *buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("D'acord"), QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(QStringLiteral("Cancel·la"), QDialogButtonBox::RejectRole);
    m_ok->setDefault(true);
    // OK starts disabled and is enabled only while the box holds text, so an empty key cannot be
    // accepted.
    m_ok->setEnabled(false);
    connect(m_key, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_ok->setEnabled(!text.isEmpty()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_error);
    layout->addWidget(prompt);
    layout->addWidget(m_key);
    layout->addWidget(buttons);
    m_key->setFocus();
}

KeyDialog::~KeyDialog()
{
    // The key does not stay in the widget after the dialog ends.
    m_key->clear();
}

QString KeyDialog::takeKey()
{
    QString key = m_key->text();
    // A second call returns an empty text.
    m_key->clear();
    return key;
}

std::optional<QString> KeyDialog::ask(QWidget *parent, bool wrongBefore)
{
    if (answerer())
        return answerer()(Shown{titleText(), promptText(), wrongBefore ? wrongText() : QString()});
    KeyDialog dialog(wrongBefore, parent);
    // Cancel·la or closing the window gives no key.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.takeKey();
}

void KeyDialog::setAnswerer(Answerer handler)
{
    // Passing an empty handler turns the hook off, and ask shows the real dialog again.
    answerer() = std::move(handler);
}

} // namespace tavex
