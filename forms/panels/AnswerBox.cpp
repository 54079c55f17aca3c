#include "forms/panels/AnswerBox.h"

#include "base/gui/widgets/RefusedKey.h"
#include "base/gui/widgets/TypedText.h"
#include "forms/AnswerEntryRules.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace tavex {

AnswerBox::AnswerBox(int row, QWidget *parent) : QLineEdit(parent), m_row(row) {}

int AnswerBox::caretIndex() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

QString AnswerBox::accepted(const QString &typed) const
{
    QString kept;
    for (QChar c : typed)
        if (answers::acceptsTypedCharacter(m_row, c))
            kept += c;
    return kept;
}

void AnswerBox::keyPressEvent(QKeyEvent *event)
{
    emit keyDown(event->key());
    if (!typesText(event) || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString kept = accepted(event->text());
    if (kept == event->text()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Refused characters are dropped, with the sign of a refused key.
    if (!kept.isEmpty())
        insert(kept);
    event->accept();
    RefusedKey::tell(this, answers::typedCharacterRefusal(m_row));
}

void AnswerBox::inputMethodEvent(QInputMethodEvent *event)
{
    // Characters composed through an input method (dead keys, compose) are
    // typed too.
    const QString kept = accepted(event->commitString());
    if (kept == event->commitString()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
    event->accept();
    RefusedKey::tell(this, answers::typedCharacterRefusal(m_row));
}

void AnswerBox::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

void AnswerBox::focusInEvent(QFocusEvent *event)
{
    // Tabbing into a line would select all of it, and the next digit would
    // then replace every answer: keep the caret where it was instead.
    const int caret = cursorPosition();
    const bool hadSelection = hasSelectedText();
    QLineEdit::focusInEvent(event);
    if (!hadSelection && hasSelectedText()) {
        deselect();
        setCursorPosition(caret);
    }
}

} // namespace tavex
