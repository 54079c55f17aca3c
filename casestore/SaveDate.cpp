/*
 * Converts a case's save moment to and from its stored text, shows it as a date, and names a case
 * by team code and number. savedMoment accepts only a string value that parses with the same
 * format storedSaveMoment writes.
 */
#include "casestore/SaveDate.h"

#include "base/text/NumberText.h"

namespace tavex {
namespace {

const QString &storedFormat()
{
    static const QString format = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
    return format;
}

} // namespace

QString storedSaveMoment(const QDateTime &moment)
{
    // QDateTime's own formatting: the same digits under any locale.
    return moment.toString(storedFormat());
}

std::optional<QDateTime> savedMoment(const QVariant &stored)
{
    if (stored.isNull() || stored.typeId() != QMetaType::QString)
        return std::nullopt;
    const QDateTime moment = QDateTime::fromString(stored.toString(), storedFormat());
    // A string in any other shape parses to an invalid QDateTime, which becomes no moment.
    return moment.isValid() ? std::optional<QDateTime>(moment) : std::nullopt;
}

QString savedDateText(const std::optional<QDateTime> &moment)
{
    return moment ? moment->date().toString(QStringLiteral("dd/MM/yyyy")) : missingFigure();
}

QString caseLabel(const QString &eap, qint64 referencia)
{
    return QStringLiteral("%1-%2").arg(eap).arg(referencia);
}

} // namespace tavex
