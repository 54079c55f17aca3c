// The main window's layout pass: the controls and the panels scaled from
// their design geometry to the window's real size.
#include "app/Principal.h"
#include "base/gui/Panel.h"
#include "base/gui/widgets/CommandButton.h"

#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

namespace tavex {

void Principal::runLayoutPass(double clientWidthTwips, double clientHeightTwips)
{
    const bool first = !m_disposicioFeta;
    m_ratios =
        layout::windowRatios(layout::roundTwips(DesignWidth), layout::roundTwips(DesignHeight),
                             clientWidthTwips, clientHeightTwips);
    const layout::WindowRatios &ratios = m_ratios;

    m_design.scaleAsMainWindow(ratios);
    // The notice shows only while it has something to say.
    if (first) {
        for (const BoundControl &control : m_design.controls())
            if (control.widget != command(Reservat) && control.widget != notice())
                control.widget->show();
    }

    // Panels are children of this window, so the working area's scaled
    // place is their place.
    const layout::ControlGeometry &area = m_design.geometry(QStringLiteral("Shape4"));
    for (Panel *p : m_panels)
        p->placeOver(area.left, area.top, area.width, area.height);

    // The first pass offers the commands of the start state.
    if (first)
        m_commands->showOnly(modeControls(Mode::Start).commands);
    m_disposicioFeta = true;
    m_laidOutSize = size();

    // A drawn panel in front is drawn again at its new size.
    Panel *front = frontPanel();
    if (!first && m_drawnPanels.contains(front))
        front->bringToFront();
}

void Principal::runLayoutPassNow()
{
    const layout::TwipsScale scale = m_design.twipsScale();
    const QSize client = size();
    runLayoutPass(scale.toTwipsX(client.width()), scale.toTwipsY(client.height()));
}

void Principal::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The resize Qt delivers just before showing carries the old size; the
    // first one of the shown window carries the real one. From then on every
    // change of size lays the window out again.
    if (isVisible() && (!m_disposicioFeta || event->size() != m_laidOutSize))
        runLayoutPassNow();
}

void Principal::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_disposicioFeta || m_fallbackArmed)
        return;
    // A window manager that does not maximise the window (or none at all)
    // sends no resize: then the pass runs on its own a moment later, with
    // the size a maximised window would have had.
    m_fallbackArmed = true;
    QTimer::singleShot(LayoutFallbackMs, this, [this] {
        if (m_disposicioFeta)
            return;
        if (isMaximized() && screen())
            setGeometry(screen()->availableGeometry()); // its resize lays the window out
        if (!m_disposicioFeta)
            runLayoutPassNow();
    });
}

} // namespace tavex
