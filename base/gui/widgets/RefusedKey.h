#pragma once

#include <QColor>
#include <QObject>

class QWidget;

namespace tavex {

// The sign a box gives when its keystroke filter drops a typed key: a short
// beep and, for whoever does not hear it, a brief flash of the box. Every
// keystroke filter of the program gives it through here.
class RefusedKey : public QObject {
    Q_OBJECT
public:
    // Gives the sign on `box`.
    static void tell(QWidget *box);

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
