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
class PopupKeepsEscape : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride && QApplication::activePopupWidget()
            && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel))
            event->accept();
        return false;
    }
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
