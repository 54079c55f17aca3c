// The one scoring of the open case on the real window: what the three
// results panels and the printed results show for cases whose figures could
// mislead (a blank item a prediction needs, a direct score of 0 at a young
// age, no answers at all, a severity sum beyond the norm rows, illustrative
// norms), that screen and paper give the same figures, that opening scores
// once, the stored case in the heading while the forms hold edits, and the
// assessment age kept or updated when a case is saved in a later year.
#include "base/drawing/RecordingSurface.h"
#include "base/gui/Printer.h"
#include "base/gui/widgets/ReadingRow.h"
#include "base/gui/widgets/TabLabel.h"
#include "casestore/AlumneTable.h"
#include "casestore/CaseEntries.h"
#include "casestore/CaseRecord.h"
#include "forms/panels/DGenerals.h"
#include "reports/PrintedResults.h"
#include "results/panels/Grafics.h"
#include "results/panels/Perfil.h"
#include "results/panels/Resultats.h"
#include "scoring/CaseResult.h"
#include "scoring/ScoringFixture.h"
#include "support/CaseWindowFixture.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

using namespace tavex;
using drawing::DrawOp;

namespace {

const QString Illustrative = QStringLiteral("BAREMS IL·LUSTRATIUS: no vàlids per avaluar");
const QString Unsaved =
    QStringLiteral("Hi ha canvis sense desar: es mostren els resultats del cas desat.");

class OneScoringTest : public CaseWindowFixture {
protected:
    void TearDown() override
    {
        state.BDBarems = nullptr;
        CaseWindowFixture::TearDown();
        norms.reset();
    }

    void useNorms(bool illustrative)
    {
        norms::NormTables tables = scoringtest::fixtureNorms();
        tables.illustrative = illustrative;
        norms = std::make_unique<scoringtest::NormsFile>(tables);
        state.BDBarems = norms->database.get();
    }

    // Stores a case born in `birthYear` and assessed at `age`, then opens
    // it from the list as a user does.
    qint64 storeAndOpen(const QString &name, int birthYear, int age,
                        const std::array<QString, 5> &answers)
    {
        CaseEntries entries;
        entries.eap = QStringLiteral("B07");
        entries.name = name;
        entries.birthYear = QString::number(birthYear);
        entries.answers = answers;
        state.LlistaCasos->addNew();
        // Saved on 14 May of the year of the assessment.
        writeCase(*state.LlistaCasos, entries, birthYear + age,
                  QDateTime(QDate(birthYear + age, 5, 14), QTime(12, 30)));
        state.LlistaCasos->update();
        const qint64 reference =
            database->scalar(QStringLiteral("SELECT max(\"Referència\") FROM \"Alumne\""))
                .toLongLong();
        openCaseFromList(reference);
        return reference;
    }

    void clickTab(int tab) { QTest::mouseClick(window->tabLabel(tab), Qt::LeftButton); }

    QStringList sheetLines()
    {
        clickTab(Principal::TabResultats);
        return window->resultats().sheetText().split(u'\n');
    }

