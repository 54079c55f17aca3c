/*
 * Shows two distribution graphs for one scale: a close button, two titles and two hidden areas
 * whose only use is their geometry. The constructor builds the controls and binds each one to the
 * design at design size in twips. setEscala stores the scale and direct score, and it must be
 * called before activate, which reads them. activate redraws the picture from the norms database
 * and feeds it the area and title positions that graphLayout reads back from the design. A
 * database failure is reported only after the picture and its accessible description are done.
 */
#include "scoring/panels/Grafics.h"

#include "scoring/Distribucio.h"
#include "scoring/FigureText.h"
#include "shell/PubSub.h"
#include "shell/database/DbError.h"
#include "shell/gui/EngineError.h"
#include "shell/gui/widgets/Caption.h"
#include "shell/gui/widgets/CommandButton.h"
#include "shell/gui/widgets/ShapeWidget.h"

#include <QLabel>
#include <QPainter>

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

// One entry per graph: title and area tops are in twips at design size, and areaName is the design
// name the area is bound under and later looked up by.
struct GraphPlace {
    const char *title;
    double titleTop;
    double areaTop;
    const char *areaName;
};
// The titles and the area names are both fetched by index, so both graphs keep these two entries'
// order.
constexpr GraphPlace graphPlaces[2] = {
    {"Ubicació en la seva edat", 960, 1320, "Shape1"},
    {"Ubicació en la població", 4080, 4440, "Shape2"},
};

} // namespace

// The picture is built with the horizontal twips-per-pixel ratio before the controls exist.
Grafics::Grafics(QWidget &host, PubSub &shared)
    : Panel(host, shared, QStringLiteral("Gràfics")), m_picture(twips().twipsPerPixelX())
{
    setBackgroundColour(drawing::toQColor(scoring::GraficsBackColor));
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
    // The panel is hidden before `closed` is emitted, so receivers already see it gone.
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
        pal.setColor(QPalette::Window, drawing::toQColor(scoring::GraficsBackColor));
        title->setPalette(pal);
        title->setAutoFillBackground(true);
        // The name indexed("Label1", g) is the same one graphLayout reads back; changing one means
        // changing the other.
        design().bind(title, indexed("Label1", int(g)), AreaLeft, place.titleTop, TitleWidth,
                      TitleHeight, TitleFont);
        m_titles[g] = title;
        // The graph's area: never shown, only measured.
        auto *area = new ShapeWidget(ShapeWidget::RoundedRectangle, this);
        area->setAccessibleName(QString::fromUtf8(place.title));
        design().bind(area, QString::fromLatin1(place.areaName), AreaLeft, place.areaTop, AreaWidth,
                      AreaHeight);
        // Hidden, but the geometry it was bound with still drives where the graph is drawn.
        area->hide();
    }
}

// Copies each area's rectangle and each title's bottom edge from the design. For the first title
// at design size, the bottom is 960 + 252 = 1212 twips.
scoring::GraficsLayout Grafics::graphLayout() const
{
    scoring::GraficsLayout layout;
    for (std::size_t g = 0; g < 2; ++g) {
        const auto &area = design().geometry(QString::fromLatin1(graphPlaces[g].areaName));
        layout.areas[g] = {area.left, area.top, area.width, area.height};
        const auto &title = design().geometry(indexed("Label1", int(g)));
        layout.titleBottoms[g] = title.top + title.height;
    }
    return layout;
}

void Grafics::setEscala(int escala, std::optional<double> directa)
{
    m_escala = escala;
    m_directa = directa;
    // A scale outside 1..ScaleCount, such as 0, leaves the tag empty.
    setTag(escala >= 1 && escala <= norms::ScaleCount ? norms::scaleCodeText(escala) : QString());
}

void Grafics::activate()
{
    PubSub &s = state();
    // The graph font follows the panel's current size factor rf.
    scoring::prepareGraficsSurface(m_picture, scoring::GraficsFontSize * layoutFactors().rf);
    m_picture.AutoRedraw = true;
    // AutoRedraw is on while drawing and the old picture is cleared first; it is turned off again
    // once DibuixaGrafics has drawn.
    m_picture.Cls();

    scoring::GraficsInput input;
    input.heading = m_heading ? m_heading() : scoring::CaseHeading{};
    input.escala = m_escala;
    input.directa = m_directa;
    std::optional<db::DbError> failure;
    const bool known = m_escala >= 1 && m_escala <= norms::ScaleCount;
    // Without a known scale, norms database or case age, both distributions keep their defaults
    // and the graphs are still drawn.
    if (known && s.BDBarems && s.EdatCas) {
        try {
            // When the population read throws, the age distribution read just before it keeps its
            // value.
            input.edat = scoring::distribucio(*s.BDBarems, m_escala, norms::edatBarem(*s.EdatCas));
            input.poblacio = scoring::distribucio(*s.BDBarems, m_escala, norms::PopulationAge);
        } catch (const db::DbError &error) {
            failure = error;
        }
    }
    // The picture is drawn even after a failure; the error is shown only once drawing and the
    // description are finished.
    scoring::DibuixaGrafics(m_picture, input, graphLayout());
    m_picture.AutoRedraw = false;

    // What a screen reader says about the picture.
    if (known)
        setAccessibleDescription(
            QStringLiteral("%1: Punt. directa %2")
                .arg(norms::scaleCaption(m_escala),
                     m_directa ? scoring::figureText(*m_directa) : QStringLiteral("—")));
    else
        setAccessibleDescription(QString());

    if (failure)
        showEngineError(window(), formName(),
                        QStringLiteral("No s'ha pogut llegir la distribució de l'escala."),
                        *failure);
}

} // namespace tavex
