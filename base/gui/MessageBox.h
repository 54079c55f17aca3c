#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace tavex {

// Every message box of the program goes through here, so that tests can
// answer it instead of a person and read what it said. Texts are shown as
// plain text, never as markup.
class MessageBox {
public:
    enum Button { Ok, Yes, No, Cancel };
    enum Icon { Information, Warning, Critical, Question };

    // A modal box with one button, "D'acord".
    static void information(QWidget *parent, const QString &title, const QString &text);
    static void warning(QWidget *parent, const QString &title, const QString &text);
    static void critical(QWidget *parent, const QString &title, const QString &text);
    // A box that does not wait: it stays beside `parent` until its "D'acord"
    // closes it, and the program goes on meanwhile.
    static void notice(QWidget *parent, const QString &title, const QString &text);
    // A modal box with the buttons "Sí" and "No"; `defaultButton` has the focus.
    static Button question(QWidget *parent, const QString &title, const QString &text,
                           Button defaultButton = No);
    // question() for code below the widgets that takes its questions as a
    // callback: true when the answer is "Sí".
    static bool askedYes(const QString &title, const QString &text);
    // A modal question whose answers are two courses of action in their own
    // words, `first` (Yes) and `second` (No), and "Cancel·la" (Cancel),
    // which Escape presses and which has the focus: a hasty Return does nothing.
    static Button choose(QWidget *parent, const QString &title, const QString &text,
                         const QString &first, const QString &second);

    // What a test sees of one box that was asked for.
    struct Shown {
        Icon icon;
        QString title;
        QString text;
        bool waits = true;   // false for a notice(), which holds nothing up
        QStringList choices; // the two courses offered by choose(), else empty
    };
    // Test hook: while set, no box is shown; the handler gets each box and
    // returns the button pressed.
    using Answerer = std::function<Button(const Shown &)>;
    static void setAnswerer(Answerer answerer);
    // Test hook: answer the next box (only) with `button`, without showing it.
    static void setNextAnswer(Button button);

private:
    static Button ask(QWidget *parent, Icon icon, const QString &title, const QString &text,
                      bool yesNo, Button defaultButton, const QStringList &choices = {});
};

} // namespace tavex
