#pragma once

#include <QObject>
#include <QString>

namespace tavex {

// What the eye sees happen in a control without a word (a refused key's
// flash, a line turning red, the fields a search fills) put into words for
// a screen reader. The main window speaks each one as a notice; without a
// main window nothing is said.
class Announcement : public QObject {
    Q_OBJECT
public:
    static void say(const QString &text);

    // Told of every announcement.
    static Announcement &notifier();

signals:
    void said(const QString &text);

private:
    using QObject::QObject;
};

} // namespace tavex
