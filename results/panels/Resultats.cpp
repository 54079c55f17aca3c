#include "results/panels/Resultats.h"

#include "base/gui/EngineError.h"
#include "base/gui/widgets/PlainKey.h"
#include "results/CaseNotices.h"
#include "results/panels/AccessibleSheet.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

namespace tavex {
namespace {

bool sameTexts(const std::vector<results::SheetRow> &a, const std::vector<results::SheetRow> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto &x, const auto &y) { return x.text == y.text; });
}

// Tab a line on, Shift+Tab a line back; 0 for any other key.
int tabStep(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers held = key.modifiers();
    if (key.key() == Qt::Key_Tab && held == Qt::NoModifier)
        return 1;
    if (key.key() == Qt::Key_Backtab && (held & ~Qt::ShiftModifier) == Qt::NoModifier)
        return -1;
    return 0;
}

} // namespace

Resultats::Resultats(QWidget &host, Session &shared)
    : Panel(host, shared, QStringLiteral("Resultats")), m_picture(twips().twipsPerPixelX())
{
    installAccessibleSheet();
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
    results::SheetBoxes boxes;
    m_zones = results::DibuixaResultats(m_picture, input, &boxes);
    m_drawn = true;
    m_picture.AutoRedraw = false;
    // The same sheet drawn again keeps the reader on its line; another
    // one starts from its top.
    std::vector<results::SheetRow> rows = results::sheetRows(input, boxes);
    if (!sameTexts(rows, m_rows))
        m_currentRow = 0;
    m_rows = std::move(rows);
    if (hasFocus())
        tellCurrentRow();

    if (open.result && open.result->normsFailure)
        showEngineError(window(), QStringLiteral("Resultats"),
                        QStringLiteral("No s'han pogut calcular les puntuacions del cas."),
                        *open.result->normsFailure);
}

QString Resultats::sheetText() const
{
    QStringList lines;
    for (const results::SheetRow &row : m_rows)
        lines << row.text;
    return lines.join(u'\n');
}

QRect Resultats::sheetRowRect(int row) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return {};
    const results::TwipsBox &b = m_rows[std::size_t(row)].box;
    const layout::TwipsScale scale = twips();
    return QRect(QPoint(scale.toPixelsX(b.left), scale.toPixelsY(b.top)),
                 QPoint(scale.toPixelsX(b.right()) - 1, scale.toPixelsY(b.bottom()) - 1));
}

void Resultats::setCurrentSheetRow(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    m_currentRow = row;
    update();
    if (hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(row);
        QAccessible::updateAccessibility(&event);
    }
}

bool Resultats::openSheetRow(int row)
{
    if (!m_drawn || row < 0 || row >= int(m_rows.size()) || m_rows[std::size_t(row)].escala == 0)
        return false;
    chooseScale(m_rows[std::size_t(row)].escala);
    return true;
}

void Resultats::chooseScale(int escala)
{
    m_escalaTriada = escala;
    // The reader comes back from the graph to the scale's line.
    const auto line = std::find_if(m_rows.begin(), m_rows.end(),
                                   [escala](const auto &r) { return r.escala == escala; });
    if (line != m_rows.end())
        m_currentRow = int(line - m_rows.begin());
    update();
    emit graphRequested(escala);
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
    chooseScale(escala);
}

void Resultats::keyPressEvent(QKeyEvent *event)
{
    if (!m_drawn || !isPlainKey(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int last = int(m_rows.size()) - 1;
    switch (event->key()) {
    case Qt::Key_Up: setCurrentSheetRow(std::max(0, m_currentRow - 1)); break;
    case Qt::Key_Down: setCurrentSheetRow(std::min(last, m_currentRow + 1)); break;
    case Qt::Key_Home: setCurrentSheetRow(0); break;
    case Qt::Key_End: setCurrentSheetRow(last); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!openSheetRow(m_currentRow)) {
            QWidget::keyPressEvent(event);
            return;
        }
        break;
    default: {
        const int escala = event->key() - Qt::Key_0;
        if (escala < 1 || escala > norms::ScaleCount) {
            QWidget::keyPressEvent(event);
            return;
        }
        chooseScale(escala);
    }
    }
    event->accept();
}

bool Resultats::event(QEvent *event)
{
    // Tab walks the lines; past the last (or before the first) it goes on
    // through the window as anywhere else. Caught before the toolkit turns
    // it into a move of the focus.
    if (event->type() == QEvent::KeyPress && m_drawn) {
        const int step = tabStep(*static_cast<QKeyEvent *>(event));
        const int row = m_currentRow + step;
        if (step != 0 && row >= 0 && row < int(m_rows.size())) {
            setCurrentSheetRow(row);
            return true;
        }
    }
    return Panel::event(event);
}

void Resultats::focusInEvent(QFocusEvent *event)
{
    Panel::focusInEvent(event);
    update();
    tellCurrentRow();
}

void Resultats::focusOutEvent(QFocusEvent *event)
{
    Panel::focusOutEvent(event);
    update();
}

void Resultats::tellCurrentRow()
{
    // The toolkit tells of the panel's focus after this widget has heard
    // of it: the line's focus goes after that, or the panel's would
    // cover it.
    if (m_tellPending)
        return;
    m_tellPending = true;
    QTimer::singleShot(0, this, [this] {
        m_tellPending = false;
        if (hasFocus())
            setCurrentSheetRow(m_currentRow);
    });
}

void Resultats::paintEvent(QPaintEvent *event)
{
    Panel::paintEvent(event);
    // The current line framed, so that whoever sees the screen sees what
    // the reader is on.
    if (!hasFocus() || m_rows.empty())
        return;
    QPainter painter(this);
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    painter.drawRect(sheetRowRect(m_currentRow).adjusted(-2, -2, 1, 1));
}

} // namespace tavex
