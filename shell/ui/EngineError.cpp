#include "shell/ui/EngineError.h"

#include "shell/database/DbError.h"
#include "shell/ui/MessageBox.h"

namespace tavex {

QString engineErrorText(const QString &what, const QString &engineText)
{
    return QStringLiteral("%1\n\nMissatge del motor de dades: %2").arg(what, engineText);
}

void showEngineError(QWidget *parent, const QString &title, const QString &what,
                     const db::DbError &error)
{
    MessageBox::critical(parent, title, engineErrorText(what, error.engineText()));
}

} // namespace tavex
