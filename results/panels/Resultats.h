#pragma once

#include "base/drawing/PictureSurface.h"
#include "base/gui/Panel.h"
#include "results/OpenCaseSource.h"
#include "results/ResultsSheet.h"
#include "scoring/ScoreTypes.h"

namespace tavex {

// The results panel: the open case's scores and charts, drawn on the
// panel's picture from the case's one scoring every time it comes to the
// front. A click on a scale's name asks for that scale's centile graph.
class Resultats : public Panel {
    Q_OBJECT
public:
    Resultats(QWidget &host, Session &shared);

    void setCaseSource(OpenCaseSource source) { m_case = std::move(source); }

    // The score table of the last drawing.
    const scoring::Puntuacions &puntuacions() const { return m_puntuacions; }
    // The scales' name boxes of the last drawing, twips on the panel.
    const results::ZonesEscala &zonesEscala() const { return m_zones; }
    // The scale whose graph was asked for last; 0 before the first.
    int escalaTriada() const { return m_escalaTriada; }
    drawing::PictureSurface &picture() { return m_picture; }

signals:
    // A click asked for the centile graph of scale index `escala` (1..7).
    void graphRequested(int escala);

protected:
    void activate() override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    OpenCaseSource m_case;
    drawing::PictureSurface m_picture;
    scoring::Puntuacions m_puntuacions;
    results::ZonesEscala m_zones{};
    bool m_drawn = false;
    int m_escalaTriada = 0;
};

} // namespace tavex
