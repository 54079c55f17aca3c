#include "base/gui/widgets/RefusedKey.h"

#include "base/gui/widgets/Announcement.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace tavex {
namespace {

// While a box flashes: the palette of its own to give back (none when it
// took its parent's).
constexpr char Flashing[] = "tavexRefusedKeyFlashing";
constexpr char OwnPalette[] = "tavexRefusedKeyOwnPalette";

void flash(QWidget *box)
{
    if (!box->property(Flashing).toBool()) {
        box->setProperty(Flashing, true);
        box->setProperty(OwnPalette, box->testAttribute(Qt::WA_SetPalette)
                                         ? QVariant::fromValue(box->palette())
                                         : QVariant());
    }
    QPalette lit = box->palette();
    lit.setColor(QPalette::Base, RefusedKey::flashColour());
    box->setPalette(lit);
    // A second refusal while lit lights it again; whichever timer ends
    // first puts the box back.
    QTimer::singleShot(RefusedKey::FlashMs, box, [box] {
        if (!box->property(Flashing).toBool())
            return;
        const QVariant own = box->property(OwnPalette);
        box->setPalette(own.isValid() ? own.value<QPalette>() : QPalette());
        box->setProperty(Flashing, QVariant());
        box->setProperty(OwnPalette, QVariant());
    });
}

} // namespace

void RefusedKey::tell(QWidget *box, const QString &why)
{
    QApplication::beep();
    if (box)
        flash(box);
    Announcement::say(why, Announcement::Moment::AtOnce);
    emit notifier().refused(box);
}

RefusedKey &RefusedKey::notifier()
{
    static QPointer<RefusedKey> instance;
    if (!instance)
        instance = new RefusedKey(qApp);
    return *instance;
}

} // namespace tavex
