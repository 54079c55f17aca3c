// The move changes no figure: every case of the team's Jet file, scored as
// imported, gives what the same answers typed in and saved give.

#include "ImportFixture.h"
#include "scoring/ScoringFixture.h"
#include "support/JetFixtures.h"

#include "caseimport/CaseImport.h"
#include "caseimport/SourceOpening.h"
#include "casestore/CaseValidation.h"
#include "scoring/CaseAnswers.h"
#include "scoring/CaseResult.h"
#include "scoring/norms/NormsCsv.h"

#include <QSet>
#include <gtest/gtest.h>

#include <cmath>

using namespace tavex;
using namespace importtest;

namespace {

// The answer strings the answer panel would show for a stored row; none
// when a stored answer is no digit the panel accepts.
std::optional<std::array<QString, AnswerRowCount>> typedAnswers(const Row &row)
{
    std::array<QString, AnswerRowCount> answers;
    for (int k = 0; k < AnswerRowCount; ++k) {
        const AnswerRow &scale = AnswerRows[size_t(k)];
        for (int j = 0; j < scale.items; ++j) {
            const QVariant &value = row[size_t(scale.firstColumn + j)];
            const std::optional<int> digit = storedWholeWithin(value, scale.highestDigit - '0');
            if (!value.isNull() && !digit)
                return std::nullopt;
            answers[size_t(k)] += value.isNull() ? u' ' : QChar(u'0' + *digit);
        }
    }
    return answers;
}

// The case typed in so that a save stores the same answers, birth year and
// age. The name does not count in any figure: a row without one gets a
// stand-in, since the save asks for a name.
std::optional<std::pair<CaseEntries, int>> typedCase(const Row &row)
{
    const auto answers = typedAnswers(row);
    const QVariant &edat = row[alumne::Edat];
    const double age = edat.toDouble();
    // A save stores a whole age; a Null or 7.5 cannot be typed in.
    if (!answers || edat.isNull() || age != std::floor(age))
        return std::nullopt;
    CaseEntries entries;
    entries.name = row[alumne::Inicials].toString().trimmed().isEmpty()
                       ? QStringLiteral("Sense nom")
                       : row[alumne::Inicials].toString();
    entries.eap = row[alumne::EAP].toString();
    const qint64 birthYear = storedNumber(row[alumne::AnyNaix]);
    entries.birthYear = QString::number(birthYear);
    entries.answers = *answers;
    return std::pair{entries, int(birthYear + qint64(age))};
}

scoring::CaseResult scoreRow(const db::Recordset &row, scoring::NormReader &norms)
{
    CaseHeading heading;
    heading.edatCas = storedAge(row.field(alumne::Edat));
    return scoring::scoreCase(heading, scoring::readItemAnswers(row), norms);
}

void expectSameFigures(const scoring::CaseResult &imported, const scoring::CaseResult &typed,
                       qint64 reference)
{
    SCOPED_TRACE("case " + std::to_string(reference));
    EXPECT_FALSE(imported.normsFailure);
    EXPECT_EQ(imported.answers, typed.answers);
    EXPECT_EQ(imported.heading.edatCas, typed.heading.edatCas);
    EXPECT_EQ(imported.puntuacions.directa, typed.puntuacions.directa);
    EXPECT_EQ(imported.puntuacions.centil, typed.puntuacions.centil);
    EXPECT_EQ(imported.puntuacions.z, typed.puntuacions.z);
    EXPECT_EQ(imported.centilsPerEdat, typed.centilsPerEdat);
    EXPECT_EQ(imported.blanks.perBlock, typed.blanks.perBlock);
    for (size_t t = 1; t < imported.prediccions.size(); ++t) {
        const scoring::Prediccio &a = imported.prediccions[t], &b = typed.prediccions[t];
        EXPECT_EQ(a.index, b.index) << "type " << t;
        EXPECT_EQ(a.sense, b.sense) << "type " << t;
        EXPECT_EQ(a.positiu, b.positiu) << "type " << t;
    }
    for (size_t s = 1; s < imported.edat.size(); ++s) {
        EXPECT_EQ(imported.edat[s].increments, typed.edat[s].increments) << "scale " << s;
        EXPECT_EQ(imported.edat[s].mitjana, typed.edat[s].mitjana) << "scale " << s;
        EXPECT_EQ(imported.poblacio[s].increments, typed.poblacio[s].increments) << "scale " << s;
    }
}

} // namespace

TEST(ScoresAfterImport, EveryCaseOfTheTeamsFileScoresAsTypedIn)
{
    scoringtest::NormsFile normsFile(
        norms::readNormsCsv(QStringLiteral(TAVEX_SOURCE_DIR "/data/norms")));
    scoring::NormReader norms(*normsFile);

    DataFolder folder;
    auto source = caseimport::openCaseSource(jetFixture(QStringLiteral("TAVEX-Kelmar.mdb")),
                                             folder.paths.caseDatabase(), TargetKey, {});
    const caseimport::ImportReport report = caseimport::importCases(
        *source, *folder.database, folder.paths, QDateTime::currentDateTime());
    // Where each row of the file went: its own number unless renumbered.
    QHash<qint64, qint64> renumbered;
    QSet<qint64> repeated;
    for (const caseimport::ReportLine &line : report.lines) {
        if (line.outcome == caseimport::RowOutcome::Renumbered)
            renumbered.insert(line.row, line.other);
        if (line.outcome == caseimport::RowOutcome::RepeatedInFile)
            repeated.insert(line.row);
    }

    // The typed-in cases go into a case database of their own, saved as the
    // program saves them, from the rows as the team's file holds them.
    TempDir typedFolder;
    const QString typedPath = typedFolder.path(QStringLiteral("teclejats.mdb"));
    createCaseDatabase(typedPath, TargetKey);
    auto typedDatabase = db::Database::open(typedPath, {.exclusive = false, .key = TargetKey});

    QSet<qint64> skipped;
    qint64 compared = 0;
    source->rewind();
    Row row;
    for (qint64 place = 1; source->next(row); ++place) {
        if (repeated.contains(place))
            continue;
        const qint64 reference = renumbered.value(place, row[alumne::Referencia].toLongLong());
        const auto typed = typedCase(row);
        if (!typed) {
            skipped.insert(reference);
            continue;
        }
        ASSERT_FALSE(validateCase(typed->first)) << reference;
        auto list = typedDatabase->openRecordset(QStringLiteral("Alumne"));
        list->addNew();
        writeCase(*list, typed->first, typed->second, {});
        list->update();
        auto saved = typedDatabase->openQuery(
            QStringLiteral("SELECT * FROM \"Alumne\" WHERE \"Referència\" = ?"),
            {list->lastModified()});
        auto imported = folder.database->openQuery(
            QStringLiteral("SELECT * FROM \"Alumne\" WHERE \"Referència\" = ?"), {reference});
        ASSERT_EQ(imported->recordCount(), 1) << reference;
        expectSameFigures(scoreRow(*imported, norms), scoreRow(*saved, norms), reference);
        ++compared;
    }
    // Not typable: answers out of range (51 to 56: 4, -1, 2.5, 99, 6, -2)
    // and ages that are no whole number (27 Null, 32 7.5, 33 12.4).
    EXPECT_EQ(skipped, (QSet<qint64>{27, 32, 33, 51, 52, 53, 54, 55, 56}));
    EXPECT_EQ(compared, 300 - skipped.size());
}
