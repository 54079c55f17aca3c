#pragma once

#include <QString>

namespace tavex::layout {

// What the layout pass needs to know about a control, told from its name.
enum class ControlKind { Shape, DropDown, Line, Other };

// "Shape…" is a shape, "Combo…" a drop-down list, "Line…" a line.
ControlKind kindOfName(const QString &name);

// A control's place at design size, in twips (y downwards from the top of
// its window's inner area). A line uses its end points instead of the box.
struct ControlGeometry {
    QString name;
    ControlKind kind = ControlKind::Other;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    // Points; 0 when the control has no font of its own.
    double fontSize = 0;

    static ControlGeometry box(const QString &name, double left, double top, double width,
                               double height, double fontSize = 0);
    static ControlGeometry line(const QString &name, double x1, double y1, double x2, double y2);
};

} // namespace tavex::layout
