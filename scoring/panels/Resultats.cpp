#include "scoring/panels/Resultats.h"

#include "scoring/CaseAnswers.h"
#include "scoring/ResultsDescription.h"
#include "scoring/ScaleScoring.h"
#include "shell/PubSub.h"
#include "shell/database/DbError.h"
#include "shell/gui/EngineError.h"

#include <QMouseEvent>
#include <QPainter>
#include <optional>

namespace tavex {

Resultats::Resultats(QWidget &host, PubSub &shared)
    : Panel(host, shared, QStringLiteral("Resultats")), m_picture(twips().twipsPerPixelX())
{
    setBackgroundColour(drawing::toQColor(scoring::ResultatsBackColor));
    // The picture covers the whole panel; clicks on it choose a scale.
    setAttribute(Qt::WA_OpaquePaintEvent);
    keepPicture(m_picture);
}

void Resultats::activate()
{
    PubSub &s = state();
    scoring::prepareResultatsSurface(m_picture, scoring::ResultatsFontSize * layoutFactors().rf);
    m_picture.AutoRedraw = true;

    // Scored afresh from the stored case every time. The direct scores need
    // only the answers, so a damaged norms file still shows them, with
    // every figure the norms give drawn as missing.
    scoring::ResultatsInput input;
    input.heading = m_heading ? m_heading() : scoring::CaseHeading{};
    std::optional<db::DbError> failure;
    if (s.CasActual && s.BDBarems && s.EdatCas) {
        try {
            const scoring::ItemAnswers answers = scoring::readItemAnswers(*s.CasActual);
            input.puntuacions.directa = scoring::directScores(answers);
            input.puntuacions = scoring::CalculaPuntuacions(answers, *s.EdatCas, *s.BDBarems);
            input.centilsPerEdat = scoring::centilsPerEdat(input.puntuacions, *s.BDBarems);
        } catch (const db::DbError &error) {
            failure = error;
        }
    }

    m_puntuacions = input.puntuacions;
    m_zones = scoring::DibuixaResultats(m_picture, input);
    m_drawn = true;
    m_picture.AutoRedraw = false;
    setAccessibleDescription(scoring::descripcioResultats(input.puntuacions, input.centilsPerEdat));

    if (failure)
        showEngineError(window(), QStringLiteral("Resultats"),
                        QStringLiteral("No s'han pogut calcular les puntuacions del cas."),
                        *failure);
}

void Resultats::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    if (!m_drawn)
        return;
    const QPointF at = event->position();
    const int escala = scoring::escalaPerObrir(m_zones, twips().toTwipsX(at.x()),
                                               twips().toTwipsY(at.y()), m_escalaTriada);
    if (escala == 0)
        return; // no scale chosen yet: there is no graph to show
    m_escalaTriada = escala;
    emit graphRequested(escala);
}

} // namespace tavex
