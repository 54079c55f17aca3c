// "Exporta la llista…" on the case list of the real window, over a real case
// database and the scoring fixture's norms: the file holds what the results
// panels show for each case; a cancelled or failed export leaves no file.
#include "reports/CaseExportFixture.h"
#include "results/CaseNotices.h"
#include "scoring/ScoringFixture.h"
#include "support/CaseWindowFixture.h"
#include "support/SheetReading.h"

#include "app/ListExportController.h"
#include "base/gui/widgets/TabLabel.h"
#include "results/FigureText.h"
#include "results/ResultsDescription.h"
#include "results/panels/Perfil.h"
#include "results/panels/Resultats.h"
#include "scoring/CaseResult.h"

#include <QDir>
#include <QProgressDialog>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace tavex;
using Target = ListExportController::Target;

namespace {

// Each test gets the real main window over a real case database, with the session pointed at the
// scoring fixture's norms and with a data folder and an output folder inside the temporary
// directory.
class ListExport : public CaseWindowFixture {
protected:
    void SetUp() override
    {
        CaseWindowFixture::SetUp();
        // The session only borrows the database owned by the `norms` member, so TearDown clears
        // this pointer before the base fixture tears the window down.
        state.BDBarems = norms.database.get();
        state.paths.dataFolder = temp.path("dades");
        QDir().mkpath(state.paths.dataFolder);
        // Only "out" is created, so a target in subfolders under it, as in the third test, cannot
        // be written.
        QDir().mkpath(temp.path("out"));
    }
    void TearDown() override
    {
        state.BDBarems = nullptr;
        CaseWindowFixture::TearDown();
    }

    // All cases go in one transaction, and each row is added, filled with the fixed save year and
    // time, and updated before the next, so every export sees the same stored data.
    void store(const std::vector<CaseEntries> &cases)
    {
        db::Database::Transaction transaction(*database);
        for (const CaseEntries &entries : cases) {
            state.LlistaCasos->addNew();
            writeCase(*state.LlistaCasos, entries, exporttest::SaveYear, exporttest::SavedAt);
            state.LlistaCasos->update();
        }
        transaction.commit();
    }

