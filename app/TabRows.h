#pragma once

#include "app/Mode.h"

#include <QColor>
#include <QObject>
#include <array>

class QWidget;

namespace tavex {

class DesignBinding;
class ShapeWidget;
class TabLabel;

// The two rows of tabs along the top of the main window: the edges
// Shape1(i), the faces Shape2(i) lying on them, and the captions Label1(i)
// on the faces. It colours the faces and the hovered caption; which panel a
// tab shows is the window's business. Assistive technology meets each tab
// once, as its caption: the shapes under it are decoration.
class TabRows : public QObject {
    Q_OBJECT
public:
    static QColor tabColour() { return QColor(214, 234, 213); }
    static QColor chosenTabColour() { return QColor(255, 255, 0); }
    static QColor hoverTextColour() { return QColor(0, 0, 255); }

    // Binds the edges, then the faces, then the captions, in that stacking.
    TabRows(QWidget &window, DesignBinding &design);

    // At start-up each face lies one screen pixel right of and below its
    // edge, and each caption on its face.
    void placeFacesOnEdges();

    TabLabel *label(int tab) const { return m_labels.at(tab); }
    ShapeWidget *edge(int tab) const { return m_edges.at(tab); }
    ShapeWidget *face(int tab) const { return m_faces.at(tab); }

    // Enables the tabs of the set and disables every other one.
    void enableOnly(ControlSet tabs);
    bool isEnabled(int tab) const;

    // Fills the chosen tab's face yellow and every other face in the tab colour.
    void markChosen(int tab);
    // No tab chosen: every face in the tab colour.
    void clearChoice();
    // The tab chosen last, -1 when none is.
    int current() const { return m_current; }
    // The next (+1) or previous (-1) enabled tab after the current one,
    // round the six; -1 when no other tab is enabled.
    int neighbour(int direction) const;

signals:
    void clicked(int tab);

private:
    void onHovered(int tab);

    DesignBinding &m_design;
    std::array<ShapeWidget *, mainwindow::TabCount> m_edges{};
    std::array<ShapeWidget *, mainwindow::TabCount> m_faces{};
    std::array<TabLabel *, mainwindow::TabCount> m_labels{};
    int m_current = -1;
};

} // namespace tavex
