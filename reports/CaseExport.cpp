/*
 * Writes the stored cases to a spreadsheet or CSV file, one row per case: its identity, codes,
 * resources and answers, followed by the figures scored from them. exportColumns defines the
 * header and caseRow fills the cells in exactly that order, so the two must change together.
 * exportCases chooses the cases (in pseudonym order when pseudonyms are on) and writes through a
 * SheetWriter into a DurableFile. It reports progress every ProgressStep rows and puts the file at
 * its target only after the writer has finished. With pseudonyms the name column is left out, the
 * case number is replaced by a keyed pseudonym and the save moment is cut down to a school year.
 */
#include "reports/CaseExport.h"

#include "base/database/Cursor.h"
#include "base/database/Database.h"
#include "base/files/DurableFile.h"
#include "base/files/PrivateFiles.h"
#include "casestore/AlumneQueries.h"
#include "casestore/AlumneTable.h"
#include "casestore/AnswerRows.h"
#include "casestore/CaseRecord.h"
#include "casestore/SaveDate.h"
#include "forms/CodeLists.h"
#include "reports/Pseudonyms.h"
#include "reports/SheetWriter.h"
#include "scoring/CaseAnswers.h"
#include "scoring/CaseResult.h"
#include "scoring/norms/NormsDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace tavex::reports {

// ---------------------------------------------------------------------------
// The scoring, asked in one place: the one scoring of a case that the
// results panels and the printed results read.
ExportFigures scoreForExport(const scoring::ItemAnswers &answers, std::optional<int> edatCas,
                             scoring::NormReader &barems)
{
    // Only the age of the heading is filled in for scoreCase; every other field keeps its default.
    CaseHeading stored;
    stored.edatCas = edatCas;
    const scoring::CaseResult result = scoring::scoreCase(stored, answers, barems);
    // The exception leaves exportCases before putInPlace is reached, so no partly written file is
    // put at the target.
    if (result.normsFailure)
        throw *result.normsFailure; // not a file with every figure missing

    ExportFigures figures;
    const scoring::Puntuacions &scores = result.puntuacions;
    figures.directa = scores.directa;
    figures.centil = scores.centil;
    figures.z = scores.z;
    // Scales count from 1 here, while ages count from 0. A centil the scoring could not give
    // leaves that figure at its default, which caseRow writes as an empty cell.
    for (std::size_t s = 1; s <= std::size_t(scoring::AgeChartScales); ++s)
        for (std::size_t a = 0; a < std::size_t(scoring::AgeChartColumns); ++a)
            if (const auto &centil = result.centilsPerEdat[s][a])
                figures.centilsPerEdat[s][a] = double(*centil);
    // Prediction types count from 1.
    for (std::size_t t = 1; t <= std::size_t(norms::TypeCount); ++t) {
        const scoring::Prediccio &prediction = result.prediccions[t];
        figures.index[t] = prediction.index;
        if (prediction.index) // no prognosis without an index
            figures.positiu[t] = prediction.positiu;
    }
    // Blank answers per block, one count for each AnswerRows entry, in block order.
    figures.blanks = result.blanks.perBlock;
    return figures;
}

bool illustrativeNorms(db::Database &barems)
{
    return norms::hasIllustrativeMark(barems);
}
// ---------------------------------------------------------------------------

