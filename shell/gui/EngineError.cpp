/*
 * Shows an engine failure as a critical message box whose text joins what was being done with the
 * engine's own message.
 */
#include "shell/gui/EngineError.h"

#include "shell/gui/MessageBox.h"

namespace tavex {

void showEngineError(QWidget *parent, const QString &title, const QString &what,
                     const db::DbError &error)
{
    MessageBox::critical(parent, title, engineErrorText(what, error.engineText()));
}

} // namespace tavex
