#pragma once

#include <QString>

class QWidget;

namespace tavex {

namespace db {
class DbError;
}

// What went wrong, then the engine's own words, as every database error is told.
QString engineErrorText(const QString &what, const QString &engineText);

// A modal error box saying `what` failed, with the engine's text under it.
// The program goes on: whatever the user has on screen stays there.
void showEngineError(QWidget *parent, const QString &title, const QString &what,
                     const db::DbError &error);

} // namespace tavex
