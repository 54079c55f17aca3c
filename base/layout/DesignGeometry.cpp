/*
 * Works out a control's kind from its name prefix. It builds ControlGeometry records either as a
 * box or as a line, and both factories derive the kind from the name the same way.
 */
#include "base/layout/DesignGeometry.h"

namespace tavex::layout {

ControlKind kindOfName(const QString &name)
{
    // The prefix match is case-sensitive; for example "Shape3" is a shape, while "shape3" and
    // "Label1" fall through to Other.
    if (name.startsWith(QLatin1String("Shape")))
        return ControlKind::Shape;
    if (name.startsWith(QLatin1String("Combo")))
        return ControlKind::DropDown;
    if (name.startsWith(QLatin1String("Line")))
        return ControlKind::Line;
    return ControlKind::Other;
}

ControlGeometry ControlGeometry::box(const QString &name, double left, double top, double width,
                                     double height, double fontSize)
{
    // Fields not set keep their defaults: a box has zero line ends, and a line has zero box and
    // font size 0.
    ControlGeometry g;
    g.name = name;
    g.kind = kindOfName(name);
    g.left = left;
    g.top = top;
    g.width = width;
    g.height = height;
    g.fontSize = fontSize;
    return g;
}

ControlGeometry ControlGeometry::line(const QString &name, double x1, double y1, double x2,
                                      double y2)
{
    ControlGeometry g;
    g.name = name;
    g.kind = kindOfName(name);
    g.x1 = x1;
    g.y1 = y1;
    g.x2 = x2;
    g.y2 = y2;
    return g;
}

} // namespace tavex::layout
