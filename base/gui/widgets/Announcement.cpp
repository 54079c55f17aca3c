/*
 * Every announcement is emitted as the said signal of one notifier, made on first use as a child
 * of the application.
 */
#include "base/gui/widgets/Announcement.h"

#include <QCoreApplication>
#include <QPointer>

namespace tavex {

void Announcement::say(const QString &text, Moment when)
{
    emit notifier().said(text, when);
}

Announcement &Announcement::notifier()
{
    static QPointer<Announcement> instance;
    if (!instance)
        instance = new Announcement(qApp);
    return *instance;
}

} // namespace tavex
