/*
 * Cleans texts before they are stored. makeStorable rewrites, in place, each text value of a row
 * that holds a NUL or a lone UTF-16 surrogate. decodedUtf8 turns bytes written by another program
 * into text: it finds each sequence with sequenceLength and passes only well-formed runs to
 * QString::fromUtf8. Both put U+FFFD where something could not be kept and report it, as phrases
 * built by changedValueText or as runs of bytes in hexadecimal.
 */
#include "caseimport/StorableValues.h"

#include "base/text/ConsoleText.h"
#include "casestore/AlumneTable.h"

namespace tavex::caseimport {

namespace {

constexpr char16_t Replacement = 0xFFFD;

QString columnName(size_t ordinal)
{
    const QStringList &names = alumne::columnNames();
    // An ordinal past the table's known columns is named by its number, so 140 gives "columna
    // 140".
    return ordinal < size_t(names.size()) ? names[qsizetype(ordinal)]
                                          : QStringLiteral("columna %1").arg(ordinal);
}

// The text with every NUL and every lone half of a pair replaced; `nuls`
// and `halves` count them.
QString storableText(const QString &text, int *nuls, int *halves)
{
    QString kept = text;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const QChar c = kept[i];
        // A high half followed by a low one is a real character, so both are kept and the loop
        // steps past the pair. Example: "a", U+D800, "b" keeps its length, replaces the middle
        // unit and counts one half.
        if (c.isHighSurrogate() && i + 1 < kept.size() && kept[i + 1].isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            kept[i] = QChar(Replacement);
            ++*halves;
        } else if (c.isNull()) {
            kept[i] = QChar(Replacement);
            ++*nuls;
        }
    }
    return kept;
}

// The length of the UTF-8 sequence at `at`, or 0 when none begins there
// (the ranges of RFC 3629: no overlong forms, no surrogates, nothing past
// U+10FFFF).
int sequenceLength(QByteArrayView bytes, qsizetype at)
{
    const quint8 lead = quint8(bytes[at]);
    int length = 0;
    quint8 low = 0x80, high = 0xBF;
    if (lead < 0x80)
        return 1;
    // C0 and C1 are left out because they could only begin overlong two-byte forms; F5 and above
    // would go past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Only the second byte's range narrows: after E0 it must be A0 or more (no overlong
        // three-byte form), after ED at most 9F (no surrogate), after F0 90 or more, and after F4
        // at most 8F.
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the bytes counts as none beginning here.
    if (at + length > bytes.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        const quint8 next = quint8(bytes[at + i]);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

} // namespace

QString changedValueText(const QString &column, const QString &before, const QString &after,
                         const QString &why)
{
    return QStringLiteral("%1 «%2» queda com a «%3»: %4")
        .arg(column, withControlsEscaped(before), withControlsEscaped(after), why);
}

QStringList makeStorable(std::vector<QVariant> &row)
{
    QStringList changes;
    for (size_t i = 0; i < row.size(); ++i) {
        // Values of any other type, numbers included, pass unchanged.
        if (row[i].typeId() != QMetaType::QString)
            continue;
        const QString text = row[i].toString();
        int nuls = 0, halves = 0;
        const QString kept = storableText(text, &nuls, &halves);
        if (nuls == 0 && halves == 0)
            continue;
        QStringList why;
        if (nuls > 0)
            why << (nuls == 1 ? QStringLiteral("tenia un caràcter nul (\\x00)")
                              : QStringLiteral("tenia %1 caràcters nuls (\\x00)").arg(nuls))
                       + QStringLiteral(", que una base de dades de casos no pot guardar dins "
                                        "d'un text");
        if (halves > 0)
            why << (halves == 1 ? QStringLiteral("tenia una meitat")
                                : QStringLiteral("tenia %1 meitats").arg(halves))
                       + QStringLiteral(" de parella UTF-16 sense l'altra, que no és cap caràcter");
        // The row is changed in place, while the phrase keeps the value as it was read, so the
        // user sees both.
        row[i] = QVariant(kept);
        changes << changedValueText(columnName(i), text, kept,
                                    why.join(QStringLiteral("; "))
                                        + QStringLiteral(": s'hi ha posat «�»"));
    }
    return changes;
}

QString decodedUtf8(QByteArrayView bytes, QStringList *invalidRuns)
{
    QString text;
    qsizetype valid = 0; // where the run of good bytes in hand began
    qsizetype at = 0;
    while (at < bytes.size()) {
        if (const int length = sequenceLength(bytes, at); length > 0) {
            at += length;
            continue;
        }
        // Good bytes are decoded as one slice; only a bad position stops the scan. Example: 41 ED
        // A0 80 42. ED fails because A0 exceeds 9F, and neither A0 nor 80 begins a sequence, so
        // the run "ED A0 80" becomes one U+FFFD and the text is "A", U+FFFD, "B".
        text += QString::fromUtf8(bytes.sliced(valid, at - valid));
        QStringList run;
        // Every byte at which no sequence begins joins the same run, so a cut-short E2 82 followed
        // by 41 gives the single run "E2 82", and 41 is read as "A".
        while (at < bytes.size() && sequenceLength(bytes, at) == 0)
            run << QStringLiteral("%1").arg(quint8(bytes[at++]), 2, 16, QLatin1Char('0')).toUpper();
        text += QChar(Replacement);
        if (invalidRuns)
            *invalidRuns << run.join(u' ');
        valid = at;
    }
    text += QString::fromUtf8(bytes.sliced(valid));
    return text;
}

} // namespace tavex::caseimport
