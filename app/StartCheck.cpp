/*
 * Drives the unattended start check. While the object lives, it replaces the message-box and
 * key-dialog answerers so nothing waits for a person, counting each box that would have waited and
 * each key request. A timer then polls the main window until its first layout pass has run, writes
 * the visible command captions and both folders to standard output, and closes the window. The
 * exit status becomes 1 whenever a box waited, a key was asked for or the start state was never
 * reached; otherwise it is the event loop's.
 */
#include "app/StartCheck.h"

#include "app/Aplicacio.h"
#include "app/Principal.h"
#include "base/gui/KeyDialog.h"
#include "base/gui/MessageBox.h"
#include "base/gui/widgets/CommandButton.h"
#include "base/text/ConsoleText.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace tavex {
namespace {

void say(std::FILE *stream, const QString &text)
{
    writeConsoleLine(stream, text);
    // Flushed so each line is out before any exit that follows it.
    std::fflush(stream);
}

QString visibleCommands(const Principal &window)
{
    QStringList captions;
    // Captions follow command index order, joined by " | "; hidden commands are left out.
    for (int c = 0; c < Principal::CommandCount; ++c)
        if (window.command(c)->isVisible())
            captions << window.command(c)->text();
    return captions.join(QStringLiteral(" | "));
}

} // namespace

StartCheck::StartCheck()
{
    MessageBox::setAnswerer([this](const MessageBox::Shown &box) {
        // A notice is told but fails nothing: the program went on past it.
        if (box.waits)
            ++m_boxes;
        say(stderr, QStringLiteral("%1 «%2»: %3")
                        .arg(box.waits ? QStringLiteral("Missatge") : QStringLiteral("Avís"),
                             box.title, box.text));
        // Questions get No and every other box Ok, so each returns at once.
        return box.icon == MessageBox::Question ? MessageBox::No : MessageBox::Ok;
    });
    // Nobody can type the key here: the start ends as after "Cancel·la".
    KeyDialog::setAnswerer([this](const KeyDialog::Shown &dialog) {
        // A key request always counts against the check, even though the start then ends as
        // cancelled.
        ++m_boxes;
        say(stderr, QStringLiteral("Es demana «%1» i no es pot donar aquí: doneu-la a "
                                   "TAVEX_DB_PASSWORD.")
                        .arg(dialog.prompt));
        return std::optional<GivenKey>();
    });
}

StartCheck::~StartCheck()
{
    // Empty answerers are installed so the lambdas, which capture this, are no longer called once
    // the object is gone.
    MessageBox::setAnswerer({});
    KeyDialog::setAnswerer({});
}

void StartCheck::closeAtStartState(Aplicacio &aplicacio)
{
    // The timer is a child of the window, and the shared clock lives on inside the lambda after
    // this call returns.
    auto *poll = new QTimer(aplicacio.window());
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(poll, &QTimer::timeout, poll, [this, &aplicacio, poll, clock] {
        Principal &window = *aplicacio.window();
        // Until the first layout pass, keep polling; after StartStateTimeoutMs give up with status
        // 1.
        if (!window.disposicioFeta()) {
            if (clock->elapsed() > StartStateTimeoutMs) {
                poll->stop();
                say(stderr, QStringLiteral("La finestra no ha arribat a l'estat inicial."));
                QCoreApplication::exit(1);
            }
            return;
        }
        poll->stop();
        m_reached = true;
        const AppPaths &paths = aplicacio.state().paths;
        say(stdout, QStringLiteral("Estat inicial: %1").arg(visibleCommands(window)));
        say(stdout,
            QStringLiteral("Carpeta de dades: %1").arg(QDir::toNativeSeparators(paths.dataFolder)));
        say(stdout, QStringLiteral("Carpeta de l'aplicació: %1")
                        .arg(QDir::toNativeSeparators(paths.appFolder)));
        // A refused close also fails the check with status 1.
        if (!window.close()) {
            say(stderr, QStringLiteral("La finestra no s'ha pogut tancar."));
            QCoreApplication::exit(1);
        }
    });
    poll->start(20);
}

int StartCheck::exitStatus(int loopStatus) const
{
    return m_boxes > 0 || !m_reached ? 1 : loopStatus;
}

} // namespace tavex
