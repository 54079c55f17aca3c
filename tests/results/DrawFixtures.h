#pragma once

// Figures of one made-up case, as the scoring code would hand them over.
#include "base/drawing/RecordingSurface.h"
#include "scoring/ScoreTypes.h"

#include <QImage>
#include <algorithm>
#include <cmath>

namespace fixtures {

using namespace tavex::scoring;
using tavex::drawing::ColorValue;
using tavex::drawing::DrawOp;

inline Puntuacions samplePuntuacions()
{
    Puntuacions p;
    p.directa = {0, 150, 40, 35, 38, 37, 12, 9};
    p.centil = {std::nullopt, 50, 100, 0, 37.5, 80, 95, std::nullopt};
    p.z = {std::nullopt, 0.5, 1.25, -2, -0.25, 1.234567, 2, std::nullopt};
    return p;
}

// Age series (population first, then ages 3..16).
inline CentilsPerEdat sampleCentilsPerEdat()
{
    CentilsPerEdat c{};
    c[1] = {50, 99, 95, 90, 80, 70, 60, 55, 40, 30, 20, 15, 10, 5, 1};
    c[2] = {60, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
    c[3] = {std::nullopt, 70, 60, 40, 55, 45, 50, 50, 50, 50, 50, 50, 50, 50, 50};
    c[4] = {10, 10, std::nullopt, 20, 30, 40, 50, 60, 70, 80, 90, 95, 99, 99, 99};
    c[5] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    return c;
}

inline Prediccio prediccio(std::optional<float> index, std::optional<float> refPositiva,
                           std::optional<float> refNegativa, bool positiu = false)
{
    Prediccio p;
    p.index = index;
    p.refPositiva = refPositiva;
    p.refNegativa = refNegativa;
    p.errorPrediccio = 25;
    p.positiu = positiu;
    return p;
}

inline Prediccions samplePrediccions()
{
    Prediccions p{};
    p[1] = prediccio(-0.6f, -2, 4, true);  // same sign: 0.3 of a quarter, to the left
    p[2] = prediccio(-6, -2, 4);           // three times RefPositiva: clamped at -2
    p[3] = prediccio(-1, 2, -4);           // signs differ: 0.25 to the right
    p[4] = prediccio(0, 1.5f, -2.25f);     // index 0: no bar
    p[5] = prediccio(std::nullopt, 3, -3); // no index: no bar, labels stay
    return p;
}

inline bool isHorizontal(const DrawOp &op)
{
    return op.kind == DrawOp::Kind::Line && op.y1 == op.y2;
}
inline bool isVertical(const DrawOp &op)
{
    return op.kind == DrawOp::Kind::Line && op.x1 == op.x2;
}

inline ColorValue pixel(const QImage &image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    return tavex::drawing::RGB(c.red(), c.green(), c.blue());
}

} // namespace fixtures