    // The centile graph of scale `escala`, opened by a click on its name.
    QString graphDescription(int escala)
    {
        clickTab(Principal::TabResultats);
        Resultats &r = window->resultats();
        const results::ZonaEscala &box = r.zonesEscala().at(std::size_t(escala));
        QTest::mouseClick(
            &r, Qt::LeftButton, {},
            r.twips().toPixels((box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0));
        const QString text = window->grafics().accessibleDescription();
        QTest::mouseClick(window->grafics().C1(), Qt::LeftButton);
        return text;
    }

    // The two printed pages of the open case, recorded on the paper's
    // printable area, from the scoring the print command prints.
    std::pair<QStringList, QStringList> paperTexts()
    {
        const scoring::CaseResult *result = controller->result();
        if (!result) {
            ADD_FAILURE() << "no case is open";
            return {};
        }
        drawing::Printer printer({QDir::tempPath(), QStringLiteral("pdf")});
        drawing::RecordingSurface page1(printer.ScaleWidth(), printer.ScaleHeight());
        reports::drawResultsPage(page1, *result, reports::PerfilColumns::design(), printer.Width());
        drawing::RecordingSurface page2(printer.ScaleWidth(), printer.ScaleHeight());
        reports::drawCentilGraphPage(page2, *result);
        return {page1.texts(), page2.texts()};
    }

    std::unique_ptr<scoringtest::NormsFile> norms;
};

// The 21 cells of the score table, column by column, as the sheet's
// description gives them.
QStringList screenCells(const QStringList &lines)
{
    static const QRegularExpression row(
        QStringLiteral("^[^:]+: Punt\\. directa (\\S+); Punt\\. CENTIL (\\S+); Punt\\. Z (\\S+)$"));
    std::array<QStringList, 3> columns;
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = row.match(line);
        if (!m.hasMatch())
            continue;
        for (int j = 0; j < 3; ++j)
            columns[std::size_t(j)] << m.captured(j + 1);
    }
    return columns[0] + columns[1] + columns[2];
}

TEST_F(OneScoringTest, MisleadingCasesOnScreenAndPaper)
{
    struct Case {
        const char *what;
        int birthYear;
        int age;
        std::array<QString, 5> answers;
        bool illustrative;
        // Lines the sheet's description (and the printed results page) must
        // hold, and must not.
        std::vector<QString> sheetHas;
        std::vector<QString> sheetLacks;
        int escala;           // the centile graph looked at
        QString graphHas;     // in its description
        QString intIndex;     // on the profile panel and on paper
        QString intPrognosis; // idem
        QString intWhy;       // the index box's accessible description
    } cases[] = {
        {"a blank item with a non-zero coefficient, aged 16",
         2010,
         16,
         {" 11111111111111111", "", "", "", ""},
         false,
         {QStringLiteral("Atenció: 76 ítems sense resposta (HM 1, HS 19, HVP 21, HVC 19, PC 16); "
                         "compten com a 0.")},
         {Illustrative},
         norms::scale::HM,
         QStringLiteral("Habilitats Motores: Punt. directa 17; Punt. CENTIL 25;"),
         QStringLiteral("—"),
         QStringLiteral("—"),
         QStringLiteral("no calculable: falten respostes")},
        {"direct scores of 0 at age 3 are looked up; severities of 5 sum 40",
         2023,
         3,
         {"000000000000000000", "0000000000000000000", "000000000000000000000",
          "0000000000000000000", "0505050505050505"},
         false,
         {QStringLiteral("Habilitats Motores: Punt. directa 0; Punt. CENTIL 1,5; Punt. Z -1,250"),
          // Beyond the last norm row (32): the centile of that row, 32 + 1.5.
          QStringLiteral("Gravetat dels Problemes de conducta: Punt. directa 40; Punt. CENTIL 33,5;"
                         " Punt. Z 7,500")},
         {QStringLiteral("Atenció:"), Illustrative},
         norms::scale::PCG,
         QStringLiteral("; 40: fora de l'escala"),
         QStringLiteral("5"),
         QStringLiteral("negatiu"),
         QStringLiteral("5")},
        {"no item answered, illustrative norms",
         2014,
         12,
         {"", "", "", "", ""},
         true,
         {QStringLiteral("Atenció: 93 ítems sense resposta (HM 18, HS 19, HVP 21, HVC 19, PC 16); "
                         "compten com a 0."),
          Illustrative,
          QStringLiteral("TOTAL TAVEX: Punt. directa 0; Punt. CENTIL 6; Punt. Z -3,250")},
         {},
         norms::scale::TOTAL,
         Illustrative,
         QStringLiteral("5"),
         QStringLiteral("negatiu"),
         QStringLiteral("5")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        useNorms(c.illustrative);
        storeAndOpen(QStringLiteral("Marc Puig"), c.birthYear, c.age, c.answers);
        const QStringList sheet = sheetLines();
        const auto [page1, page2] = paperTexts();
        for (const QString &line : c.sheetHas) {
            EXPECT_TRUE(sheet.contains(line) || sheet.join(u'\n').contains(line))
                << line.toStdString();
            // Paper prints the notices as lines and the figures in cells.
            if (line.startsWith(QStringLiteral("Atenció")) || line == Illustrative) {
                EXPECT_TRUE(page1.contains(line)) << line.toStdString();
            }
        }
        for (const QString &line : c.sheetLacks) {
            EXPECT_FALSE(sheet.join(u'\n').contains(line)) << line.toStdString();
            EXPECT_FALSE(page1.join(u'\n').contains(line)) << line.toStdString();
        }
        EXPECT_EQ(page2.contains(Illustrative), c.illustrative);

        const QString graph = graphDescription(c.escala);
        EXPECT_TRUE(graph.contains(c.graphHas)) << graph.toStdString();
        if (c.graphHas.contains(QStringLiteral("fora de l'escala"))) {
            EXPECT_EQ(page2.count(QStringLiteral("40: fora de l'escala")), 2)
                << "both printed graphs of PCG say so";
        }

        clickTab(Principal::TabPerfil);
        Perfil &p = window->perfil();
        EXPECT_EQ(p.Text1(0)->text(), c.intIndex);
        EXPECT_EQ(p.Label2(0)->text(), c.intPrognosis);
        EXPECT_EQ(p.Text1(0)->accessibleDescription(), c.intWhy);
        EXPECT_EQ(p.accessibleDescription().contains(Illustrative), c.illustrative);
        // Paper's prediction row of INT: name, index, error, prognosis.
        const auto at = page1.indexOf(norms::typeCaption(norms::type::INT));
        ASSERT_GE(at, 0);
        EXPECT_EQ(page1.value(at + 1), c.intIndex);
        EXPECT_EQ(page1.value(at + 3), c.intPrognosis);

        pressCommand(*window, Principal::Cancella);
    }
}

TEST_F(OneScoringTest, ScreenAndPaperGiveTheSameFiguresAndOpeningScoresOnce)
{
    useNorms(false);
    const int before = controller->scoringCount();
    storeAndOpen(
        QStringLiteral("Núria Vives"), 2011, 15,
        {"3210 3210321032103", "2222222222222222222", "1111111111", "", "5432101234500123"});
    EXPECT_EQ(controller->scoringCount(), before + 1);

    const QStringList sheet = sheetLines();
    const QStringList screen = screenCells(sheet);
    ASSERT_EQ(screen.size(), 21);
    const QString graph = graphDescription(norms::scale::HS);
    clickTab(Principal::TabPerfil);
    QStringList screenPredictions;
    QStringList spoken = sheet;
    spoken << graph << window->perfil().accessibleDescription();
    for (int row = 0; row < 5; ++row) {
        screenPredictions << window->perfil().Text1(row)->text()
                          << window->perfil().Label3(row)->text()
                          << window->perfil().Label2(row)->text();
        spoken << window->perfil().row(row)->rowText()
               << window->perfil().Text1(row)->accessibleDescription()
               << window->perfil().Label3(row)->accessibleName();
    }
    // What a screen reader is given reads right in Catalan: a decimal comma,
    // never a point, and a 0 before it.
    static const QRegularExpression pointFigure(QStringLiteral("\\d\\.\\d|(^|[^\\d])[.,]\\d"));
    for (const QString &text : spoken)
        EXPECT_FALSE(text.contains(pointFigure)) << text.toStdString();
    EXPECT_TRUE(spoken.join(u' ').contains(u','));
    pressCommand(*window, Principal::ImprimeixResultats);
    clickTab(Principal::TabResultats);
    // Every panel, the graph and the print command read the one scoring.
    EXPECT_EQ(controller->scoringCount(), before + 1);

    // Paper: the 21 figures are its first bold texts, column by column.
    const auto [page1, page2] = paperTexts();
    drawing::Printer printer({QDir::tempPath(), QStringLiteral("pdf")});
    drawing::RecordingSurface paper(printer.ScaleWidth(), printer.ScaleHeight());
    reports::drawResultsPage(paper, *controller->result(), reports::PerfilColumns::design(),
                             printer.Width());
    QStringList paperCells;
    for (const DrawOp &op : paper.ops(DrawOp::Kind::Text))
        if (op.font.Bold && paperCells.size() < 21)
            paperCells << spokenFigure(op.text);
    EXPECT_EQ(paperCells, screen) << "the figures said are those printed";

    QStringList paperPredictions;
    for (int t = 1; t <= norms::TypeCount; ++t) {
        const auto at = page1.indexOf(norms::typeCaption(t));
        ASSERT_GE(at, 0);
        paperPredictions << page1.value(at + 1) << page1.value(at + 2) << page1.value(at + 3);
    }
    EXPECT_EQ(paperPredictions, screenPredictions);
}

TEST_F(OneScoringTest, HeadingShowsTheStoredCaseAndSaysWhenTheFormsHoldEdits)
{
    useNorms(false);
    const qint64 reference =
        storeAndOpen(QStringLiteral("Pau Soler"), 2012, 14, {"1", "", "", "", ""});
    // The case's number and the date of its last save tell two assessments
    // of one pupil apart, on screen and on paper.
    const QString heading =
        QStringLiteral("Nom: Pau Soler   (cas B07-%1, desat el 14/05/2026)").arg(reference);
    QStringList sheet = sheetLines();
    EXPECT_EQ(sheet.at(0), heading);
    EXPECT_FALSE(sheet.contains(Unsaved));

    // A name typed but not saved: the sheet keeps the stored one and says so.
    clickTab(Principal::TabDGenerals);
    QLineEdit *name = window->dGenerals().T1();
    name->setFocus();
    QTest::keyClicks(name, "x");
    sheet = sheetLines();
    EXPECT_EQ(sheet.at(0), heading);
    EXPECT_EQ(sheet.at(1), QStringLiteral("Edat d'avaluació: 14 anys (any de naixement: 2012)"));
    EXPECT_TRUE(sheet.contains(Unsaved));
    EXPECT_TRUE(graphDescription(norms::scale::HM).contains(Unsaved));
    clickTab(Principal::TabPerfil);
    EXPECT_TRUE(window->perfil().accessibleDescription().contains(Unsaved));
    // The focus lands on the first row, which says it first.
    EXPECT_EQ(QApplication::focusWidget(), window->perfil().row(0));
    EXPECT_TRUE(window->perfil().row(0)->rowText().startsWith(Unsaved))
        << window->perfil().row(0)->rowText().toStdString();
    // Paper prints the stored case, and has nothing to say about the forms.
    const auto [page1, page2] = paperTexts();
    EXPECT_EQ(page1.at(0), heading);
    EXPECT_FALSE(page1.contains(Unsaved));
}

TEST_F(OneScoringTest, SavingInALaterYearAsksBeforeChangingTheAssessmentAge)
{
    useNorms(false);
    struct Case {
        const char *what;
        int currentYear;
        int correctedBirthYear; // 0: unchanged
        MessageBox::Button answer;
        bool asked;
        int storedAge;
    } cases[] = {
        {"same year: nothing asked", 2024, 0, MessageBox::Yes, false, 14},
        {"a later year, \"No\": the age stays", 2026, 0, MessageBox::No, true, 14},
        {"a later year, \"Sí\": the age is updated", 2026, 0, MessageBox::Yes, true, 16},
        {"a corrected birth year, \"No\": the assessment year stays", 2026, 2011, MessageBox::No,
         true, 13},
        {"a corrected birth year, \"Sí\"", 2026, 2011, MessageBox::Yes, true, 15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        currentYear = c.currentYear;
        // Born 2010, assessed in 2024 at 14.
        const qint64 reference =
            storeAndOpen(QStringLiteral("Jan Mas"), 2010, 14, {"2", "", "", "", ""});
        if (c.correctedBirthYear) {
            QComboBox *years = window->dGenerals().Combo1(DGenerals::BirthYearList);
            years->setCurrentIndex(years->findText(QString::number(c.correctedBirthYear)));
        }
        // Something else edited too, which is saved whatever the answer.
        window->dGenerals().T1()->setText(QStringLiteral("Jan Mas i Pons"));
        boxes.answerWith(c.answer);
        shown.clear();
        pressCommand(*window, Principal::Desa);
        boxes.answerWith(MessageBox::Ok);

        ASSERT_EQ(shown.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            const int newAge = c.currentYear - (c.correctedBirthYear ? c.correctedBirthYear : 2010);
            EXPECT_EQ(shown[0].icon, MessageBox::Question);
            EXPECT_EQ(shown[0].text,
                      QStringLiteral("Aquest cas es va avaluar amb 14 anys. Si el deseu ara, "
                                     "l'edat d'avaluació passarà a %1 anys i les puntuacions "
                                     "canviaran. Voleu actualitzar l'edat?")
                          .arg(newAge));
        }
        const auto row =
            database->openQuery(QStringLiteral("SELECT \"Inicials\", \"Edat\", \"AnyNaix\" FROM "
                                               "\"Alumne\" WHERE \"Referència\"=?"),
                                {reference});
        EXPECT_EQ(row->field(0).toString(), QStringLiteral("Jan Mas i Pons"));
        EXPECT_EQ(row->field(1).toInt(), c.storedAge);
        EXPECT_EQ(row->field(2).toInt(), c.correctedBirthYear ? c.correctedBirthYear : 2010);
        EXPECT_EQ(visibleCommands(), startCommands) << "saved";
    }
}

class GraphTitlesTest : public MainWindowFixture {};

TEST_F(GraphTitlesTest, ScaleTitlesAreNeverCoveredByTheOpaqueTitleLabels)
{
    const std::pair<int, int> screens[] = {{1280, 1024}, {1366, 768}, {1920, 1080}, {1920, 1200}};
    for (const auto &[w, h] : screens) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        buildWindow();
        const double twipsPerPixel = 15;
        window->runLayoutPass(w * twipsPerPixel, h * twipsPerPixel);
        window->show();
        Grafics &g = window->grafics();
        for (int escala = 1; escala <= norms::ScaleCount; ++escala) {
            g.setEscala(escala);
            g.bringToFront();
            drawing::PictureSurface &picture = g.picture();
            picture.Font.Bold = true;
            const double titleWidth = picture.TextWidth(norms::scaleCaption(escala));
            picture.Font.Bold = false;
            const results::GraficsLayout layout = g.graphLayout();
            for (int k = 0; k < 2; ++k) {
                QLabel *label = g.Label1(k);
                const double titleLeft = layout.areas[std::size_t(k)].right() - titleWidth;
                EXPECT_LT(label->geometry().right(), g.twips().toPixelsX(titleLeft))
                    << norms::scaleCodeText(escala).toStdString() << " graph " << k;
                // The label still shows its whole caption.
                EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
            }
        }
        window->hide();
    }
}

} // namespace
