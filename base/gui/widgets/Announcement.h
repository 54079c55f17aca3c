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
    // After a command, a screen reader needs a moment to work through the
    // changes it made; what a single key did is said at once.
    enum class Moment { AfterCommand, AtOnce };
    static void say(const QString &text, Moment when = Moment::AfterCommand);

    // Told of every announcement.
    static Announcement &notifier();

signals:
    void said(const QString &text, tavex::Announcement::Moment when);

private:
    using QObject::QObject;
};

} // namespace tavex
