#include "shell/gui/widgets/RefusedKey.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace tavex {
namespace {

// The box's own palette while it flashes, kept on the box itself.
constexpr char UsualPalette[] = "tavexUsualPalette";

void flash(QWidget *box)
{
    if (!box->property(UsualPalette).isValid())
        box->setProperty(UsualPalette, QVariant::fromValue(box->palette()));
    QPalette lit = box->palette();
    lit.setColor(QPalette::Base, RefusedKey::flashColour());
    box->setPalette(lit);
    // A second refusal while lit lights it again; the first timer's end
    // then finds the box already back or lit anew, and puts it back.
    QTimer::singleShot(RefusedKey::FlashMs, box, [box] {
        const QVariant usual = box->property(UsualPalette);
        if (!usual.isValid())
            return;
        box->setPalette(usual.value<QPalette>());
        box->setProperty(UsualPalette, QVariant());
    });
}

} // namespace

void RefusedKey::tell(QWidget *box)
{
    QApplication::beep();
    if (box)
        flash(box);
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
