/*
 * Checks a stored Alumne row against what this program's save would write, collecting one Catalan
 * phrase per doubtful value through a Checker that wraps the row. It also turns stored values into
 * report text and into case numbers. The lists a value may be chosen from are built once, on first
 * use, and reused for every row. Column captions passed as lambdas are built only when a value
 * fails.
 */
#include "caseimport/RowChecks.h"

#include "base/text/ConsoleText.h"
#include "casestore/AlumneTable.h"
#include "casestore/AnswerRows.h"
#include "casestore/CaseName.h"
#include "casestore/CaseRecord.h"
#include "casestore/SaveDate.h"
#include "forms/CodeLists.h"
#include "reports/SheetWriter.h"

#include <QSet>

#include <cmath>
#include <type_traits>

namespace tavex::caseimport {

namespace {

// The most a resource box holds: three digits.
constexpr int LargestResource = 999;
// A birth year as the list shows it: four digits.
constexpr int FirstYear = 1000;
constexpr int LastYear = 9999;

// True only for an Int or LongLong, or for a finite Double with no fraction, inside [low, high].
// For example, 1995.0 passes for 1000..9999, while 1995.5, the text "1995", a bool and Null all
// fail.
bool isWhole(const QVariant &value, qint64 low, qint64 high)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const qint64 v = value.toLongLong();
        return v >= low && v <= high;
    }
    case QMetaType::Double: {
        const double v = value.toDouble();
        return std::isfinite(v) && v == std::floor(v) && v >= double(low) && v <= double(high);
    }
    default: return false;
    }
}

// A yes/no: a bool, or 0 and 1 as a save stores it, or -1 as some Jet
// writers store true.
bool isYesNo(const QVariant &value)
{
    return value.typeId() == QMetaType::Bool || isWhole(value, -1, 1);
}

// Holds a reference to the row, so the row must outlive the Checker. Each failure is added as
// "name value reason", with the value shown by storedValueText.
class Checker {
public:
    explicit Checker(const std::vector<QVariant> &row) : m_row(row) {}

    // `what` names the column; it is made only for a value found wrong.
    template <typename Name> void whole(int ordinal, const Name &what, qint64 low, qint64 high)
    {
        if (!isWhole(m_row[size_t(ordinal)], low, high))
            add(ordinal, what,
                QStringLiteral("no és un nombre enter de %1 a %2").arg(low).arg(high));
    }

    template <typename Name> void listIndex(int ordinal, const Name &what, qsizetype items)
    {
        // A list of n items accepts 0 to n − 1: with 5 items, a 5 is reported as "0 a 4". With no
        // items the range is empty and every value fails.
        if (!isWhole(m_row[size_t(ordinal)], 0, items - 1))
            add(ordinal, what,
                QStringLiteral("no és cap entrada de la llista (0 a %1)").arg(items - 1));
    }

    template <typename Name> void add(int ordinal, const Name &what, const QString &why)
    {
        // A Name callable with no arguments is called here, and only when a value failed; its
        // result then goes through the text branch.
        if constexpr (std::is_invocable_v<Name>)
            add(ordinal, what(), why);
        else
            m_found << QStringLiteral("%1 %2 %3")
                           .arg(what, storedValueText(m_row[size_t(ordinal)]), why);
    }

    const QVariant &operator[](int ordinal) const { return m_row[size_t(ordinal)]; }
    QStringList found() const { return m_found; }

private:
    const std::vector<QVariant> &m_row;
    QStringList m_found;
};

// The lists a save chooses from, made once: a row is checked against them
// many thousand times.
struct Lists {
    QSet<QString> teams;
    qsizetype schooling = 0;
    qsizetype typologies = 0;
};

const Lists &lists()
{
    // A function-local static, so the lists are built on the first call, safely under the C++
    // rules for static initialisation, and kept from then on.
    static const Lists made = [] {
        const QStringList teams = codes::teamCodes();
        return Lists{QSet<QString>(teams.begin(), teams.end()), codes::schoolingTypes().size(),
                     codes::typologies().size()};
    }();
    return made;
}

QString columnCaption(int ordinal)
{
    // The ordinal is shown as it is, counted from 0, unlike the positions in sourceColumnsFault's
    // messages.
    return QStringLiteral("%1 (columna %2)").arg(alumne::columnNames()[ordinal]).arg(ordinal);
}

} // namespace

// 12 and 12.0 give 12, while 0, -3, 12.5, a text, a bool and Null give none. The same bound limits
// ints and doubles alike.
std::optional<qint64> storedCaseNumber(const QVariant &value)
{
    // Beyond 2^53 a double no longer tells whole numbers apart.
    constexpr qint64 Largest = qint64(1) << 53;
    if (!isWhole(value, 1, Largest))
        return std::nullopt;
    return value.toLongLong();
}

