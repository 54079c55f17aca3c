#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace tavex {

// The moment of a case's last save, stored in column DataDesat as local
// ISO 8601 text ("2026-12-13T09:41:05"): it sorts as it reads, and any
// spreadsheet or database tool takes it for a date and time.
QString storedSaveMoment(const QDateTime &moment);

// The stored moment back; none for a case saved before the column existed
// (Null) or for anything that is not such a text.
std::optional<QDateTime> savedMoment(const QVariant &stored);

// The date as a user reads it ("13/12/2026"), or "—" when there is none.
QString savedDateText(const std::optional<QDateTime> &moment);

// A case as the list and the messages name it: team code, hyphen, case
// number ("B07-12").
QString caseLabel(const QString &eap, qint64 referencia);

} // namespace tavex