    // "Veu la llista", then "Exporta la llista…" answered with `target`.
    void exportTheList(const std::optional<Target> &target)
    {
        // Stands in for the save dialog: it keeps the path the controller suggested and answers
        // with the scripted target, where an empty optional plays a cancelled dialog.
        listExport->dialogs().askTarget = [this, target](QWidget *, const QString &suggested) {
            suggestedPath = suggested;
            return target;
        };
        // The export button belongs to the list panel, so the list is shown first; the tests read
        // `shown` right after the click, so the export and its message finish within it.
        pressCommand(*window, Principal::VeuLlista);
        QPushButton *button = window->llistats().exportButton();
        ASSERT_TRUE(button->isVisible());
        EXPECT_EQ(button->text(), QStringLiteral("Exporta la llista…"));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QStringList outFiles() const
    {
        // Hidden files count too, so a temporary file left behind would show up as an extra entry.
        return QDir(temp.path("out")).entryList(QDir::Files | QDir::Hidden);
    }

    scoringtest::NormsFile norms;
    QString suggestedPath;
};

// A blank cell stays absent instead of becoming 0, so a figure the case lacks compares as missing,
// not as zero.
std::optional<double> number(const QString &cell)
{
    if (cell.isEmpty())
        return std::nullopt;
    return cell.toDouble();
}

} // namespace

TEST_F(ListExport, TheFileHoldsWhatTheResultsPanelsShowForEveryCase)
{
    using namespace exporttest;
    // Three cases plus the header row give the four rows expected below.
    store({fullCase(), blanksCase(), emptyCase()});
    const QString target = temp.path("out/casos.xlsx");
    exportTheList(Target{target, reports::ExportFormat::Xlsx, false});
    EXPECT_TRUE(suggestedPath.startsWith(state.paths.dataFolder)
                || suggestedPath.contains("casos-"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Exporta la llista");
    EXPECT_EQ(shown[0].text, "S'han exportat 3 casos a:\n" + target);
    EXPECT_EQ(outFiles(), QStringList{"casos.xlsx"});

    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const SheetRows rows = readXlsxSheet(file.readAll(), "Casos").rows;
    ASSERT_EQ(rows.size(), 4u);
    const QStringList header = rows[0];
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const QStringList &row = rows[r];
        // Cells are found by header caption; a missing column gives index -1, and `value` then
        // returns an empty string, so it reads as a blank cell.
        const auto cell = [&](const QString &column) { return row.value(header.indexOf(column)); };
        const qint64 reference = cell("Referència").toLongLong();
        SCOPED_TRACE(reference);

        // The exported figures, put back into the score table and the
        // centiles by age that the results sheet describes.
        scoring::Puntuacions p;
        // Zero-initialised, so only age slots with a figure in the file are overwritten.
        scoring::CentilsPerEdat byAge{};
        for (int s = 1; s <= norms::ScaleCount; ++s) {
            const QString code = norms::scaleCodeText(s);
            p.directa[std::size_t(s)] = number(cell(code + " PD"));
            p.centil[std::size_t(s)] = number(cell(code + " Centil"));
            p.z[std::size_t(s)] = number(cell(code + " Z"));
            // Only the first AgeChartScales scales carry centiles by age; the rest stop after PD,
            // centile and Z.
            if (s > scoring::AgeChartScales)
                continue;
            // Age a goes to slot a - 2, and slot 0 takes the population centile read just below.
            for (int age = norms::FirstNormAge; age <= norms::LastNormAge; ++age)
                if (const auto c = number(cell(QStringLiteral("%1 centil %2").arg(code).arg(age))))
                    byAge[std::size_t(s)][std::size_t(age - 2)] = int(*c);
            if (const auto c = number(cell(code + " centil població")))
                byAge[std::size_t(s)][0] = int(*c);
        }

        openCaseFromList(reference);
        QTest::mouseClick(window->tabLabel(Principal::TabResultats), Qt::LeftButton);
        // The sheet's description with the exported figures and blank counts
        // in place of the case's own: it must read the same.
        ASSERT_NE(controller->result(), nullptr);
        // The case's own result is copied and only its scores, age centiles and blank counts are
        // swapped for the exported ones, so equal sheet text means the file holds every figure the
        // sheet shows.
        scoring::CaseResult exported = *controller->result();
        exported.puntuacions = p;
        exported.centilsPerEdat = byAge;
        // The order of these five names must match the index order of `perBlock`.
        const char *blocks[] = {"HM", "HS", "HVP", "HVC", "PC"};
        for (std::size_t b = 0; b < 5; ++b)
            exported.blanks.perBlock[b] =
                cell(QStringLiteral("%1 sense resposta").arg(blocks[b])).toInt();
        EXPECT_EQ(results::descripcioResultats(exported.heading,
                                               results::headingNotices(exported, false), p, byAge),
                  window->resultats().sheetText());

        QTest::mouseClick(window->tabLabel(Principal::TabPerfil), Qt::LeftButton);
        const scoring::Prediccions &shownPredictions = window->perfil().prediccions();
        // For each type the index cell is empty exactly when the profile panel shows no index;
        // values are compared through figureText, so only the displayed rounding must agree.
        for (int t = 1; t <= norms::TypeCount; ++t) {
            const QString code = norms::typeCodeText(t);
            const scoring::Prediccio &onScreen = shownPredictions[std::size_t(t)];
            const QString index = cell(code + " Índex");
            EXPECT_EQ(index.isEmpty(), !onScreen.index) << code.toStdString();
            if (onScreen.index) {
                EXPECT_EQ(results::figureText(index.toDouble(), true),
                          results::figureText(double(*onScreen.index), true));
                EXPECT_EQ(cell(code + " Pronòstic"), onScreen.positiu ? "POSITIU" : "negatiu");
            } else {
                EXPECT_EQ(cell(code + " Pronòstic"), "");
            }
        }
        // Leaves the case before the next row opens another from the list.
        pressCommand(*window, Principal::Cancella);
    }
}

TEST_F(ListExport, ACancelledExportSaysSoAndLeavesNoFile)
{
    // ProgressFrom + 20 copies of one case, so the export is long enough to show its progress
    // dialog.
    std::vector<CaseEntries> many(ListExportController::ProgressFrom + 20, exporttest::fullCase());
    store(many);
    const QString target = temp.path("out/casos.csv");
    int updates = 0;
    // Each progress update must come with the dialog visible; once the value reaches 100 the test
    // presses its single button, which must read "Cancel·la".
    listExport->dialogs().progressUpdated = [&](QProgressDialog &progress) {
        ++updates;
        EXPECT_TRUE(progress.isVisible());
        if (progress.value() >= 100) {
            const auto buttons = progress.findChildren<QPushButton *>();
            ASSERT_EQ(buttons.size(), 1);
            EXPECT_EQ(buttons[0]->text(), "Cancel·la");
            QTest::mouseClick(buttons[0], Qt::LeftButton);
        }
    };
    exportTheList(Target{target, reports::ExportFormat::Csv, true});
    // At least three updates, so the cancel arrives during the export and not before it starts.
    EXPECT_GE(updates, 3);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "S'ha cancel·lat l'exportació: no s'ha escrit cap fitxer.");
    EXPECT_EQ(outFiles(), QStringList());

    // The save dialog cancelled: nothing happens, nothing is said.
    shown.clear();
    // A cancelled save dialog: the controller must neither write nor show any message.
    exportTheList(std::nullopt);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(outFiles(), QStringList());
}

TEST_F(ListExport, AFileThatCannotBeWrittenIsToldAndTheProgramGoesOn)
{
    store({exporttest::fullCase()});
    // The subfolders "no/hi" do not exist, so creating the temporary file fails.
    exportTheList(Target{temp.path("out/no/hi/és.xlsx"), reports::ExportFormat::Xlsx, false});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, MessageBox::Warning);
    EXPECT_TRUE(shown[0].text.startsWith("No es pot crear un fitxer temporal"));
    EXPECT_TRUE(shown[0].text.endsWith("No s'ha escrit cap fitxer."));
    EXPECT_EQ(outFiles(), QStringList());
    // The list panel is still shown after the warning.
    EXPECT_TRUE(window->llistats().isVisible());
}

