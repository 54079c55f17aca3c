/*
 * Builds the centile graph panel and redraws it each time it comes to the front. Construction
 * binds a bold close button, two opaque white titles and two hidden shapes to design geometry in
 * twips; the shapes are never seen and only reserve the areas where the graphs go. Activation
 * scales the surface font by the layout factor, clears the picture, narrows the titles and reads
 * the open case through the case source. It then draws both graphs into the areas measured after
 * layout and builds the spoken description. The scale comes from setEscala; an unknown scale or no
 * open case leaves the score, age and population unset and the description empty.
 */
#include "results/panels/Grafics.h"

#include "base/gui/widgets/Caption.h"
#include "base/gui/widgets/CommandButton.h"
#include "base/gui/widgets/ShapeWidget.h"
#include "results/CaseNotices.h"
#include "results/FigureText.h"

#include <QLabel>
#include <QPainter>
#include <algorithm>

namespace tavex {
namespace {

// Controls at design size, twips.
constexpr double CloseLeft = 6720;
constexpr double CloseTop = 120;
constexpr double CloseWidth = 2292;
constexpr double CloseHeight = 372;
constexpr double CloseFont = 10.2;

constexpr double AreaLeft = 240;
constexpr double AreaWidth = 8772;
constexpr double AreaHeight = 2652;
constexpr double TitleWidth = 4932;
constexpr double TitleHeight = 252;
constexpr double TitleFont = 12;

struct GraphPlace {
    const char *title;
    double titleTop;
    double areaTop;
    const char *areaName;
};
// Index 0 is the graph within the pupil's age, 1 within the whole population; areaName is the
// design key that graphLayout reads back, so the two must match.
constexpr GraphPlace graphPlaces[2] = {
    {"Ubicació en la seva edat", 960, 1320, "Shape1"},
    {"Ubicació en la població", 4080, 4440, "Shape2"},
};

} // namespace

Grafics::Grafics(QWidget &host, Session &shared)
    : Panel(host, shared, QStringLiteral("Gràfics")), m_picture(twips().twipsPerPixelX())
{
    setBackgroundColour(drawing::toQColor(results::GraficsBackColor));
    keepPicture(m_picture);
    buildControls();
}

void Grafics::buildControls()
{
    m_close = new CommandButton(QStringLiteral("Tancar"), this);
    QFont bold = m_close->font();
    bold.setBold(true);
    m_close->setFont(bold);
    design().bind(m_close, QStringLiteral("C1"), CloseLeft, CloseTop, CloseWidth, CloseHeight,
                  CloseFont);
    // Hides before emitting, so whoever handles closed already finds the panel hidden.
    connect(m_close, &QPushButton::clicked, this, [this] {
        hide();
        emit closed();
    });

    for (std::size_t g = 0; g < 2; ++g) {
        const GraphPlace &place = graphPlaces[g];
        auto *title = makeCaption(QString::fromUtf8(place.title), Qt::white, true,
                                  Qt::AlignLeft | Qt::AlignBottom, this);
        // White on the panel's grey, opaque: the heading's rule passes
        // behind the first title rather than through its letters.
        QPalette pal = title->palette();
        pal.setColor(QPalette::Window, drawing::toQColor(results::GraficsBackColor));
        title->setPalette(pal);
        title->setAutoFillBackground(true);
        // graphLayout reads this same indexed name back to find where the title ends.
        design().bind(title, indexed("Label1", int(g)), AreaLeft, place.titleTop, TitleWidth,
                      TitleHeight, TitleFont);
        m_titles[g] = title;
        // The graph's area: never shown, only measured.
        auto *area = new ShapeWidget(ShapeWidget::RoundedRectangle, this);
        area->setAccessibleName(QString::fromUtf8(place.title));
        design().bind(area, QString::fromLatin1(place.areaName), AreaLeft, place.areaTop, AreaWidth,
                      AreaHeight);
        area->hide();
    }
}

results::GraficsLayout Grafics::graphLayout() const
{
    results::GraficsLayout layout;
    for (std::size_t g = 0; g < 2; ++g) {
        // Geometry after the layout pass, so the graphs follow the panel's scaling rather than the
        // design constants.
        const auto &area = design().geometry(QString::fromLatin1(graphPlaces[g].areaName));
        layout.areas[g] = {area.left, area.top, area.width, area.height};
        const auto &title = design().geometry(indexed("Label1", int(g)));
        // At design size the first title ends at 960 + 252 = 1212 twips.
        layout.titleBottoms[g] = title.top + title.height;
    }
    return layout;
}

void Grafics::setEscala(int escala)
{
    m_escala = escala;
    // Only scales 1..ScaleCount get a code as tag; 0 or any other value clears it.
    setTag(escala >= 1 && escala <= norms::ScaleCount ? norms::scaleCodeText(escala) : QString());
}

void Grafics::fitTitles()
{
    for (QLabel *title : m_titles) {
        // A 4-pixel margin beyond the text's own width.
        const int text = title->fontMetrics().horizontalAdvance(title->text()) + 4;
        const auto &g = design().geometry(title->objectName());
        // Converts both edges and subtracts rather than converting the width, so the cap lands on
        // the same pixel as the designed right edge; a 120-pixel text under a wider design stays
        // at 120.
        const int designed = twips().toPixelsX(g.left + g.width) - twips().toPixelsX(g.left);
        title->resize(std::min(text, designed), title->height());
    }
}

void Grafics::activate()
{
    results::prepareGraficsSurface(m_picture, results::GraficsFontSize * layoutFactors().rf);
    m_picture.AutoRedraw = true;
    m_picture.Cls();
    fitTitles();

    // With no case source the view is empty and only the panel's frame and titles are drawn.
    const scoring::OpenCaseView open = m_case ? m_case() : scoring::OpenCaseView{};
    const bool known = m_escala >= 1 && m_escala <= norms::ScaleCount;
    // Index 0 is a placeholder: s is read only when the scale is known.
    const auto s = std::size_t(known ? m_escala : 0);
    results::DadesGrafics input;
    input.escala = m_escala;
    // Cleared first so directa() never reports a score from an earlier case or scale.
    m_directa.reset();
    if (const scoring::CaseResult *result = open.result) {
        input.heading = result->heading;
        input.notices = results::panelNotices(*result, open.unsavedEdits);
        if (known) {
            m_directa = result->puntuacions.directa[s];
            input.directa = m_directa;
            input.edat = result->edat[s];
            input.poblacio = result->poblacio[s];
        }
    }
    results::DibuixaGrafics(m_picture, input, graphLayout());
    m_picture.AutoRedraw = false;

    // What a screen reader says about the picture.
    if (known && open.result) {
        const scoring::Puntuacions &p = open.result->puntuacions;
        // The first arg call fills %1 to %4 (caption, direct score, centile, Z from table columns
        // 0, 1 and 2); the second fills %5 with the norm age, or the missing-figure text when the
        // case has no age.
        QString text =
            QStringLiteral("%1: Punt. directa %2; Punt. CENTIL %3; Punt. Z %4; edat dels barems %5")
                .arg(norms::scaleCaption(m_escala),
                     spokenFigure(results::scoreCellText(p, 0, m_escala)),
                     spokenFigure(results::scoreCellText(p, 1, m_escala)),
                     spokenFigure(results::scoreCellText(p, 2, m_escala)))
                .arg(open.result->heading.edatCas
                         ? QString::number(norms::edatBarem(*open.result->heading.edatCas))
                         : missingFigure());
        // Says the score lies beyond the graph's scale only when a direct score exists and falls
        // outside it.
        if (m_directa && results::isBeyondScale(results::graficsScale(m_escala), *m_directa))
            text += QStringLiteral("; ") + spokenFigure(results::beyondScaleText(*m_directa));
        for (const results::Notice &notice : input.notices)
            text += u'\n' + notice.text;
        setAccessibleDescription(text);
    } else {
        setAccessibleDescription(QString());
    }
    // "Tancar" takes the focus when the graph opens, and a screen reader
    // speaks the description of what has the focus, not of the panel.
    m_close->setAccessibleDescription(accessibleDescription());
}

} // namespace tavex
