/*
 * Keeps a PictureSurface at the widget's size and paints its image back on every repaint, so what
 * was drawn survives being covered.
 */
#include "base/gui/PicturePanel.h"

#include <QPaintEvent>
#include <QPainter>

namespace tavex::drawing {

PicturePanel::PicturePanel(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_picture(1440.0 / std::max(1, logicalDpiX()))
{
    // Qt does not erase the background before paintEvent, since the picture's image is drawn over
    // it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_picture.setSizeSource([this] { return size(); });
    m_picture.setChangedHandler([this] { update(); });
    m_picture.resize(size(), devicePixelRatioF());
    setBackColor(m_picture.BackColor);
}

void PicturePanel::setBackColor(ColorValue colour)
{
    m_picture.BackColor = colour;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(colour));
    setPalette(pal);
}

void PicturePanel::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setClipRegion(event->region());
    p.drawImage(QPointF(0, 0), m_picture.picture());
}

void PicturePanel::resizeEvent(QResizeEvent *event)
{
    // The picture is resized before the base handler runs, so the next paint already uses the new
    // size.
    m_picture.resize(size(), devicePixelRatioF());
    QWidget::resizeEvent(event);
}

} // namespace tavex::drawing
