#pragma once

#include <QString>

namespace tavex::drawing {

// The font of a surface. Size is in points.
struct FontSpec {
    QString Name = QStringLiteral("Arial");
    double Size = 10;
    bool Bold = false;

    bool operator==(const FontSpec &) const = default;
};

} // namespace tavex::drawing
