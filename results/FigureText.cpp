/*
 * Turns binary numbers into the results' decimal notation. shortestDecimal takes the shortest
 * digits that read back as the same number, from std::to_chars, and keepDigits rounds those digits
 * half to even at a chosen place. plainText lays them out with no leading zero before the point
 * and no trailing zeros. The public functions choose the place: three decimals, a given count of
 * decimals, or seven significant digits. scoreCellText and indexText pick the figure to write,
 * falling back to missingFigure() when there is none.
 */
#include "results/FigureText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace tavex::results {
namespace {

// A decimal number as a person writes it: digits with the point placed
// `pointAt` digits from their left (negative or past the end for small and
// large numbers).
struct Decimal {
    bool negative = false;
    std::string digits;
    int pointAt = 0;
};

// The shortest decimal text that reads back as the same binary number.
template <typename Number> Decimal shortestDecimal(Number v)
{
    char text[64];
    const auto result =
        std::to_chars(std::begin(text), std::end(text), v, std::chars_format::scientific);
    const std::string scientific(text, result.ptr);
    // The scientific form is "d.ddde±x". The digits before 'e' lose the sign and point, and
    // pointAt is the exponent plus 1, so 1.234e+01 gives "1234" with pointAt 2, which reads as
    // 12.34.
    const std::size_t e = scientific.find('e');
    Decimal d;
    std::size_t start = 0;
    if (scientific[0] == '-') {
        d.negative = true;
        start = 1;
    }
    for (std::size_t i = start; i < e; ++i)
        if (scientific[i] != '.')
            d.digits += scientific[i];
    int exponent = 0;
    const char *first = scientific.data() + e + 1;
    if (*first == '+')
        ++first;
    std::from_chars(first, scientific.data() + scientific.size(), exponent);
    d.pointAt = exponent + 1;
    return d;
}

// Keeps the first `keep` digits, rounding half to even on the digits dropped.
void keepDigits(Decimal &d, int keep)
{
    // 0.00004 keeps pointAt + 3 = -1 digits: below half a thousandth, so it becomes 0.
    if (keep < 0) {
        // Below half a unit of the last kept place: nothing is left.
        d.digits = "0";
        d.pointAt = 1;
        return;
    }
    // A leading zero makes room for a kept digit and for a carry.
    if (keep == 0) {
        d.digits.insert(d.digits.begin(), '0');
        ++d.pointAt;
        ++keep;
    }
    if (keep >= int(d.digits.size()))
        return;
    const char dropped = d.digits[std::size_t(keep)];
    const bool restIsZero =
        d.digits.find_first_not_of('0', std::size_t(keep) + 1) == std::string::npos;
    const bool lastKeptOdd = (d.digits[std::size_t(keep) - 1] - '0') % 2 == 1;
    // A dropped 5 rounds up only if any later digit is non-zero, or if the last kept digit is odd.
    const bool up = dropped > '5' || (dropped == '5' && (!restIsZero || lastKeptOdd));
    d.digits.resize(std::size_t(keep));
    if (!up)
        return;
    int i = keep - 1;
    // The carry turns trailing 9s to 0. If every kept digit was 9, a leading 1 is added and the
    // point moves right: 9.9996 becomes 10.
    for (; i >= 0 && d.digits[std::size_t(i)] == '9'; --i)
        d.digits[std::size_t(i)] = '0';
    if (i >= 0) {
        ++d.digits[std::size_t(i)];
    } else {
        d.digits.insert(d.digits.begin(), '1');
        ++d.pointAt;
    }
}

QString plainText(const Decimal &d)
{
    std::string whole, fraction;
    const int count = int(d.digits.size());
    // With pointAt at or below 0 all the digits are fraction, behind -pointAt zeros: "25" with
    // pointAt 0 gives .25.
    if (d.pointAt <= 0) {
        fraction = std::string(std::size_t(-d.pointAt), '0') + d.digits;
    } else if (d.pointAt >= count) {
        whole = d.digits + std::string(std::size_t(d.pointAt - count), '0');
    } else {
        whole = d.digits.substr(0, std::size_t(d.pointAt));
        fraction = d.digits.substr(std::size_t(d.pointAt));
    }
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    const std::size_t lastDigit = fraction.find_last_not_of('0');
    fraction.resize(lastDigit == std::string::npos ? 0 : lastDigit + 1);
    // A value that rounded away entirely is "0" without a sign, so -0.0001 also gives "0".
    if (whole.empty() && fraction.empty())
        return QStringLiteral("0");
    std::string text = d.negative ? "-" : "";
    text += whole;
    if (!fraction.empty())
        text += '.' + fraction;
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace

QString figureText(double v, bool zeroFill)
{
    if (!std::isfinite(v))
        return {};
    Decimal d = shortestDecimal(v);
    keepDigits(d, d.pointAt + 3);
    QString text = plainText(d);
    const qsizetype point = text.indexOf(u'.');
    // Zero fill pads a fraction to three places: "1.5" becomes "1.500". Whole numbers have no
    // point and are left alone.
    if (zeroFill && point >= 0)
        while (text.size() - point - 1 < 3)
            text += u'0';
    return text;
}

QString roundedFigureText(float v, int decimals)
{
    if (!std::isfinite(v))
        return {};
    Decimal d = shortestDecimal(v);
    keepDigits(d, d.pointAt + decimals);
    return plainText(d);
}

QString plainNumberText(float v)
{
    if (!std::isfinite(v))
        return {};
    Decimal d = shortestDecimal(v);
    // Seven digits counted from the first significant one, wherever the point lies.
    keepDigits(d, 7);
    return plainText(d);
}

QString scoreCellText(const Puntuacions &puntuacions, int column, int escala)
{
    const auto index = std::size_t(escala);
    // Any column other than 0 or 1 reads the Z score.
    const std::optional<double> &figure = column == 0   ? puntuacions.directa[index]
                                          : column == 1 ? puntuacions.centil[index]
                                                        : puntuacions.z[index];
    return figure ? figureText(*figure, column == 2) : missingFigure();
}

QString indexText(const Prediccio &prediccio)
{
    return prediccio.index ? figureText(double(*prediccio.index), true) : missingFigure();
}

} // namespace tavex::results
