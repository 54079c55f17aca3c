/*
 * Two yes/no questions about unsaved case data, one on cancelling and one on closing the window;
 * each gives true only for an explicit Yes, with No as the default, so any other answer keeps the
 * entries.
 */
#include "app/DiscardQuestions.h"

#include "base/gui/MessageBox.h"

namespace tavex {

bool mayDiscardEntries(QWidget *parent)
{
    return MessageBox::question(parent, QStringLiteral("Cancel·la"),
                                QStringLiteral("Hi ha dades del cas sense desar. "
                                               "Voleu descartar-les?"),
                                MessageBox::No)
           == MessageBox::Yes;
}

bool mayCloseWithEntries(QWidget *parent)
{
    return MessageBox::question(parent, QStringLiteral("TAVEX Anàlisi"),
                                QStringLiteral("Hi ha dades del cas sense desar. "
                                               "Voleu sortir igualment?"),
                                MessageBox::No)
           == MessageBox::Yes;
}

} // namespace tavex
