/*
 * Each box goes through the first of three routes that applies. The first is a single answer set
 * by setNextAnswer, which the next box of any kind uses up. The second is the test answerer, which
 * gets a Shown. The third is a real QMessageBox. ask serves every modal kind and maps the clicked
 * button back to Ok, Yes, No or Cancel. notice shows a non-modal box that deletes itself and
 * returns at once.
 */
#include "base/gui/MessageBox.h"

#include <QMessageBox>
#include <QPushButton>
#include <optional>

namespace tavex {
namespace {

MessageBox::Answerer &answerer()
{
    static MessageBox::Answerer handler;
    return handler;
}

std::optional<MessageBox::Button> &nextAnswer()
{
    // Holds at most one answer. Setting it twice before a box appears keeps only the second.
    static std::optional<MessageBox::Button> answer;
    return answer;
}

QMessageBox::Icon toQt(MessageBox::Icon icon)
{
    switch (icon) {
    case MessageBox::Information: return QMessageBox::Information;
    case MessageBox::Warning: return QMessageBox::Warning;
    case MessageBox::Critical: return QMessageBox::Critical;
    case MessageBox::Question: return QMessageBox::Question;
    }
    // Reached only for a value outside the enum, since the switch returns for each named icon.
    return QMessageBox::NoIcon;
}

} // namespace

void MessageBox::setAnswerer(Answerer handler)
{
    answerer() = std::move(handler);
}

void MessageBox::setNextAnswer(Button button)
{
    nextAnswer() = button;
}

void MessageBox::information(QWidget *parent, const QString &title, const QString &text)
{
    ask(parent, Information, title, text, false, Ok);
}

void MessageBox::warning(QWidget *parent, const QString &title, const QString &text)
{
    ask(parent, Warning, title, text, false, Ok);
}

void MessageBox::critical(QWidget *parent, const QString &title, const QString &text)
{
    ask(parent, Critical, title, text, false, Ok);
}

void MessageBox::notice(QWidget *parent, const QString &title, const QString &text)
{
    // A pending answer is used up by a notice too, even though nothing reads it.
    if (nextAnswer()) {
        nextAnswer().reset();
        return;
    }
    if (answerer()) {
        // Passes false in the Shown slot where ask always passes true, so a handler can tell a
        // notice from a modal box. Its answer is ignored.
        answerer()(Shown{Information, title, text, false, {}});
        return;
    }
    auto *box =
        new QMessageBox(QMessageBox::Information, title, text, QMessageBox::NoButton, parent);
    box->setTextFormat(Qt::PlainText);
    box->setAccessibleName(title);
    box->addButton(QStringLiteral("D'acord"), QMessageBox::AcceptRole);
    box->setWindowModality(Qt::NonModal);
    // Freed when closed. Without this, each notice would stay in memory until its parent goes.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

MessageBox::Button MessageBox::question(QWidget *parent, const QString &title, const QString &text,
                                        Button defaultButton)
{
    return ask(parent, Question, title, text, true, defaultButton);
}

bool MessageBox::askedYes(const QString &title, const QString &text)
{
    // Without a parent the box is centred on no window. Any answer but Yes, including a test
    // handler's Cancel, counts as no.
    return question(nullptr, title, text) == Yes;
}

MessageBox::Button MessageBox::choose(QWidget *parent, const QString &title, const QString &text,
                                      const QString &first, const QString &second)
{
    // The first choice reports Yes and the second reports No. Cancel is both the default and the
    // escape button, so Enter alone picks neither choice.
    return ask(parent, Question, title, text, true, Cancel, {first, second});
}

MessageBox::Button MessageBox::ask(QWidget *parent, Icon icon, const QString &title,
                                   const QString &text, bool yesNo, Button defaultButton,
                                   const QStringList &choices)
{
    if (nextAnswer()) {
        const Button answer = *nextAnswer();
        nextAnswer().reset();
        return answer;
    }
    if (answerer())
        return answerer()(Shown{icon, title, text, true, choices});

    QMessageBox box(toQt(icon), title, text, QMessageBox::NoButton, parent);
    // Names and paths are shown as typed: a "<b>" in a name is two letters
    // and a sign, never markup, and line breaks stay line breaks.
    box.setTextFormat(Qt::PlainText);
    // A screen reader says the title, then the text from the box's label:
    // the text as the box's description too would be said twice.
    box.setAccessibleName(title);
    if (!yesNo) {
        box.addButton(QStringLiteral("D'acord"), QMessageBox::AcceptRole);
        box.exec();
        // Ok however the box was closed, with the button or by Escape.
        return Ok;
    }
    if (!choices.isEmpty()) {
        // value gives an empty string past the end, so a list with one choice shows a second
        // button with no caption.
        QPushButton *first = box.addButton(choices.value(0), QMessageBox::YesRole);
        QPushButton *second = box.addButton(choices.value(1), QMessageBox::NoRole);
        QPushButton *cancel = box.addButton(QStringLiteral("Cancel·la"), QMessageBox::RejectRole);
        box.setDefaultButton(cancel);
        box.setEscapeButton(cancel);
        box.exec();
        // Any way of closing other than the two choices, Escape included, reports Cancel.
        return box.clickedButton() == first ? Yes : box.clickedButton() == second ? No : Cancel;
    }
    QPushButton *yes = box.addButton(QStringLiteral("Sí"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
    // Only a requested Yes makes Yes the default. Any other default, Ok or Cancel included, falls
    // to No.
    box.setDefaultButton(defaultButton == Yes ? yes : no);
    box.setEscapeButton(no);
    box.exec();
    // No is the escape button, so closing the box without choosing reports No.
    return box.clickedButton() == yes ? Yes : No;
}

} // namespace tavex