namespace {

// The general and descriptive codes: their column in Alumne, caption and list.
struct CodeColumn {
    // Index of the field in an Alumne row, passed to Cursor::value.
    int ordinal;
    QString caption;
    // The list whose position the stored number gives; caseRow shows items[n] for a stored n.
    QStringList items;
};

// The fourteen resource columns: named by the caption beside their box,
// with the block it is in, since two captions occur in both blocks.
struct ResourceColumn {
    int ordinal;
    // Header text, prefixed "Intern: " or "Extern: " so the captions found in both blocks stay
    // distinct.
    QString name;
    QString caption;
    // Chooses "extern" or "intern" in the column's description.
    bool external;
};

const std::vector<ResourceColumn> &resourceColumns()
{
    // Built on the first call and kept. The internal captions take consecutive ordinals from
    // FirstInternalResource and the external ones from FirstExternalResource, so each caption list
    // must follow the table's column order.
    static const std::vector<ResourceColumn> columns = [] {
        std::vector<ResourceColumn> c;
        const QStringList &internal = codes::internalResourceCaptions();
        for (int i = 0; i < internal.size(); ++i)
            c.push_back({alumne::FirstInternalResource + i,
                         QStringLiteral("Intern: ") + internal[i], internal[i], false});
        const QStringList &external = codes::externalResourceCaptions();
        for (int i = 0; i < external.size(); ++i)
            c.push_back({alumne::FirstExternalResource + i,
                         QStringLiteral("Extern: ") + external[i], external[i], true});
        return c;
    }();
    return columns;
}

const std::vector<CodeColumn> &codeColumns()
{
    // The descriptive lists take consecutive ordinals from FirstDescriptive, in the order
    // descriptiveLists() returns them.
    static const std::vector<CodeColumn> columns = [] {
        std::vector<CodeColumn> c;
        c.push_back(
            {alumne::TEscol, QStringLiteral("Tipus d'escolarització"), codes::schoolingTypes()});
        c.push_back({alumne::TCas, QStringLiteral("Tipologia del cas"), codes::typologies()});
        int ordinal = alumne::FirstDescriptive;
        for (const codes::DescriptiveList &list : codes::descriptiveLists())
            c.push_back({ordinal++, list.caption, list.items});
        return c;
    }();
    return columns;
}

QString text(std::string_view utf8)
{
    // Built from the view's size, so the view need not end in a NUL.
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::vector<SheetColumn> exportColumns(bool pseudonyms)
{
    // Each entry is a name, a description and a third figure the SheetWriter receives. The order
    // must match caseRow cell for cell, including which columns pseudonyms leave out or replace.
    std::vector<SheetColumn> c;
    c.push_back({"EAP", QStringLiteral("Equip (EAP) que ha avaluat el cas."), 6});
    if (pseudonyms)
        c.push_back({QStringLiteral("Referència"),
                     QStringLiteral("Pseudònim del cas: el mateix cas té el mateix pseudònim en "
                                    "totes les exportacions d'aquesta base de dades de casos; "
                                    "sense aquesta base de dades no es pot saber de quin cas es "
                                    "tracta."),
                     14});
    else
        c.push_back({QStringLiteral("Referència"),
                     QStringLiteral("Número del cas a la base de dades de casos."), 11});
    // With pseudonyms there is no name column; caseRow writes one cell (the pseudonym) in place of
    // two.
    if (!pseudonyms)
        c.push_back({"Nom", QStringLiteral("Nom o referència de l'alumne/a."), 30});
    c.push_back({"AnyNaix", QStringLiteral("Any de naixement."), 9});
    c.push_back({"Edat", QStringLiteral("Edat d'avaluació desada, en anys."), 6});
    // The exact moment is printed on the case's results: beside a pseudonym
    // it would tell which case that is. The school year serves the year's
    // figures as well.
    if (pseudonyms)
        c.push_back({"CursDesat",
                     QStringLiteral("Curs escolar (de setembre a agost) de l'últim desament del "
                                    "cas; buit per als casos desats abans que el programa en "
                                    "guardés la data. Amb pseudònims no hi ha la data exacta."),
                     10});
    else
        c.push_back({"DataDesat",
                     QStringLiteral("Data i hora de l'últim desament del cas; buida per als "
                                    "casos desats abans que el programa la guardés."),
                     17});
    const std::vector<CodeColumn> &codes = codeColumns();
    // The schooling type and the typology, then the resources and the case
    // management, in the order of table Alumne, then the descriptive codes.
    for (std::size_t k = 0; k < codes.size(); ++k) {
        const CodeColumn &code = codes[k];
        c.push_back({alumne::columnNames()[code.ordinal],
                     code.caption + QStringLiteral(": el text de la llista."), 24});
        if (code.ordinal != alumne::TCas)
            continue;
        for (const ResourceColumn &resource : resourceColumns())
            c.push_back(
                {resource.name,
                 QStringLiteral("Recurs %1 %2, en minuts per setmana.")
                     .arg(resource.external ? QStringLiteral("extern") : QStringLiteral("intern"),
                          resource.caption),
                 12});
        c.push_back({"GC01",
                     QStringLiteral("Mòduls d'atenció del psicopedagog de l'equip: 1 a 4; 0 "
                                    "quan no se n'ha marcat cap."),
                     6});
        c.push_back({"GC02",
                     QStringLiteral("Mòduls d'atenció del treballador social de l'equip: 1 a "
                                    "4; 0 quan no se n'ha marcat cap."),
                     6});
        c.push_back({"GC03", QStringLiteral("Ajut de transport: sí o no."), 6});
        c.push_back({"GC04", QStringLiteral("Ajut de menjador: sí o no."), 6});
    }
    // One column per item, named by block code and item number ("PC 3"). In the conduct problems
    // block an odd item is a frequency and an even one a severity: PC 1 is frequency, PC 2
    // severity.
    for (const AnswerRow &block : AnswerRows)
        for (int k = 1; k <= block.items; ++k) {
            // The code is compared as bytes through QByteArrayView.
            const bool problems = QByteArrayView(block.code) == "PC";
            c.push_back({QStringLiteral("%1 %2").arg(QLatin1String(block.code)).arg(k),
                         problems ? QStringLiteral("Resposta %1 de problemes de conducta (%2), "
                                                   "0 a 5; buida: sense resposta.")
                                        .arg(k)
                                        .arg(k % 2 == 1 ? QStringLiteral("freqüència")
                                                        : QStringLiteral("gravetat"))
                                  : QStringLiteral("Resposta a l'ítem %1 de %2, 0 a 3; buida: "
                                                   "sense resposta.")
                                        .arg(k)
                                        .arg(QLatin1String(block.code)),
                         problems ? 5.0 : 6.0});
        }
    // Three columns per scale: raw score, centil and Z, matching the three cells caseRow writes
    // per scale.
    for (const norms::ScaleCode &s : norms::Scales) {
        const QString code = text(s.code), caption = text(s.caption);
        c.push_back({code + QStringLiteral(" PD"),
                     QStringLiteral("Puntuació directa de %1.").arg(caption), 9});
        c.push_back({code + QStringLiteral(" Centil"),
                     QStringLiteral("Centil de %1 a l'edat de barem del cas.").arg(caption), 11});
        c.push_back({code + QStringLiteral(" Z"),
                     QStringLiteral("Puntuació Z de %1 a l'edat de barem del cas.").arg(caption),
                     9});
    }
    // For each chart scale, one column per norm age from FirstNormAge to LastNormAge, then the
    // population column. caseRow writes centilsPerEdat[s][1..] and then [s][0], so slot 0 is the
    // population and the count of ages must equal AgeChartColumns - 1 for header and rows to line
    // up.
    for (int s = 1; s <= scoring::AgeChartScales; ++s) {
        const QString code = norms::scaleCodeText(s), caption = norms::scaleCaption(s);
        for (int age = norms::FirstNormAge; age <= norms::LastNormAge; ++age)
            c.push_back({QStringLiteral("%1 centil %2").arg(code).arg(age),
                         QStringLiteral("Centil de la puntuació directa de %1 als barems de %2 "
                                        "anys.")
                             .arg(caption)
                             .arg(age),
                         13});
        c.push_back({code + QStringLiteral(" centil població"),
                     QStringLiteral("Centil de la puntuació directa de %1 als barems de tota la "
                                    "població.")
                         .arg(caption),
                     16});
    }
    // One blank-count column per block, in AnswerRows order like figures.blanks.
    for (const AnswerRow &block : AnswerRows)
        c.push_back({QStringLiteral("%1 sense resposta").arg(QLatin1String(block.code)),
                     QStringLiteral("Nombre d'ítems de %1 sense resposta (compten com a 0).")
                         .arg(QLatin1String(block.code)),
                     12});
    // Two columns per prediction type: index and prognosis.
    for (const norms::TypeCode &t : norms::Types) {
        const QString code = text(t.code), caption = text(t.caption);
        c.push_back({code + QStringLiteral(" Índex"),
                     QStringLiteral("Índex de predicció de %1.").arg(caption), 11});
        c.push_back({code + QStringLiteral(" Pronòstic"),
                     QStringLiteral("Pronòstic de %1: POSITIU o negatiu.").arg(caption), 11});
    }
    return c;
}

// These notes are only handed to the xlsx writer. The illustrative-norms warning, when it applies,
// comes first.
QStringList legendNotes(const CaseExportOptions &options, bool illustrative)
{
    QStringList notes;
    if (illustrative)
        notes << QStringLiteral("BAREMS IL·LUSTRATIUS: no vàlids per avaluar. Les xifres "
                                "d'aquest fitxer s'han calculat amb barems fets pel generador, "
                                "no amb una mostra normativa.");
    notes << QStringLiteral("Barems utilitzats: %1")
                 .arg(QDir::toNativeSeparators(options.normsSource));
    notes << QStringLiteral("Una cel·la buida és una xifra que no es pot calcular (o una "
                            "resposta que no s'ha donat).");
    if (options.pseudonyms)
        notes << QStringLiteral("Exportació amb pseudònims: no hi ha cap nom i la referència és "
                                "un pseudònim.");
    return notes;
}

// The school year a date falls in, September to August: "2025-2026".
QString schoolYear(const QDate &date)
{
    // September starts a new school year: 15 Sept 2025 gives "2025-2026", and so does 31 Aug 2026.
    const int first = date.month() >= 9 ? date.year() : date.year() - 1;
    return QStringLiteral("%1-%2").arg(first).arg(first + 1);
}

std::optional<qint64> wholeValue(const QVariant &value)
{
    // Null, and text that does not read as a whole number, both give no value.
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 v = value.toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

Cell numberCell(const QVariant &value)
{
    const auto v = wholeValue(value);
    // A null or non-numeric value becomes an empty cell, not 0.
    return v ? Cell::of(double(*v)) : Cell::empty();
}

// The row of the case the statement stands on.
std::vector<Cell> caseRow(const db::Cursor &row, scoring::NormReader &barems,
                          const QByteArray &secret, bool pseudonyms)
{
    // The cells follow exportColumns(pseudonyms) one for one.
    std::vector<Cell> cells;
    cells.reserve(240);
    const QString eap = row.value(alumne::EAP).toString();
    const qint64 referencia = row.value(alumne::Referencia).toLongLong();
    cells.push_back(Cell::of(eap));
    if (pseudonyms) {
        // One keyed pseudonym, made from the secret, the team and the number, stands for both the
        // number and the name.
        cells.push_back(Cell::of(pseudonym(secret, eap, referencia)));
    } else {
        cells.push_back(Cell::of(double(referencia)));
        cells.push_back(Cell::of(row.value(alumne::Inicials).toString()));
    }
    cells.push_back(numberCell(row.value(alumne::AnyNaix)));
    // The same age is written to the row and passed to the scoring below.
    const std::optional<int> edat = storedAge(row.value(alumne::Edat));
    cells.push_back(edat ? Cell::of(double(*edat)) : Cell::empty());
    // A file from before the date was kept has no such column.
    const std::optional<QDateTime> saved = row.columnCount() > alumne::DataDesat
                                               ? savedMoment(row.value(alumne::DataDesat))
                                               : std::nullopt;
    // Without pseudonyms the optional moment is handed on as it is, so a missing date gives an
    // empty cell.
    if (!pseudonyms)
        cells.push_back(Cell::of(saved));
    else if (saved)
        cells.push_back(Cell::of(schoolYear(saved->date())));
    else
        cells.push_back(Cell::empty());

    for (const CodeColumn &code : codeColumns()) {
        const auto index = wholeValue(row.value(code.ordinal));
        // A stored index inside the list shows its text. One outside it shows the number itself so
        // it can be seen (7 with five items gives 7). A null or non-numeric value gives an empty
        // cell.
        if (index && *index >= 0 && *index < code.items.size())
            cells.push_back(Cell::of(code.items[qsizetype(*index)]));
        else
            cells.push_back(index ? Cell::of(double(*index)) : Cell::empty());
        // Resources and case management come only after the typology code, as in the header.
        if (code.ordinal != alumne::TCas)
            continue;
        for (const ResourceColumn &resource : resourceColumns())
            cells.push_back(numberCell(row.value(resource.ordinal)));
        cells.push_back(numberCell(row.value(alumne::GC01)));
        cells.push_back(numberCell(row.value(alumne::GC02)));
        // Any nonzero stored value reads "sí"; 0 reads "no".
        for (const int flag : {alumne::GC03, alumne::GC04}) {
            const auto yes = wholeValue(row.value(flag));
            cells.push_back(yes ? Cell::of(*yes != 0 ? QStringLiteral("sí") : QStringLiteral("no"))
                                : Cell::empty());
        }
    }

    // Every item starts with no answer; each one is set from its stored column below.
    scoring::ItemAnswers answers{};
    for (int item = 1; item <= norms::ItemCount; ++item) {
        const QVariant stored = row.value(alumne::itemColumn(item));
        // The parsed answer goes to scoring even when it is NoAnswer. Only its cell shows the
        // stored text instead.
        const std::optional<int> answer = scoring::storedAnswer(stored, item);
        answers[std::size_t(item - 1)] = answer;
        if (!answer)
            cells.push_back(Cell::empty());
        else if (*answer == scoring::NoAnswer)
            cells.push_back(Cell::of(stored.toString())); // kept as stored, to be seen and mended
        else
            cells.push_back(Cell::of(double(*answer)));
    }

    // Throws when the norms fail, which ends the whole export.
    const ExportFigures figures = scoreForExport(answers, edat, barems);
    for (std::size_t s = 1; s <= std::size_t(norms::ScaleCount); ++s) {
        cells.push_back(Cell::of(figures.directa[s]));
        cells.push_back(Cell::of(figures.centil[s]));
        cells.push_back(Cell::of(figures.z[s]));
    }
    // Ages from slot 1 come first and slot 0 last, under the population column.
    for (std::size_t s = 1; s <= std::size_t(scoring::AgeChartScales); ++s) {
        for (std::size_t a = 1; a < std::size_t(scoring::AgeChartColumns); ++a)
            cells.push_back(Cell::of(figures.centilsPerEdat[s][a]));
        cells.push_back(Cell::of(figures.centilsPerEdat[s][0]));
    }
    for (int blanks : figures.blanks)
        cells.push_back(Cell::of(double(blanks)));
    for (std::size_t t = 1; t <= std::size_t(norms::TypeCount); ++t) {
        cells.push_back(figures.index[t] ? Cell::ofSingle(*figures.index[t]) : Cell::empty());
        if (figures.positiu[t])
            cells.push_back(Cell::of(*figures.positiu[t] ? QStringLiteral("POSITIU")
                                                         : QStringLiteral("negatiu")));
        else
            cells.push_back(Cell::empty());
    }
    return cells;
}

// Progress is reported every 50 cases written: with 120 cases, after 50 and 100, plus the calls
// before and after the loop.
constexpr qint64 ProgressStep = 50;

// A pseudonymised export lists its cases in pseudonym order: in case-number
// or list order a row's place would tell which case it is. The chosen cases
// (every case when none are chosen) that are still stored.
std::vector<qint64> inPseudonymOrder(db::Database &casos, const QByteArray &secret,
                                     const std::optional<std::vector<qint64>> &chosen)
{
    // With no chosen list, every stored case is wanted.
    std::optional<QSet<qint64>> wanted;
    if (chosen)
        wanted.emplace(chosen->begin(), chosen->end());
    std::vector<std::pair<QString, qint64>> rows;
    // Column 0 is the team and column 1 the case number.
    auto row = casos.openCursor(alumne::teamsAndReferencesSql());
    while (row->next()) {
        const qint64 referencia = row->value(1).toLongLong();
        // A chosen number no longer stored is dropped here.
        if (!wanted || wanted->contains(referencia))
            rows.emplace_back(pseudonym(secret, row->value(0).toString(), referencia), referencia);
    }
    // Pairs sort by pseudonym, and by case number when two pseudonyms are equal.
    std::sort(rows.begin(), rows.end());
    std::vector<qint64> order;
    order.reserve(rows.size());
    for (const auto &[name, referencia] : rows)
        order.push_back(referencia);
    return order;
}

} // namespace

QStringList exportColumnNames(bool pseudonyms)
{
    QStringList names;
    for (const SheetColumn &column : exportColumns(pseudonyms))
        names << column.name;
    return names;
}

ExportResult exportCases(db::Database &casos, db::Database &barems, const QString &target,
                         const CaseExportOptions &options, const ExportProgress &progress)
{
    // The secret is only fetched, or made, when pseudonyms are on; otherwise it stays empty and
    // caseRow does not use it.
    const QByteArray secret = options.pseudonyms ? ensurePseudonymSecret(casos) : QByteArray();
    const std::vector<SheetColumn> columns = exportColumns(options.pseudonyms);
    // With pseudonyms there is always a list, even when nothing is chosen, so the per-reference
    // branch below serves every pseudonymised export.
    const std::optional<std::vector<qint64>> references =
        options.pseudonyms ? inPseudonymOrder(casos, secret, options.references)
                           : options.references;

    // The total is the list's size, or the stored count when every case is exported.
    qint64 total = 0;
    if (references)
        total = qint64(references->size());
    else
        total = casos.scalar(alumne::caseCountSql()).toLongLong();

    // Rows are written to output.path(). The target is only replaced by putInPlace at the end,
    // which no earlier return or throw reaches.
    DurableFile output(target, DurableFile::Naming::UnnamedWherePossible);
    if (QString why; !output.create(&why))
        throw ExportError(
            QStringLiteral("No es pot crear un fitxer temporal a %1: %2.")
                .arg(QDir::toNativeSeparators(QFileInfo(target).absolutePath()), why));
    // Only the xlsx writer gets the legend notes; the CSV writer is told which dialect to use.
    std::unique_ptr<SheetWriter> writer =
        options.format == ExportFormat::Xlsx
            ? xlsxWriter(output.path(), target, columns,
                         legendNotes(options, illustrativeNorms(barems)))
            : csvWriter(output.path(), target, columns,
                        options.format == ExportFormat::SpreadsheetCsv ? CsvDialect::Spreadsheet
                                                                       : CsvDialect::Statistics);
    // The norms each case needs are read once for the whole export.
    scoring::NormReader norms(barems);

    qint64 done = 0;
    // With no callback the export never cancels. A callback that returns false cancels it.
    const auto tell = [&]() { return !progress || progress(done, total); };
    // The first call, with done = 0, can cancel before any row is written.
    if (!tell())
        return ExportResult::Cancelled;
    const auto writeCase = [&](const db::Cursor &row) {
        writer->writeRow(caseRow(row, norms, secret, options.pseudonyms));
        ++done;
        // tell() is only called when done reaches a multiple of ProgressStep; otherwise the case
        // counts as written and the loop goes on.
        return done % ProgressStep != 0 || tell();
    };

    // Only the columns up to DataDesat are required. caseRow checks for DataDesat itself.
    const auto checkColumns = [](const db::Cursor &row) {
        if (row.columnCount() < alumne::ColumnsBeforeDataDesat)
            throw ExportError(QStringLiteral("La taula Alumne no té les columnes esperades."));
    };
    if (references) {
        // The statement is prepared once with a placeholder number and rerun for each case.
        auto row = casos.openCursor(alumne::caseByReferenceSql(), {qint64(0)});
        checkColumns(*row);
        for (const qint64 referencia : *references) {
            row->rerun({referencia});
            if (!row->next()) {
                // Lowering the total keeps it equal to the rows actually written, so the final
                // report reads done == total.
                --total; // deleted since the list was made
                continue;
            }
            if (!writeCase(*row))
                return ExportResult::Cancelled;
        }
    } else {
        auto row = casos.openCursor(alumne::casesByReferenceSql());
        checkColumns(*row);
        while (row->next())
            if (!writeCase(*row))
                return ExportResult::Cancelled;
    }
    // The last report comes after every row but before the file is finished, so a cancel here
    // still leaves the target untouched.
    if (!tell())
        return ExportResult::Cancelled;
    // The writer is finished and destroyed before the file is put in place.
    writer->finish();
    writer.reset();
    // The file is put in place with the private file mode.
    if (QString why; !output.putInPlace(PrivateFileMode, &why))
        throw ExportError(QStringLiteral("No s'ha pogut desar el fitxer %1: %2.")
                              .arg(QDir::toNativeSeparators(target), why));
    return ExportResult::Written;
}

} // namespace tavex::reports
