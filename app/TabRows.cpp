/*
 * Builds the main window's two rows of tabs, each made of three design-bound widgets under indexed
 * names: a light-green bordered edge shape, a face shape over it, and a clickable label. All are
 * placed through DesignBinding in twips, so the window's layout scales them with the other
 * controls. The class keeps the chosen tab in m_current (-1 for none), whose face takes the chosen
 * colour, and enables labels per mode. A label click is re-emitted as clicked(index), and hovering
 * gives the hovered enabled label the hover colour.
 */
#include "app/TabRows.h"

#include "base/gui/DesignBinding.h"
#include "base/gui/widgets/ShapeWidget.h"
#include "base/gui/widgets/TabLabel.h"

namespace tavex {
namespace {

using mainwindow::TabCount;

struct TabDesign {
    const char *caption;
    double left;
    double top;
    double width; // of the shapes; the caption is always TabLabelWidth wide
};

// Twips, indexed like the tabs: the first three form the upper row at top 120, the last three the
// lower row at 480, which starts 120 further left.
const TabDesign tabDesigns[TabCount] = {
    {"Llistats", 2760, 120, 3132},
    {"Resultats", 5880, 120, 3132},
    {"Perfils i semblances", 9000, 120, 3132},
    {"Dades generals", 2640, 480, 3132},
    {"Descriptius TAVEX", 5760, 480, 3132},
    {"EscalesTAVEX", 8880, 480, 3252},
};

constexpr double TabHeight = 372;
constexpr double TabLabelWidth = 3132;
constexpr double TabFont = 12;

} // namespace

TabRows::TabRows(QWidget &window, DesignBinding &design) : QObject(&window), m_design(design)
{
    // Edges are created first, then faces, then labels, so each face is stacked above its edge and
    // each label above both.
    for (int i = 0; i < TabCount; ++i) {
        const TabDesign &d = tabDesigns[i];
        auto *edge = new ShapeWidget(ShapeWidget::RoundedRectangle, &window);
        edge->setFillColour(tabColour());
        edge->setBorderColour(QColor(192, 255, 192));
        m_design.bind(edge, indexed("Shape1", i), d.left, d.top, d.width, TabHeight);
        m_edges[i] = edge;
    }
    for (int i = 0; i < TabCount; ++i) {
        const TabDesign &d = tabDesigns[i];
        auto *face = new ShapeWidget(ShapeWidget::RoundedRectangle, &window);
        face->setFillColour(tabColour());
        face->setBorderColour(Qt::black);
        m_design.bind(face, indexed("Shape2", i), d.left, d.top, d.width, TabHeight);
        m_faces[i] = face;
    }
    for (int i = 0; i < TabCount; ++i) {
        const TabDesign &d = tabDesigns[i];
        auto *label = new TabLabel(QString::fromUtf8(d.caption), &window);
        m_design.bind(label, indexed("Label1", i), d.left, d.top, TabLabelWidth, TabHeight,
                      TabFont);
        connect(label, &TabLabel::clicked, this, [this, i] { emit clicked(i); });
        connect(label, &TabLabel::hovered, this, [this, i] { onHovered(i); });
        m_labels[i] = label;
    }
}

void TabRows::placeFacesOnEdges()
{
    const layout::TwipsScale scale = m_design.twipsScale();
    for (int i = 0; i < TabCount; ++i) {
        const auto &edge = m_design.geometry(indexed("Shape1", i));
        // Face and label sit one pixel right and down of their edge, converted to twips, so the
        // edge shows as an outline at any scale.
        const double left = edge.left + scale.twipsPerPixelX();
        const double top = edge.top + scale.twipsPerPixelY();
        m_design.move(indexed("Shape2", i), left, top);
        m_design.move(indexed("Label1", i), left, top);
    }
}

void TabRows::enableOnly(ControlSet tabs)
{
    // Only the labels change state; the shapes of a disabled tab still draw.
    for (int i = 0; i < TabCount; ++i)
        m_labels[i]->setEnabled(contains(tabs, i));
}

bool TabRows::isEnabled(int tab) const
{
    return m_labels.at(tab)->isEnabled();
}

void TabRows::markChosen(int tab)
{
    // Clearing first keeps at most one face in the chosen colour.
    clearChoice();
    m_faces.at(tab)->setFillColour(chosenTabColour());
    m_current = tab;
    m_labels[tab]->setChosen(true);
}

void TabRows::clearChoice()
{
    for (ShapeWidget *face : m_faces)
        face->setFillColour(tabColour());
    for (TabLabel *label : m_labels)
        label->setChosen(false);
    m_current = -1;
}

int TabRows::neighbour(int direction) const
{
    const int step = direction < 0 ? -1 : 1;
    // With no tab chosen, the start sits just outside the row, so the search begins at tab 0 going
    // forward or at the last tab going back.
    const int from = m_current >= 0 ? m_current : (step > 0 ? -1 : TabCount);
    for (int k = 1; k <= TabCount; ++k) {
        // The double modulo keeps negative sums in range: from tab 0 going back, (0 - 1) % 6 is -1
        // in C++, and adding 6 then taking % 6 gives 5.
        const int tab = ((from + step * k) % TabCount + TabCount) % TabCount;
        if (tab == m_current)
            return -1; // no other tab is enabled
        if (isEnabled(tab))
            return tab;
    }
    // Reached only when no tab is chosen and none is enabled.
    return -1;
}

void TabRows::onHovered(int tab)
{
    TabLabel *label = m_labels[tab];
    // A disabled label never highlights, and an already highlighted one returns early without
    // recolouring the others.
    if (!label->isEnabled() || label->textColour() == hoverTextColour())
        return;
    // Every label is reset to black first, so only one shows the hover colour.
    for (TabLabel *other : m_labels)
        other->setTextColour(Qt::black);
    label->setTextColour(hoverTextColour());
}

} // namespace tavex
