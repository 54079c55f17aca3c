#include "app/WindowKeys.h"

#include "app/CommandColumn.h"
#include "base/gui/widgets/CommandButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>

namespace tavex {
namespace {

using namespace mainwindow;

// The keys of the commands that have one, as users read them.
struct CommandKey {
    int command;
    QKeyCombination key;
    const char *text;
};
const CommandKey commandKeys[] = {
    {Desa, Qt::CTRL | Qt::Key_S, "Ctrl+S"},
    {Cancella, QKeyCombination(Qt::Key_Escape), "Esc"},
    {CercaCas, Qt::CTRL | Qt::Key_F, "Ctrl+F"},
    {VeuLlista, Qt::CTRL | Qt::Key_L, "Ctrl+L"},
};

// An open drop-down list or menu keeps Esc for itself, and Qt closes it.
// Qt would close a list's popup while it asks whether the key is a
// shortcut, and the window's Esc would then also cancel the case behind.
// With a screen reader listening, Qt holds each press for it and then hands
// the same press to the window again, by which time the list is closed: Qt
// asks again, and that second asking is claimed for the list as well.
// Only the window is handed a press that way; a press from the keyboard
// itself is spontaneous.
class PopupKeepsEscape : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        const bool press = event->type() == QEvent::KeyPress;
        if ((!press && event->type() != QEvent::ShortcutOverride)
            || !static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel))
            return false;
        if (QApplication::activePopupWidget()) {
            if (!press) {
                m_state = Claimed;
                event->accept();
            }
        } else if (!press && event->spontaneous()) {
            m_state = None; // a new press of Esc, with no list open
        } else if (press && receiver->isWindowType() && m_state == Claimed) {
            m_state = HandedAgain; // the held press, given back to the window
        } else if (!press && m_state == HandedAgain) {
            m_state = None;
            event->accept();
        }
        return false;
    }

private:
    enum { None, Claimed, HandedAgain } m_state = None;
};

} // namespace

void installWindowKeys(QWidget &window, CommandColumn &commands, const WindowKeyActions &actions)
{
    auto add = [&window](const QList<QKeySequence> &keys, const std::function<void()> &action) {
        auto *shortcut = new QShortcut(&window);
        shortcut->setKeys(keys);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &window, action);
        // Two of its own keys matching one press is still this shortcut.
        QObject::connect(shortcut, &QShortcut::activatedAmbiguously, &window, action);
    };
    const auto stepTab = actions.stepTab;
    add({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
        [stepTab] { stepTab(+1); });
    // Ctrl+Shift+Tab comes as Tab with Shift held from X11, as Backtab
    // from elsewhere.
    add({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
         QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
        [stepTab] { stepTab(-1); });
    qApp->installEventFilter(new PopupKeepsEscape(&window));
    CommandColumn *column = &commands;
    for (const CommandKey &k : commandKeys) {
        const int command = k.command;
        // Esc does more than "Cancel·la": the window decides.
        add(
            {QKeySequence(k.key)}, command == Cancella ? actions.escape : [column, command] {
                column->pressIfOffered(command);
            });
        commands.button(command)->setShortcutText(QString::fromLatin1(k.text));
    }
    add({QKeySequence(Qt::Key_F1)}, actions.help);
}

} // namespace tavex
