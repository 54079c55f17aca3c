#pragma once

#include <QColor>
#include <QObject>
#include <QString>

class QWidget;

namespace tavex {

// The sign a box gives when its keystroke filter drops a typed key: a short
// beep, a brief flash of the box for whoever does not hear it, and for a
// screen reader the reason in words, as an Announcement. Every keystroke
// filter of the program gives it through here.
class RefusedKey : public QObject {
    Q_OBJECT
public:
    // Gives the sign on `box`; `why` is spoken ("No s'admet: només xifres").
    static void tell(QWidget *box, const QString &why);

    // Told of every refused key, after the sign.
    static RefusedKey &notifier();

    // How long the box flashes, and in which colour.
    static constexpr int FlashMs = 250;
    static QColor flashColour() { return QColor(255, 160, 160); }

signals:
    void refused(QWidget *box);

private:
    using QObject::QObject;
};

} // namespace tavex