QString storedValueText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr: return QStringLiteral("buit");
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("sí") : QStringLiteral("no");
    case QMetaType::Int:
    case QMetaType::LongLong: return QString::number(value.toLongLong());
    // A double takes the same text the sheet writer's number cell gives it.
    case QMetaType::Double: return QString::fromUtf8(reports::Cell::of(value.toDouble()).text);
    case QMetaType::QByteArray: return QStringLiteral("(dades binàries)");
    default: return QStringLiteral("«%1»").arg(withControlsEscaped(value.toString()));
    }
}

QStringList doubtfulValues(const std::vector<QVariant> &row)
{
    using namespace alumne;
    Checker check(row);
    if (!storedCaseNumber(check[Referencia]))
        check.add(Referencia, QStringLiteral("Referència"),
                  QStringLiteral("no és un número de cas"));

    const QVariant &team = check[EAP];
    // The team code must be a text and must be in the list; a number that equals a code is still
    // reported.
    if (team.typeId() != QMetaType::QString || !lists().teams.contains(team.toString()))
        check.add(EAP, QStringLiteral("EAP"), QStringLiteral("no és a la llista d'equips"));

    const QVariant &name = check[Inicials];
    // A name that is not text counts as empty and gets the "no name" phrase. A text that
    // storedName would store differently gets the second phrase, which quotes the stored form.
    const QString stored =
        name.typeId() == QMetaType::QString ? storedName(name.toString()) : QString();
    if (stored.isEmpty())
        check.add(Inicials, QStringLiteral("Inicials"),
                  QStringLiteral("no és cap nom: el desament demana un nom"));
    else if (stored != name.toString())
        check.add(Inicials, QStringLiteral("Inicials"),
                  QStringLiteral("es desaria com «%1»").arg(stored));

    if (!isWhole(check[AnyNaix], FirstYear, LastYear))
        check.add(AnyNaix, QStringLiteral("AnyNaix"), QStringLiteral("no és cap any"));
    check.listIndex(TEscol, QStringLiteral("TEscol"), lists().schooling);
    check.listIndex(TCas, QStringLiteral("TCas"), lists().typologies);
    // Every column from FirstInternalResource up to, but not including, GC01 is a resource box of
    // 0 to 999.
    for (int i = FirstInternalResource; i < GC01; ++i)
        check.whole(
            i, [i] { return QStringLiteral("Recurs ") + columnCaption(i); }, 0, LargestResource);
    check.whole(GC01, QStringLiteral("GC01"), 0, 4);
    check.whole(GC02, QStringLiteral("GC02"), 0, 4);
    // GC03 and GC04 are yes/no values, so a bool, 0, 1 or -1 pass. columnNames() here resolves to
    // alumne::columnNames through the using-directive.
    for (const int aid : {GC03, GC04})
        if (!isYesNo(check[aid]))
            check.add(aid, columnNames()[aid], QStringLiteral("no és ni sí ni no"));
    const auto &descriptive = codes::descriptiveLists();
    for (int i = 0; i < codes::DescriptiveListCount; ++i)
        check.listIndex(
            FirstDescriptive + i,
            [&, i] {
                return descriptive[size_t(i)].caption
                       + QStringLiteral(" (columna %1)").arg(FirstDescriptive + i);
            },
            descriptive[size_t(i)].items.size());

    for (const AnswerRow &scale : AnswerRows) {
        // highestDigit is a character, so '4' − '0' gives 4 and answers must lie in 0 to 4. A Null
        // answer is not reported.
        const int highest = scale.highestDigit - '0';
        for (int j = 0; j < scale.items; ++j) {
            const QVariant &answer = check[scale.firstColumn + j];
            if (!answer.isNull() && !storedWholeWithin(answer, highest))
                check.add(scale.firstColumn + j,
                          QStringLiteral("Resposta %1 %2 (columna %3)")
                              .arg(QLatin1String(scale.code))
                              .arg(j + 1)
                              .arg(scale.firstColumn + j),
                          QStringLiteral("fora de 0 a %1").arg(highest));
        }
    }

    // There are two cases: storedAge reads no age, or the age read lies outside the birth-year
    // list's range.
    const std::optional<int> age = storedAge(check[Edat]);
    if (!age)
        check.add(Edat, QStringLiteral("Edat"), QStringLiteral("no és cap edat en anys"));
    else if (*age < codes::YoungestAge || *age > codes::OldestAge)
        check.add(Edat, QStringLiteral("Edat"),
                  QStringLiteral("és fora de les edats de la llista d'anys de naixement (%1 a %2)")
                      .arg(codes::YoungestAge)
                      .arg(codes::OldestAge));
    // DataDesat is checked only in a row long enough to hold it, and only when it is not Null.
    if (row.size() > size_t(DataDesat) && !check[DataDesat].isNull()
        && !savedMoment(check[DataDesat]))
        check.add(DataDesat, QStringLiteral("DataDesat"), QStringLiteral("no és cap moment"));
    return check.found();
}

} // namespace tavex::caseimport
