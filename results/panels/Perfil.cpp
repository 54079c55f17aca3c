#include "results/panels/Perfil.h"

#include "base/gui/EngineError.h"
#include "base/gui/widgets/Caption.h"
#include "base/gui/widgets/LineControl.h"
#include "base/gui/widgets/ReadingRow.h"
#include "base/gui/widgets/ShapeWidget.h"
#include "results/CaseNotices.h"
#include "results/FigureText.h"
#include "results/PredictionText.h"
#include "results/ProfileChart.h"
#include "scoring/Prediction.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <optional>

namespace tavex {
namespace {

// Controls at design size, twips: a heading row, then one row per type.
constexpr double HeadingTop = 240;
constexpr double FirstRowTop = 720;
constexpr double RowPitch = 360;
constexpr double RowHeight = 300;
constexpr double ControlFont = 10.8;

struct Column {
    const char *heading;
    int headingLabel; // index in Label1
    double left;
    double width;
};
constexpr Column columns[] = {
    {"Tipologia d'excepcionalitat", 0, 240, 2760},
    {"Índex de predicció", 1, 3120, 2040},
    {"Pronòstic", 2, 5400, 1320},
    {"Error de predicció", 8, 6840, 2160},
};
enum ColumnIndex { TypeColumn = 0, IndexColumn, PrognosisColumn, ErrorColumn };

// The two green lines framing the table, and the profile's area under it.
constexpr double LineLeft = 120;
constexpr double LineRight = 9132;
constexpr double LineTops[2] = {600, 2520};

const QColor Background(0, 64, 64);
const QColor HeadingColour(128, 255, 128);
const QColor IndexBackground(192, 255, 192);
const QColor LineColour(0, 255, 0);

constexpr double rowTop(int row)
{
    return FirstRowTop + row * RowPitch;
}

QString columnHeading(int column)
{
    return QString::fromUtf8(columns[column].heading);
}

// "<type caption> <column heading>": what a screen reader says for a cell.
QString cellName(int type, int column)
{
    return QStringLiteral("%1 %2").arg(norms::typeCaption(type), columnHeading(column));
}

void setTextColour(QWidget *w, QPalette::ColorRole role, const QColor &colour)
{
    QPalette pal = w->palette();
    pal.setColor(role, colour);
    w->setPalette(pal);
}

// A figure's label reads as shown (a review of the screen reads names);
// its description says which cell it is.
QLabel *makeCell(QWidget *panel, int type, int column)
{
    auto *label = makeCaption(QString(), Qt::white, false, Qt::AlignCenter, panel);
    label->setAccessibleDescription(cellName(type, column));
    return label;
}

} // namespace

Perfil::Perfil(QWidget &host, Session &shared)
    : Panel(host, shared, QStringLiteral("Perfil")), m_picture(twips().twipsPerPixelX())
{
    setBackgroundColour(Background);
    keepPicture(m_picture);
    buildControls();
}

void Perfil::buildControls()
{
    for (const Column &c : columns) {
        const Qt::Alignment align =
            c.headingLabel == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
        auto *label = makeHeading(QString::fromUtf8(c.heading), HeadingColour, false, align, this);
        design().bind(label, indexed("Label1", c.headingLabel), c.left, HeadingTop, c.width,
                      RowHeight, ControlFont);
        m_headings[std::size_t(c.headingLabel)] = label;
    }
    // The type captions head the rows: Tab walks them, each read whole.
    for (int t = 1; t <= norms::TypeCount; ++t) {
        const Column &c = columns[TypeColumn];
        auto *row = new ReadingRow(norms::typeCaption(t), this);
        styleCaption(row, HeadingColour, false, Qt::AlignLeft | Qt::AlignVCenter);
        design().bind(row, indexed("Label1", t + 2), c.left, rowTop(t - 1), c.width, RowHeight,
                      ControlFont);
        m_headings[std::size_t(t + 2)] = row;
        m_rows[std::size_t(t - 1)] = row;
    }

    for (int t = 1; t <= norms::TypeCount; ++t) {
        const std::size_t row = std::size_t(t - 1);
        const double top = rowTop(t - 1);

        auto *index = new QLineEdit(this);
        index->setReadOnly(true);
        // Nothing to type here: the keys go past it.
        index->setFocusPolicy(Qt::NoFocus);
        index->setAlignment(Qt::AlignCenter);
        index->setFont(QFont(QStringLiteral("Arial")));
        setTextColour(index, QPalette::Base, IndexBackground);
        setTextColour(index, QPalette::Text, Background);
        index->setAccessibleName(cellName(t, IndexColumn));
        design().bind(index, indexed("Text1", t - 1), columns[IndexColumn].left, top,
                      columns[IndexColumn].width, RowHeight, ControlFont);
        m_indexes[row] = index;

        auto *prognosis = makeCell(this, t, PrognosisColumn);
        prognosis->setText(QStringLiteral("Negatiu"));
        design().bind(prognosis, indexed("Label2", t - 1), columns[PrognosisColumn].left, top,
                      columns[PrognosisColumn].width, RowHeight, ControlFont);
        m_prognoses[row] = prognosis;

        auto *error = makeCell(this, t, ErrorColumn);
        error->setText(QStringLiteral("0 %"));
        design().bind(error, indexed("Label3", t - 1), columns[ErrorColumn].left, top,
                      columns[ErrorColumn].width, RowHeight, ControlFont);
        m_errors[row] = error;
        m_rows[row]->setCells({index, prognosis, error});
    }

    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        auto *line = new LineControl(this);
        line->setColour(LineColour);
        design().bindLine(line, indexed("Line1", int(i)), LineLeft, LineTops[i], LineRight,
                          LineTops[i]);
        m_lines[i] = line;
    }

