/*
 * Gives every QLineEdit an accessible interface through a factory that is registered once. Each
 * call to installAccessibleLineEdits also installs the focus-spoken-first and unfocused-text-quiet
 * behaviours. AccessibleLineEdit serves all text, counts and boundaries from spoken(), which is
 * the box's text, a read-only box's figure reworded by spokenFigure, stars, or nothing. Selection,
 * caret, geometry and editing act on the QLineEdit itself. Edits become a selection followed by
 * insert().
 */
#include "base/gui/widgets/AccessibleLineEdit.h"

#include "base/gui/widgets/FocusSpokenFirst.h"
#include "base/gui/widgets/TextBoundaries.h"
#include "base/gui/widgets/UnfocusedTextQuiet.h"
#include "base/text/NumberText.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>

#include <algorithm>

namespace tavex {
namespace {

class AccessibleLineEdit : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    // Reports the box with the EditableText role whether or not it is read-only; state() tells
    // which.
    explicit AccessibleLineEdit(QLineEdit *box) : QAccessibleWidget(box, QAccessible::EditableText)
    {
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The value is the spoken text. When that is empty, for an empty box or NoEcho, Qt's own text
    // of that kind is used. A description still empty then falls back to the placeholder, so an
    // empty box with placeholder "Nom" and no description gives "Nom".
    QString text(QAccessible::Text t) const override
    {
        QString answer;
        if (t == QAccessible::Value)
            answer = spoken();
        if (answer.isEmpty())
            answer = QAccessibleWidget::text(t);
        if (answer.isEmpty() && t == QAccessible::Description)
            answer = box()->placeholderText();
        return answer;
    }

    void setText(QAccessible::Text t, const QString &text) override
    {
        // Only the value is routed to the box, and a read-only box ignores it; every other kind of
        // text goes to Qt's handling.
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        if (!box()->isReadOnly())
            box()->setText(text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !box()->isReadOnly();
        s.readOnly = box()->isReadOnly();
        s.selectableText = true;
        // Any echo mode but Normal, NoEcho included, is flagged as a password box.
        s.passwordEdit = box()->echoMode() != QLineEdit::Normal;
        return s;
    }

    // The text and the caret.
    QString text(int startOffset, int endOffset) const override
    {
        const QString shown = spoken();
        const int from = std::clamp(startOffset, 0, int(shown.size()));
        // -1 asks for everything to the end.
        const int to =
            endOffset < 0 ? int(shown.size()) : std::clamp(endOffset, from, int(shown.size()));
        return shown.mid(from, to - from);
    }
    int characterCount() const override { return int(spoken().size()); }
    int cursorPosition() const override { return box()->cursorPosition(); }
    void setCursorPosition(int position) override { box()->setCursorPosition(position); }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                         int *endOffset) const override
    {
        // caretFor maps the -2 offset to the box's cursor position before the boundary lookup.
        return answer(textSpanAt(spoken(), caretFor(offset), boundary), startOffset, endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                             int *endOffset) const override
    {
        return answer(textSpanBefore(spoken(), caretFor(offset), boundary), startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *startOffset,
                            int *endOffset) const override
    {
        return answer(textSpanAfter(spoken(), caretFor(offset), boundary), startOffset, endOffset);
    }

    // A text box has no formatting: the whole text is one run.
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        Q_UNUSED(offset);
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // The selection: a line edit has at most one.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // Only selection 0 exists, and only while text is selected; otherwise the span stays at 0
        // to 0.
        if (selectionIndex != 0 || !box()->hasSelectedText())
            return;
        *startOffset = box()->selectionStart();
        *endOffset = box()->selectionEnd();
    }
    int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override
    {
        // Adding a selection replaces the single one a line edit can hold.
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            box()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0)
            return;
        // On "hola", setSelection(0, 3, 10) clamps to 3 and 4 and selects "a". An end before the
        // start gives a negative length, which QLineEdit selects backwards.
        const int length = int(box()->text().size());
        const int from = std::clamp(startOffset, 0, length);
        const int to = std::clamp(endOffset, 0, length);
        box()->setSelection(from, to - from);
    }

    // Where characters lie on the screen, measured on the text shown.
    QRect characterRect(int offset) const override
    {
        // Measured on displayText, so a password box measures its stars. The span is vertically
        // centred in the contents rectangle, and the place just past the last character is 1 pixel
        // wide so an end-of-text caret still has a box.
        const QString shown = box()->displayText();
        const int at = std::clamp(offset, 0, int(shown.size()));
        const QFontMetrics metrics(box()->font());
        const QRect area = box()->contentsRect();
        const int left = area.left() + metrics.horizontalAdvance(shown.left(at));
        const int width = at < shown.size() ? metrics.horizontalAdvance(shown.at(at)) : 1;
        const QRect local(left, area.top() + (area.height() - metrics.height()) / 2, width,
                          metrics.height());
        return QRect(box()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint local = box()->mapFromGlobal(point);
        // A point outside the box gives -1.
        return box()->rect().contains(local) ? box()->cursorPositionAt(local) : -1;
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        Q_UNUSED(endIndex);
        // Moving the caret to the start makes the box scroll it into view; the end is not used.
        box()->setCursorPosition(startIndex);
    }

    // Editing, as typing would (a validator or mask still applies).
    void deleteText(int startOffset, int endOffset) override
    {
        replaceText(startOffset, endOffset, {});
    }
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString &text) override
    {
        // A read-only box ignores every edit. Otherwise the range is selected and insert()
        // replaces it, so inserting at an equal start and end adds text at that place.
        if (box()->isReadOnly())
            return;
        setSelection(0, startOffset, endOffset);
        box()->insert(text);
    }

private:
    QLineEdit *box() const { return static_cast<QLineEdit *>(widget()); }

    // What may be read out: a password box shows stars, or nothing at all.
    // A box only showing a figure ("-.902") gives it as a Catalan voice
    // reads it right ("-0,902"); what the user types is read as typed.
    QString spoken() const
    {
        // For "abc", Password and PasswordEchoOnEdit give "***", NoEcho gives "", and Normal gives
        // the text.
        switch (box()->echoMode()) {
        case QLineEdit::Normal:
            return box()->isReadOnly() ? spokenFigure(box()->text()) : box()->text();
        case QLineEdit::NoEcho: return {};
        default: return QString(box()->text().size(), u'*');
        }
    }

    // -2 stands for the caret.
    int caretFor(int offset) const { return offset == -2 ? box()->cursorPosition() : offset; }

    QString answer(TextSpan span, int *startOffset, int *endOffset) const
    {
        return textOfSpan(spoken(), span, startOffset, endOffset);
    }
};

// Unlike the combo box factory, this one takes every QLineEdit, named or not.
QAccessibleInterface *lineEditInterface(const QString &className, QObject *object)
{
    if (className != QLatin1String("QLineEdit") || !object || !object->isWidgetType())
        return nullptr;
    return new AccessibleLineEdit(static_cast<QLineEdit *>(object));
}

} // namespace

void installAccessibleLineEdits()
{
    // The static local registers the factory only once; the two installs that follow run on every
    // call.
    static const bool installed = [] {
        QAccessible::installFactory(lineEditInterface);
        return true;
    }();
    Q_UNUSED(installed);
    installFocusSpokenFirst();
    installUnfocusedTextQuiet();
}

} // namespace tavex
