#include "forms/panels/ResourceBox.h"

#include "base/gui/widgets/RefusedKey.h"
#include "forms/CodeLists.h"

#include <QKeyEvent>

namespace tavex {

ResourceBox::ResourceBox(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignCenter);
}

void ResourceBox::keyPressEvent(QKeyEvent *event)
{
    // Delete is an editing key, not a typed character, even where the
    // platform gives it a text; a Ctrl shortcut (copy, paste, undo) stands
    // for a control character, whatever text the platform attaches.
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shortcut = (mods & Qt::ControlModifier) && !(mods & Qt::AltModifier);
    if (event->key() != Qt::Key_Delete && !shortcut) {
        for (const QChar c : event->text()) {
            if (!codes::resourceKeyAccepted(text(), c.unicode())) {
                event->accept(); // dropped, with the sign of a refused key
                RefusedKey::tell(this, codes::resourceKeyRefusal(c.unicode()));
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace tavex
