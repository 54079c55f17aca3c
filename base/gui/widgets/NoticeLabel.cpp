/*
 * A label stays hidden until a single-shot timer shows it. Each announce restarts that timer, so
 * only the last text of a quick series appears. The first notice made installs an accessibility
 * factory that gives every NoticeLabel a notification role named by its text.
 */
#include "base/gui/widgets/NoticeLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace tavex {
namespace {

class AccessibleNotice : public QAccessibleWidget {
public:
    explicit AccessibleNotice(NoticeLabel *notice)
        : QAccessibleWidget(notice, QAccessible::Notification)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // The name is always the current text, so what is spoken matches what is shown.
        if (t == QAccessible::Name)
            return static_cast<QLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *noticeInterface(const QString &className, QObject *object)
{
    Q_UNUSED(className);
    if (auto *notice = qobject_cast<NoticeLabel *>(object))
        return new AccessibleNotice(notice);
    return nullptr;
}

} // namespace

NoticeLabel::NoticeLabel(QWidget *parent) : QLabel(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(noticeInterface);
        return true;
    }();
    Q_UNUSED(installed);
    // Starts hidden, so its first appearance is the one a screen reader speaks.
    hide();
    m_appear.setSingleShot(true);
    connect(&m_appear, &QTimer::timeout, this, &QWidget::show);
}

void NoticeLabel::announce(const QString &text, int afterMs)
{
    // Hidden first, so that a notice following another one appears too.
    hide();
    setText(text);
    // Restarts a running timer, so a notice replaced within the delay never appears.
    m_appear.start(afterMs);
}

void NoticeLabel::withdraw()
{
    // Stopping the timer keeps a pending notice from showing after withdrawal.
    m_appear.stop();
    clear();
    hide();
}

} // namespace tavex
