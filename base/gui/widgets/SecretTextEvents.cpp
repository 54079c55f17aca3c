/*
 * Picks out text and value events of line edits in any echo mode but Normal. It rebuilds them with
 * one star per character, keeping each change position, so a caller can send the copy instead. A
 * NoEcho box gets no copy.
 */
#include "base/gui/widgets/SecretTextEvents.h"

#include <QLineEdit>

namespace tavex {
namespace {

const QLineEdit *secretBox(const QAccessibleEvent *event)
{
    // Password, NoEcho and PasswordEchoOnEdit all count here; only Normal is left out.
    const auto *box = qobject_cast<const QLineEdit *>(event->object());
    return box && box->echoMode() != QLineEdit::Normal ? box : nullptr;
}

// What the box's own accessible text gives in place of `text`.
QString masked(const QString &text)
{
    // One star per UTF-16 unit of the text: "ab1" becomes "***".
    return QString(text.size(), u'*');
}

} // namespace

bool tellsSecretText(const QAccessibleEvent *event)
{
    switch (event->type()) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    // Other event types, and these types from boxes in Normal echo, are not reported as secret.
    case QAccessible::ValueChanged: return secretBox(event) != nullptr;
    default: return false;
    }
}

std::unique_ptr<QAccessibleEvent> withSecretMasked(const QAccessibleEvent *event)
{
    const QLineEdit *box = secretBox(event);
    // A box that is not secret, or that shows nothing, yields null.
    if (!box || box->echoMode() == QLineEdit::NoEcho)
        return nullptr;
    QObject *object = event->object();
    // The toolkit makes each of these types only as its own event class.
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto *e = static_cast<const QAccessibleTextInsertEvent *>(event);
        // The position stays; only the inserted characters are starred.
        return std::make_unique<QAccessibleTextInsertEvent>(object, e->changePosition(),
                                                            masked(e->textInserted()));
    }
    case QAccessible::TextRemoved: {
        const auto *e = static_cast<const QAccessibleTextRemoveEvent *>(event);
        return std::make_unique<QAccessibleTextRemoveEvent>(object, e->changePosition(),
                                                            masked(e->textRemoved()));
    }
    case QAccessible::TextUpdated: {
        const auto *e = static_cast<const QAccessibleTextUpdateEvent *>(event);
        // Removed and inserted texts are starred separately, each to its own length.
        return std::make_unique<QAccessibleTextUpdateEvent>(
            object, e->changePosition(), masked(e->textRemoved()), masked(e->textInserted()));
    }
    case QAccessible::ValueChanged: {
        const auto *e = static_cast<const QAccessibleValueChangeEvent *>(event);
        // The value is read as a string and starred, so "1234" goes out as "****".
        return std::make_unique<QAccessibleValueChangeEvent>(object, masked(e->value().toString()));
    }
    // Not reached for any event that tellsSecretText accepts.
    default: return nullptr;
    }
}

} // namespace tavex
