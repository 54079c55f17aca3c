/*
 * Shows a failed database action as a modal critical box, with the engine's text under the
 * caller's words.
 */
#include "shell/ui/EngineError.h"

#include "shell/ui/MessageBox.h"

namespace tavex {

void showEngineError(QWidget *parent, const QString &title, const QString &what,
                     const db::DbError &error)
{
    MessageBox::critical(parent, title, engineErrorText(what, error));
}

} // namespace tavex
