#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavex {

// The small dialog that asks for the case database key before the main
// window opens: the key is typed into a box that shows no letters, and
// "D'acord" is offered only once something has been typed.
class KeyDialog : public QDialog {
    Q_OBJECT
public:
    explicit KeyDialog(bool wrongBefore, QWidget *parent = nullptr);
    ~KeyDialog() override;

    QLineEdit *keyBox() const { return m_key; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *errorLabel() const { return m_error; }

    // The key typed; the box is emptied. Call once, after "D'acord".
    QString takeKey();

    // Shows the dialog and waits. `wrongBefore` says "La clau no és
    // correcta." above the box. Nothing when the user cancelled.
    static std::optional<QString> ask(QWidget *parent, bool wrongBefore);

    // What a test sees of one dialog that was asked for.
    struct Shown {
        QString title;
        QString prompt;
        QString error; // empty unless the last key was wrong
    };
    // Test hook: while set, no dialog is shown; the handler gets each one
    // and returns what was typed, or nothing for "Cancel·la".
    using Answerer = std::function<std::optional<QString>(const Shown &)>;
    static void setAnswerer(Answerer answerer);

private:
    QLineEdit *m_key;
    QLabel *m_error;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace tavex
