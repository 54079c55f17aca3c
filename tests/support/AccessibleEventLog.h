#pragma once

// What a screen reader is told, in order: while a log lives, the toolkit's
// accessibility is switched on (offscreen it is off, and nothing is sent)
// and every event the program lets through to the platform's bridge is kept
// here instead.
#include "base/gui/widgets/UnfocusedTextQuiet.h"

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <QAccessible>
#include <QPointer>
#include <QString>
#include <vector>

class AccessibleEventLog {
public:
    struct Entry {
        QAccessible::Event type;
        QPointer<QObject> object;
        int child;
        // What the interface the event names said at the time.
        QString name;
        QString value;
        QAccessible::Role role;
        // The text the event itself carries: inserted, removed, both for an
        // update (removed first), or the new value.
        QString carried;
    };

    AccessibleEventLog()
    {
        current() = this;
        tavex::installUnfocusedTextQuiet();
        tavex::setAccessibleEventSink(&AccessibleEventLog::record);
        if (QPlatformAccessibility *a = platform())
            a->setActive(true);
    }
    ~AccessibleEventLog()
    {
        if (QPlatformAccessibility *a = platform())
            a->setActive(false);
        tavex::setAccessibleEventSink(nullptr);
        current() = nullptr;
    }
    AccessibleEventLog(const AccessibleEventLog &) = delete;
    AccessibleEventLog &operator=(const AccessibleEventLog &) = delete;

    static bool available() { return platform() != nullptr; }

    std::vector<Entry> entries;
    void clear() { entries.clear(); }

    // The entries of one type, in order.
    std::vector<Entry> of(QAccessible::Event type) const
    {
        std::vector<Entry> found;
        for (const Entry &e : entries)
            if (e.type == type)
                found.push_back(e);
        return found;
    }

private:
    static QPlatformAccessibility *platform()
    {
        QPlatformIntegration *integration = QGuiApplicationPrivate::platformIntegration();
        return integration ? integration->accessibility() : nullptr;
    }
    static AccessibleEventLog *&current()
    {
        static AccessibleEventLog *log = nullptr;
        return log;
    }
    static QString carriedBy(QAccessibleEvent *event)
    {
        switch (event->type()) {
        case QAccessible::TextInserted:
            return static_cast<QAccessibleTextInsertEvent *>(event)->textInserted();
        case QAccessible::TextRemoved:
            return static_cast<QAccessibleTextRemoveEvent *>(event)->textRemoved();
        case QAccessible::TextUpdated: {
            const auto *update = static_cast<QAccessibleTextUpdateEvent *>(event);
            return update->textRemoved() + update->textInserted();
        }
        case QAccessible::ValueChanged:
            return static_cast<QAccessibleValueChangeEvent *>(event)->value().toString();
        default: return {};
        }
    }
    static void record(QAccessibleEvent *event)
    {
        AccessibleEventLog *log = current();
        if (!log)
            return;
        Entry entry{event->type(),       event->object(), event->child(), {}, {},
                    QAccessible::NoRole, carriedBy(event)};
        if (QAccessibleInterface *node = event->accessibleInterface()) {
            entry.name = node->text(QAccessible::Name);
            entry.value = node->text(QAccessible::Value);
            entry.role = node->role();
        }
        log->entries.push_back(entry);
    }
};
