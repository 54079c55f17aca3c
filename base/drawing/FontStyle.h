#pragma once

#include <QString>

namespace tavex::drawing {

// The font a surface draws text in: its name, size in points and weight.
struct FontStyle {
    QString Name = QStringLiteral("Arial");
    double Size = 10;
    bool Bold = false;

    bool operator==(const FontStyle &) const = default;
};

} // namespace tavex::drawing
