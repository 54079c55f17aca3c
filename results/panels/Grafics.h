#pragma once

#include "base/drawing/PictureSurface.h"
#include "base/gui/Panel.h"
#include "results/CentilGraph.h"
#include "results/OpenCaseSource.h"

#include <array>
#include <optional>

class QLabel;
class QPushButton;

namespace tavex {

// The centile graph panel: where the case's direct score on one scale falls
// among the pupils of its norm age and in the whole norm population. The
// main window tells it which scale to show; it draws it from the open
// case's one scoring every time it comes to the front, and "Tancar" hides it.
class Grafics : public Panel {
    Q_OBJECT
public:
    Grafics(QWidget &host, Session &shared);

    void setCaseSource(OpenCaseSource source) { m_case = std::move(source); }

    // The scale to draw (1..7; its code becomes the tag).
    void setEscala(int escala);
    int escalaGrafic() const { return m_escala; }
    // The case's direct score on that scale, as last drawn.
    std::optional<double> directa() const { return m_directa; }

    QPushButton *C1() const { return m_close; }
    QLabel *Label1(int i) const { return m_titles.at(std::size_t(i)); }
    drawing::PictureSurface &picture() { return m_picture; }
    // Where the two graphs go after the layout pass, from the hidden shapes
    // and the title labels.
    results::GraficsLayout graphLayout() const;

signals:
    // "Tancar" hid the panel.
    void closed();

protected:
    void activate() override;

private:
    void buildControls();
    // Each title label as wide as its text, so that its opaque face never
    // covers the scale's title drawn at the right of the same line.
    void fitTitles();

    OpenCaseSource m_case;
    drawing::PictureSurface m_picture;
    QPushButton *m_close = nullptr;
    std::array<QLabel *, 2> m_titles{};
    int m_escala = 0;
    std::optional<double> m_directa;
};

} // namespace tavex