    // The profile's area: never shown, only measured.
    auto *area = new ShapeWidget(ShapeWidget::Rectangle, this);
    area->setAccessibleName(QStringLiteral("Perfil"));
    const results::TwipsBox &design0 = results::PerfilDesignArea;
    design().bind(area, QStringLiteral("Shape1"), design0.left, design0.top, design0.width,
                  design0.height);
    area->hide();
}

results::TwipsBox Perfil::profileArea() const
{
    const auto &g = design().geometry(QStringLiteral("Shape1"));
    return {g.left, g.top, g.width, g.height};
}

void Perfil::activate()
{
    results::preparePerfilSurface(m_picture, results::PerfilFontSize * layoutFactors().rf);
    m_picture.AutoRedraw = true;
    m_picture.Cls();

    // Every type without a figure (no case, no answers or no norms for it)
    // shows "—" and draws no bar.
    const scoring::OpenCaseView open = m_case ? m_case() : scoring::OpenCaseView{};
    m_prediccions = open.result ? open.result->prediccions : scoring::Prediccions{};
    showPrediccions();

    // The notices on a line over the profile, which gives up that much height.
    results::TwipsBox area = profileArea();
    const std::vector<results::Notice> notices =
        open.result ? results::panelNotices(*open.result, open.unsavedEdits)
                    : std::vector<results::Notice>{};
    if (!notices.empty()) {
        const double line = m_picture.TextHeight();
        results::printNoticeLine(m_picture, notices, area.left, area.top, area.width);
        area.top += line;
        area.height -= line;
    }
    const results::BarFactors factors = results::profileBarFactors(m_prediccions);
    results::drawProfile(m_picture, area, m_prediccions, factors);
    m_picture.AutoRedraw = false;
    setAccessibleDescription(results::descripcioPerfil(m_prediccions, factors, notices));
    // The focus comes to the first row, not to the panel: that row begins
    // with the notices over the profile, so that they are heard on entry (a
    // screen reader does not say a caption's description).
    QStringList said;
    for (const results::Notice &notice : notices)
        said << (notice.text.endsWith(u'.') ? notice.text : notice.text + u'.');
    said << m_rows[0]->rowText();
    m_rows[0]->setRowText(said.join(u' '));

    // A screen reader may keep what it learnt of the panel while it was
    // hidden: its review of the screen would then pass over the rows. Only
    // a focus event makes it ask again, so the panel has one before the
    // row takes the focus.
    QAccessibleEvent focus(this, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);

    if (open.result && open.result->normsFailure)
        showEngineError(window(), formName(),
                        QStringLiteral("No s'han pogut calcular les prediccions del cas."),
                        *open.result->normsFailure);
}

void Perfil::showPrediccions()
{
    for (int t = 1; t <= norms::TypeCount; ++t) {
        const scoring::Prediccio &p = m_prediccions[std::size_t(t)];
        const std::size_t row = std::size_t(t - 1);
        const QString why = results::noCalculableText(p.sense);
        m_indexes[row]->setText(results::indexText(p));
        m_indexes[row]->setAccessibleDescription(p.index ? spokenFigure(results::indexText(p))
                                                         : why);
        m_errors[row]->setText(results::errorText(p));
        // A review of the screen reads the figure as shown, in words that
        // a Catalan voice reads right.
        m_errors[row]->setAccessibleName(spokenFigure(results::errorText(p)));
        const results::PronosticLabel prognosis = results::pronosticLabel(p);
        setTextColour(m_prognoses[row], QPalette::WindowText, drawing::toQColor(prognosis.colour));
        m_prognoses[row]->setText(prognosis.text);
        m_rows[row]->setRowText(results::prediccioRowText(t, p));
    }
}

} // namespace tavex
