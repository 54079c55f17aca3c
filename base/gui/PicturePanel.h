#pragma once

#include "base/drawing/PictureSurface.h"

#include <QWidget>

namespace tavex::drawing {

// A panel that is drawn on rather than built from controls (controls may
// still sit on it). Drawing goes through picture(), in twips of the panel's
// inner area; what is drawn is kept and painted back on every repaint, so it
// survives the panel being covered and uncovered. Results panels derive from
// it or own one.
class PicturePanel : public QWidget {
    Q_OBJECT
public:
    explicit PicturePanel(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    PictureSurface &picture() { return m_picture; }
    // Sets the picture's BackColor and the panel's background alike; the
    // picture itself changes at the next Cls.
    void setBackColor(ColorValue colour);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    PictureSurface m_picture;
};

} // namespace tavex::drawing
