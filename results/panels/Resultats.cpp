#include "results/panels/Resultats.h"

#include "base/gui/EngineError.h"
#include "base/gui/widgets/PlainKey.h"
#include "results/CaseNotices.h"
#include "results/ResultsDescription.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tavex {

Resultats::Resultats(QWidget &host, Session &shared)
    : Panel(host, shared, QStringLiteral("Resultats")), m_picture(twips().twipsPerPixelX())
{
    setBackgroundColour(drawing::toQColor(results::ResultatsBackColor));
    // The picture covers the whole panel; clicks on it choose a scale.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The keys 1 to 7 choose a scale as a click on its name does.
    setFocusPolicy(Qt::StrongFocus);
    keepPicture(m_picture);
}

void Resultats::activate()
{
    results::prepareResultatsSurface(m_picture, results::ResultatsFontSize * layoutFactors().rf);
    m_picture.AutoRedraw = true;

    // Drawn from the scoring made when the case was opened; nothing is
    // scored here.
    const scoring::OpenCaseView open = m_case ? m_case() : scoring::OpenCaseView{};
    results::DadesResultats input;
    if (const scoring::CaseResult *result = open.result) {
        input.heading = result->heading;
        input.notices = results::headingNotices(*result, open.unsavedEdits);
        input.puntuacions = result->puntuacions;
        input.centilsPerEdat = result->centilsPerEdat;
    }

    m_puntuacions = input.puntuacions;
    m_zones = results::DibuixaResultats(m_picture, input);
    m_drawn = true;
    m_picture.AutoRedraw = false;
    setAccessibleDescription(results::descripcioResultats(input.heading, input.notices,
                                                          input.puntuacions, input.centilsPerEdat));

    if (open.result && open.result->normsFailure)
        showEngineError(window(), QStringLiteral("Resultats"),
                        QStringLiteral("No s'han pogut calcular les puntuacions del cas."),
                        *open.result->normsFailure);
}

void Resultats::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    if (!m_drawn)
        return;
    const QPointF at = event->position();
    // A click on a drawn outline counts: the outline may fall on the pixel
    // before the box's first whole twip.
    const int escala =
        results::escalaPerObrir(m_zones, twips().toTwipsX(at.x()), twips().toTwipsY(at.y()),
                                m_escalaTriada, twips().twipsPerPixelX());
    if (escala == 0)
        return; // no scale chosen yet: there is no graph to show
    m_escalaTriada = escala;
    emit graphRequested(escala);
}

void Resultats::keyPressEvent(QKeyEvent *event)
{
    const int escala = event->key() - Qt::Key_0;
    if (!m_drawn || !isPlainKey(event) || escala < 1 || escala > 7) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    m_escalaTriada = escala;
    emit graphRequested(escala);
}

} // namespace tavex
