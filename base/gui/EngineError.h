#pragma once

#include "base/database/DbError.h"

#include <QString>

class QWidget;

namespace tavex {

// A modal error box saying `what` failed, with the engine's text under it.
// The program goes on: whatever the user has on screen stays there.
void showEngineError(QWidget *parent, const QString &title, const QString &what,
                     const db::DbError &error);

} // namespace tavex
