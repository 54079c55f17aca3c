/*
 * Joins `what` with the engine's text and shows it as a critical MessageBox, so a test hook set on
 * MessageBox sees it too.
 */
#include "base/gui/EngineError.h"

#include "base/gui/MessageBox.h"

namespace tavex {

void showEngineError(QWidget *parent, const QString &title, const QString &what,
                     const db::DbError &error)
{
    MessageBox::critical(parent, title, engineErrorText(what, error));
}

} // namespace tavex