TEST(ListExportTarget, TheChosenFilterAndTheTypedNameGiveFormatAndNames)
{
    using reports::ExportFormat;
    // One row per check: the typed path, the chosen filter index, and the expected file, format
    // and pseudonym flag.
    struct Case {
        QString path;
        int filter;
        QString file;
        ExportFormat format;
        bool pseudonyms;
    };
    // Per these rows, odd filters ask for pseudonyms; filters 0–1 mean xlsx, 2–3 csv, 4–5
    // spreadsheet csv; a typed .xlsx or .csv (any case) sets the format, except that filter 4 or 5
    // with .csv keeps SpreadsheetCsv; an unknown suffix such as ".2026" gets the filter's
    // extension added.
    const Case cases[] = {
        {"/a/casos", 0, "/a/casos.xlsx", ExportFormat::Xlsx, false},
        {"/a/casos", 1, "/a/casos.xlsx", ExportFormat::Xlsx, true},
        {"/a/casos", 2, "/a/casos.csv", ExportFormat::Csv, false},
        {"/a/casos", 3, "/a/casos.csv", ExportFormat::Csv, true},
        {"/a/casos.CSV", 0, "/a/casos.CSV", ExportFormat::Csv, false},
        {"/a/casos.xlsx", 3, "/a/casos.xlsx", ExportFormat::Xlsx, true},
        {"/a/casos.2026", 2, "/a/casos.2026.csv", ExportFormat::Csv, false},
        {"/a/casos", 4, "/a/casos.csv", ExportFormat::SpreadsheetCsv, false},
        {"/a/casos", 5, "/a/casos.csv", ExportFormat::SpreadsheetCsv, true},
        {"/a/casos.csv", 5, "/a/casos.csv", ExportFormat::SpreadsheetCsv, true},
        {"/a/casos.xlsx", 4, "/a/casos.xlsx", ExportFormat::Xlsx, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " " + std::to_string(c.filter));
        const Target t = ListExportController::targetFor(c.path, c.filter);
        EXPECT_EQ(t.path, c.file);
        EXPECT_EQ(t.format, c.format);
        EXPECT_EQ(t.pseudonyms, c.pseudonyms);
    }
    // Each filter says what its file is for.
    const QStringList filters = ListExportController::fileFilters();
    // Six filters, indexed as in the table above.
    ASSERT_EQ(filters.size(), 6);
    for (int f : {2, 3})
        EXPECT_TRUE(filters[f].startsWith("CSV per a programes d'estadística")) << f;
    for (int f : {4, 5})
        EXPECT_TRUE(filters[f].startsWith("CSV per a fulls de càlcul")) << f;
}
