// The three results panels on the real window over a real case database and
// a small norms database whose figures are worked out by hand: the results
// sheet and the lines a screen reader walks on it, choosing a scale's graph,
// "Tancar", the profile table, a few pixels of each picture, and a damaged
// norms file.
#include "base/drawing/PainterSurface.h"
#include "base/gui/widgets/ReadingRow.h"
#include "base/gui/widgets/TabLabel.h"
#include "casestore/AlumneTable.h"
#include "forms/panels/DGenerals.h"
#include "results/CentilGraph.h"
#include "results/panels/Grafics.h"
#include "results/panels/Perfil.h"
#include "results/panels/Resultats.h"
#include "scoring/ScoringFixture.h"
#include "support/AccessibleEventLog.h"
#include "support/CaseWindowFixture.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace tavex;

namespace {

constexpr qint64 Reference = 7;

class ResultsPanelsTest : public CaseWindowFixture {
protected:
    void SetUp() override
    {
        CaseWindowFixture::SetUp();
        useNorms(scoringtest::fixtureNorms());
    }

    void TearDown() override
    {
        state.BDBarems = nullptr;
        CaseWindowFixture::TearDown();
        norms.reset();
    }

    // The norms database the panels score against, as start-up opens it.
    void useNorms(const norms::NormTables &tables, const char *dropTable = nullptr)
    {
        norms = std::make_unique<scoringtest::NormsFile>(tables);
        if (dropTable) {
            norms->database->close();
            auto writable = db::Database::open(norms->temp.path("Barems.mdb"), {});
            writable->execute(QStringLiteral("DROP TABLE %1").arg(QString::fromLatin1(dropTable)));
            writable->close();
            norms->database = db::Database::open(norms->temp.path("Barems.mdb"),
                                                 {.exclusive = false, .readOnly = true});
        }
        state.BDBarems = norms->database.get();
    }

    // A pupil born in 2010 (aged 16): HM "0" then seventeen 1s (17), HS all
    // 2s (38), every other item unanswered. Stored as the case procedures
    // store it, then opened from the list.
    void openKnownCase()
    {
        auto table = database->openRecordset(QStringLiteral("Alumne"));
        table->addNew();
        table->setField(QStringLiteral("Referència"), Reference);
        table->setField(QStringLiteral("EAP"), QStringLiteral("B01"));
        table->setField(QStringLiteral("Inicials"), QStringLiteral("Laia Serra"));
        table->setField(QStringLiteral("AnyNaix"), 2010);
        table->setField(QStringLiteral("Edat"), 16);
        table->setField(alumne::itemColumn(1), 0);
        for (int item = 2; item <= 18; ++item)
            table->setField(alumne::itemColumn(item), 1);
        for (int item = 19; item <= 37; ++item)
            table->setField(alumne::itemColumn(item), 2);
        table->update();
        table.reset();
        openCaseFromList(Reference);
        ASSERT_NE(controller->result(), nullptr);
        ASSERT_EQ(controller->result()->heading.edatCas, 16);
    }

    void clickTab(int tab) { QTest::mouseClick(window->tabLabel(tab), Qt::LeftButton); }

    // A click on the results panel at a point given in twips.
    void clickResultsAt(double xTwips, double yTwips)
    {
        Resultats &r = window->resultats();
        QTest::mouseClick(&r, Qt::LeftButton, {}, r.twips().toPixels(xTwips, yTwips));
    }
    void clickScaleName(int escala)
    {
        const results::ZonaEscala &box = window->resultats().zonesEscala().at(std::size_t(escala));
        clickResultsAt((box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0);
    }
    // Far right, under the bar chart: no name box there.
    void clickOutsideNames()
    {
        const results::ZonaEscala &box = window->resultats().zonesEscala()[7];
        clickResultsAt(box.right + 200, box.bottom + 400);
    }

    static drawing::ColorValue pixelAt(const QImage &image, const layout::TwipsScale &scale,
                                       double xTwips, double yTwips)
    {
        const QColor c = image.pixelColor(scale.toPixelsX(xTwips), scale.toPixelsY(yTwips));
        return drawing::RGB(c.red(), c.green(), c.blue());
    }

    static bool near(drawing::ColorValue c, int r0, int g0, int b0)
    {
        const QColor q = drawing::toQColor(c);
        return std::abs(q.red() - r0) < 24 && std::abs(q.green() - g0) < 24
               && std::abs(q.blue() - b0) < 24;
    }

    QAccessibleInterface *sheet() const
    {
        return QAccessible::queryAccessibleInterface(&window->resultats());
    }
    // What a screen reader finds on the sheet, line by line.
    QStringList sheetLines() const
    {
        QStringList lines;
        for (int i = 0; i < sheet()->childCount(); ++i)
            lines << sheet()->child(i)->text(QAccessible::Name);
        return lines;
    }

    std::unique_ptr<scoringtest::NormsFile> norms;
};

TEST_F(ResultsPanelsTest, ResultsTabScoresTheStoredCaseAndListsTheSheetLineByLine)
{
    openKnownCase();
    clickTab(Principal::TabResultats);
    ASSERT_EQ(frontPanelName(), "Resultats");

    // Norm age 16: centile = direct + 8 (a direct score of 0 looked up like
    // any other), mean = scale index + 16, deviation 4; centiles by age:
    // direct + age / 2 (halves to even), population direct.
    const QStringList expected =
        QString::fromUtf8(
            "Nom: Laia Serra   (cas B01-7, desat el —)\n" // stored by an earlier version: no date
            "Edat d'avaluació: 16 anys (any de naixement: 2010)\n"
            "Atenció: 56 ítems sense resposta (HM 0, HS 0, HVP 21, HVC 19, PC 16); compten com a "
            "0.\n"
            "TOTAL TAVEX: Punt. directa 55; Punt. CENTIL 63; Punt. Z 9,500\n"
            "Habilitats Motores: Punt. directa 17; Punt. CENTIL 25; Punt. Z -0,250\n"
            "Habilitats socials i comunicatives: Punt. directa 38; Punt. CENTIL 46; Punt. Z 4,750\n"
            "Habilitats per a la vida personal: Punt. directa 0; Punt. CENTIL 8; Punt. Z -5\n"
            "Habilitats per a la vida comunitària: Punt. directa 0; Punt. CENTIL 8; Punt. Z "
            "-5,250\n"
            "Freqüència de Problemes de conducta: Punt. directa 0; Punt. CENTIL 8; Punt. Z -5,500\n"
            "Gravetat dels Problemes de conducta: Punt. directa 0; Punt. CENTIL 8; Punt. Z -5,750\n"
            "Centils corresponents a la puntuació directa en cada edat\n"
            "TOTAL TAVEX: població 55; 3: 56; 4: 57; 5: 58; 6: 58; 7: 58; 8: 59; 9: 60; 10: 60; "
            "11: 60; 12: 61; 13: 62; 14: 62; 15: 62; 16: 63\n"
            "Hab. Motores: població 17; 3: 18; 4: 19; 5: 20; 6: 20; 7: 20; 8: 21; 9: 22; 10: 22; "
            "11: 22; 12: 23; 13: 24; 14: 24; 15: 24; 16: 25\n"
            "Hab. Socials i Com.: població 38; 3: 40; 4: 40; 5: 40; 6: 41; 7: 42; 8: 42; 9: 42; "
            "10: 43; 11: 44; 12: 44; 13: 44; 14: 45; 15: 46; 16: 46\n"
            "Hab. Vida Personal: població 0; 3: 2; 4: 2; 5: 2; 6: 3; 7: 4; 8: 4; 9: 4; 10: 5; "
            "11: 6; 12: 6; 13: 6; 14: 7; 15: 8; 16: 8\n"
            "Hab. Vida Comunitària: població 0; 3: 2; 4: 2; 5: 2; 6: 3; 7: 4; 8: 4; 9: 4; 10: 5; "
            "11: 6; 12: 6; 13: 6; 14: 7; 15: 8; 16: 8")
            .split(u'\n');
    EXPECT_EQ(sheetLines(), expected);
    EXPECT_TRUE(shown.empty());

    // A list of lines, each where the eye finds it: inside the panel, found
    // there again by a point in it, and never read whole at once.
    Resultats &r = window->resultats();
    ASSERT_EQ(sheet()->role(), QAccessible::List);
    EXPECT_EQ(sheet()->text(QAccessible::Name), "Resultats");
    EXPECT_EQ(sheet()->text(QAccessible::Description), "");
    const QRect panel(r.mapToGlobal(QPoint(0, 0)), r.size());
    for (int i = 0; i < sheet()->childCount(); ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface *line = sheet()->child(i);
        EXPECT_EQ(line->role(), QAccessible::ListItem);
        EXPECT_EQ(line->parent(), sheet());
        EXPECT_EQ(sheet()->indexOfChild(line), i);
        const QRect place = line->rect();
        EXPECT_FALSE(place.isEmpty());
        EXPECT_TRUE(panel.contains(place));
        EXPECT_EQ(sheet()->childAt(place.center().x(), place.center().y()), line);
        EXPECT_FALSE(line->state().invisible);
    }
    // The scale lines lie over the name boxes a click chooses.
    for (int escala = 1; escala <= 7; ++escala) {
        const results::ZonaEscala &box = r.zonesEscala()[std::size_t(escala)];
        const QPoint name = r.mapToGlobal(
            r.twips().toPixels((box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0));
        EXPECT_EQ(sheet()->childAt(name.x(), name.y()), sheet()->child(escala + 2)) << escala;
    }

    // The sheet shows the scoring made when the case was opened: a change
    // made to the stored row behind the program's back does not show until
    // the case is opened again.
    const auto row = database->openQuery(
        QStringLiteral("SELECT * FROM \"Alumne\" WHERE \"Referència\"=?"), {qint64(Reference)});
    row->edit();
    row->setField(alumne::itemColumn(1), 3);
    row->update();
    clickTab(Principal::TabDGenerals);
    // Covered, its lines are not showing either.
    EXPECT_TRUE(sheet()->child(3)->state().invisible);
    clickTab(Principal::TabResultats);
    EXPECT_EQ(sheetLines(), expected);
    pressCommand(*window, Principal::Cancella);
    openCaseFromList(Reference);
    clickTab(Principal::TabResultats);
    EXPECT_EQ(sheetLines().at(3),
              QStringLiteral("TOTAL TAVEX: Punt. directa 58; Punt. CENTIL 66; Punt. Z 10,250"));
}

TEST_F(ResultsPanelsTest, KeysWalkTheSheetAndTheFocusGoesToTheLine)
{
    ASSERT_TRUE(AccessibleEventLog::available());
    openKnownCase();
    AccessibleEventLog log;
    clickTab(Principal::TabResultats);
    Resultats &r = window->resultats();
    ASSERT_TRUE(r.hasFocus());
    const QStringList lines = sheetLines();
    ASSERT_EQ(lines.size(), 16);

    // The line a screen reader is told has the focus, after the panel's own
    // focus, so that the line is what it says.
    const auto lastFocus = [&] {
        const auto focus = log.of(QAccessible::Focus);
        return focus.empty() ? AccessibleEventLog::Entry{} : focus.back();
    };
    QTest::qWait(0);
    EXPECT_EQ(lastFocus().object, &r);
    EXPECT_EQ(lastFocus().child, 0);
    EXPECT_EQ(lastFocus().name, lines[0]);
    EXPECT_EQ(lastFocus().role, QAccessible::ListItem);

    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int line;
    } steps[] = {
        {Qt::Key_Down, {}, 1},  {Qt::Key_Down, {}, 2},
        {Qt::Key_Up, {}, 1},    {Qt::Key_End, {}, 15},
        {Qt::Key_Down, {}, 15}, {Qt::Key_Home, {}, 0},
        {Qt::Key_Up, {}, 0},    {Qt::Key_Tab, {}, 1},
        {Qt::Key_Tab, {}, 2},   {Qt::Key_Backtab, Qt::ShiftModifier, 1},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
        log.clear();
        QTest::keyClick(&r, Qt::Key(step.key), step.modifiers);
        EXPECT_TRUE(r.hasFocus());
        EXPECT_EQ(r.currentSheetRow(), step.line);
        ASSERT_EQ(log.of(QAccessible::Focus).size(), 1u);
        EXPECT_EQ(lastFocus().object, &r);
        EXPECT_EQ(lastFocus().child, step.line);
        EXPECT_EQ(lastFocus().name, lines[step.line]);
        for (int i = 0; i < sheet()->childCount(); ++i)
            EXPECT_EQ(sheet()->child(i)->state().focused, i == step.line) << i;
        EXPECT_EQ(sheet()->focusChild(), sheet()->child(step.line));
    }

    // Return on a line without a scale opens nothing; on a scale's line it
    // opens that scale's graph, as its number key does, and "Tancar" brings
    // the reader back to that line.
    QTest::keyClick(&r, Qt::Key_Return);
    EXPECT_EQ(frontPanelName(), "Resultats");
    QTest::keyClick(&r, Qt::Key_Down);
    QTest::keyClick(&r, Qt::Key_Down);
    QTest::keyClick(&r, Qt::Key_Down);
    ASSERT_EQ(r.currentSheetRow(), 4);
    QTest::keyClick(&r, Qt::Key_Return);
    ASSERT_EQ(frontPanelName(), QString::fromUtf8("Gràfics"));
    EXPECT_EQ(window->grafics().escalaGrafic(), 2);
    log.clear();
    QTest::mouseClick(window->grafics().C1(), Qt::LeftButton);
    QTest::qWait(0);
    EXPECT_EQ(lastFocus().child, 4);
    EXPECT_EQ(lastFocus().name, lines[4]);

    // The keys 1 to 7 still open each scale's graph (Space too on a
    // scale's line), and the reader comes back on that scale.
    for (int escala = 1; escala <= 7; ++escala) {
        SCOPED_TRACE(escala);
        QTest::keyClick(&r, char('0' + escala));
        ASSERT_EQ(frontPanelName(), QString::fromUtf8("Gràfics"));
        EXPECT_EQ(window->grafics().escalaGrafic(), escala);
        QTest::mouseClick(window->grafics().C1(), Qt::LeftButton);
        EXPECT_EQ(r.currentSheetRow(), escala + 2);
        QTest::keyClick(&r, Qt::Key_Space);
        EXPECT_EQ(window->grafics().escalaGrafic(), escala);
        QTest::mouseClick(window->grafics().C1(), Qt::LeftButton);
    }
    // The press action of a scale's line does the same.
    QAccessibleActionInterface *press = sheet()->child(5)->actionInterface();
    ASSERT_NE(press, nullptr);
    press->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(window->grafics().escalaGrafic(), 3);
    EXPECT_FALSE(sheet()->child(0)->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));

    // The same sheet again keeps the reader on its line; another one
    // starts from its top.
    QTest::mouseClick(window->grafics().C1(), Qt::LeftButton);
    pressCommand(*window, Principal::Cancella);
    openCaseFromList(Reference);
    clickTab(Principal::TabResultats);
    EXPECT_EQ(r.currentSheetRow(), 5);
    const auto row = database->openQuery(
        QStringLiteral("SELECT * FROM \"Alumne\" WHERE \"Referència\"=?"), {qint64(Reference)});
    row->edit();
    row->setField(alumne::itemColumn(1), 3);
    row->update();
    pressCommand(*window, Principal::Cancella);
    openCaseFromList(Reference);
    clickTab(Principal::TabResultats);
    EXPECT_EQ(r.currentSheetRow(), 0);
}

TEST_F(ResultsPanelsTest, AScaleNameOpensItsGraphTancarHidesItAndAClickOutsideReopensTheLast)
{
    openKnownCase();
    clickTab(Principal::TabResultats);

    // Before any scale was chosen a click outside the names opens nothing.
    clickOutsideNames();
    EXPECT_EQ(frontPanelName(), "Resultats");
    EXPECT_FALSE(window->grafics().isVisible());

    clickScaleName(2);
    Grafics &graph = window->grafics();
    ASSERT_EQ(frontPanelName(), QString::fromUtf8("Gràfics"));
    EXPECT_EQ(graph.tag(), "HM");
    EXPECT_EQ(graph.escalaGrafic(), 2);
    EXPECT_EQ(graph.directa(), 17.0);
    EXPECT_EQ(
        graph.accessibleDescription(),
        QStringLiteral("Habilitats Motores: Punt. directa 17; Punt. CENTIL 25; Punt. Z -0,250; "
                       "edat dels barems 16"));
    // Said with the button that has the focus when the graph opens.
    EXPECT_TRUE(graph.C1()->hasFocus());
    EXPECT_EQ(graph.C1()->accessibleDescription(), graph.accessibleDescription());
    EXPECT_EQ(graph.geometry(), window->resultats().geometry()); // over the working area

    QTest::mouseClick(graph.C1(), Qt::LeftButton);
    EXPECT_FALSE(graph.isVisible());
    EXPECT_EQ(frontPanelName(), "Resultats");
    EXPECT_TRUE(window->resultats().hasFocus()); // the keys do not go to a hidden panel

    // After a choice a click outside every name shows the last scale again;
    // one on a name box's very edge counts as inside it.
    clickOutsideNames();
    EXPECT_EQ(frontPanelName(), QString::fromUtf8("Gràfics"));
    EXPECT_EQ(graph.tag(), "HM");
    QTest::mouseClick(graph.C1(), Qt::LeftButton);
    // The pixel at the box's bottom left corner.
    const results::ZonaEscala &pcg = window->resultats().zonesEscala()[7];
    Resultats &r = window->resultats();
    const QPoint corner(int(std::ceil(pcg.left / r.twips().twipsPerPixelX())),
                        int(std::floor(pcg.bottom / r.twips().twipsPerPixelY())));
    QTest::mouseClick(&r, Qt::LeftButton, {}, corner);
    EXPECT_EQ(graph.tag(), "PCG");

    // Closing the case hides the graph with the other panels.
    pressCommand(*window, Principal::Cancella);
    EXPECT_TRUE(visiblePanels().empty());
}

TEST_F(ResultsPanelsTest, ProfileTabShowsIndexesPrognosesAndErrorsInNamedControls)
{
    openKnownCase();
    clickTab(Principal::TabPerfil);
    Perfil &p = window->perfil();
    ASSERT_EQ(frontPanelName(), "Perfil");

    // At 16: INT is -0.6 + item 1 x 0.5 with item 1 = 0, below the threshold
    // -2 x 25 / 100; VIS needs item 93, unanswered: no index, no prognosis;
    // the rest are constant 5.
    const struct {
        const char *index, *prognosis, *error;
        QColor prognosisColour;
    } rows[] = {
        {"-.600", "POSITIU", "25 %", QColor(255, 255, 0)},
        {"—", "—", "25 %", Qt::white},
        {"5", "negatiu", "10 %", Qt::white},
        {"5", "negatiu", "10 %", Qt::white},
        {"5", "negatiu", "10 %", Qt::white},
    };
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(p.Text1(row)->text(), QString::fromUtf8(rows[row].index));
        EXPECT_TRUE(p.Text1(row)->isReadOnly());
        EXPECT_EQ(p.Label2(row)->text(), QString::fromUtf8(rows[row].prognosis));
        EXPECT_EQ(p.Label2(row)->palette().color(QPalette::WindowText), rows[row].prognosisColour);
        EXPECT_EQ(p.Label3(row)->text(), rows[row].error);
    }
    EXPECT_EQ(p.Text1(1)->accessibleName(), QString::fromUtf8("Dèficit VISUAL Índex de predicció"));
    EXPECT_EQ(p.Text1(1)->accessibleDescription(), "no calculable: falten respostes");
    EXPECT_EQ(p.Text1(0)->text(), "-.600");
    EXPECT_EQ(p.Text1(0)->accessibleDescription(), "-0,600");
    // The read-only boxes never take the focus: the rows' captions do, and
    // a screen reader reads each row whole from the texts shown.
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(p.Text1(row)->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(p.Text1(0)->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), p.row(0));
    EXPECT_EQ(p.row(0)->rowText(), QString::fromUtf8("Dèficit INTEL·LECTUAL: índex -0,600, "
                                                     "pronòstic POSITIU, error 25 %"));
    EXPECT_EQ(p.row(1)->rowText(),
              QString::fromUtf8("Dèficit VISUAL: índex —, pronòstic —, "
                                "error 25 % (no calculable: falten respostes)"));
    EXPECT_EQ(p.row(4)->rowText(),
              QString::fromUtf8("ALTRES: índex 5, pronòstic negatiu, error 10 %"));
    const QStringList bars = p.accessibleDescription().split(u'\n');
    ASSERT_EQ(bars.size(), 5);
    EXPECT_EQ(bars[0], QString::fromUtf8("Dèficit INTEL·LECTUAL: barra -0,3; referència positiva "
                                         "-2; referència negativa 1,5"));
    EXPECT_EQ(bars[1], QString::fromUtf8("Dèficit VISUAL: sense barra (no calculable: falten "
                                         "respostes); referència positiva 2; referència negativa "
                                         "-3"));
    // A review of the screen reads the figures as shown; which cell each is
    // is its description.
    EXPECT_EQ(p.Label2(0)->accessibleName(), "");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(p.Label2(0))->text(QAccessible::Name),
              "POSITIU");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(p.Label3(4))->text(QAccessible::Name), "10 %");
    EXPECT_EQ(p.Label2(0)->accessibleDescription(),
              QString::fromUtf8("Dèficit INTEL·LECTUAL Pronòstic"));
    EXPECT_EQ(p.Label3(4)->accessibleDescription(), QString::fromUtf8("ALTRES Error de predicció"));
    EXPECT_EQ(p.Label1(8)->text(), QString::fromUtf8("Error de predicció"));
    EXPECT_EQ(p.Label1(5)->text(), QString::fromUtf8("Dèficit AUDICIÓ/LLENG."));
}

TEST_F(ResultsPanelsTest, ProfileHasTheFocusBeforeItsFirstRowOnEveryEntry)
{
    // A screen reader that learnt of the panel while it was hidden asks
    // again only on a focus event of the panel itself; then the row's.
    ASSERT_TRUE(AccessibleEventLog::available());
    openKnownCase();
    AccessibleEventLog log;
    for (int entry = 0; entry < 2; ++entry) {
        SCOPED_TRACE(entry);
        clickTab(Principal::TabResultats);
        log.clear();
        clickTab(Principal::TabPerfil);
        const auto focus = log.of(QAccessible::Focus);
        ASSERT_GE(focus.size(), 2u);
        EXPECT_EQ(focus[focus.size() - 2].object, &window->perfil());
        EXPECT_EQ(focus[focus.size() - 2].child, -1);
        EXPECT_EQ(focus.back().object, window->perfil().row(0));
    }
}

TEST_F(ResultsPanelsTest, PicturesShowTheBarsTheMarkerAndTheBand)
{
    openKnownCase();

    // Results: the middle line of the TOTAL bar is the brightest green, that
    // of HM (0.9 lines below its name box's top) the brightest blue; the PCF
    // row has no bar (centile 0).
    clickTab(Principal::TabResultats);
    Resultats &r = window->resultats();
    const QImage sheet = r.picture().picture().copy();
    const layout::TwipsScale scale = r.twips();
    const results::ZonaEscala total = r.zonesEscala()[1];
    const double middle = (total.top + total.bottom) / 2.0;
    int green = 0;
    for (int x = 0; x < sheet.width(); ++x)
        green += near(pixelAt(sheet, scale, scale.toTwipsX(x), middle), 0, 255, 0);
    EXPECT_GT(green, 30);
    const results::ZonaEscala pcf = r.zonesEscala()[6];
    const results::ZonaEscala hm = r.zonesEscala()[2];
    int red = 0;
    int blue = 0;
    for (int x = 0; x < sheet.width(); ++x) {
        red +=
            near(pixelAt(sheet, scale, scale.toTwipsX(x), (pcf.top + pcf.bottom) / 2.0), 204, 0, 0);
        blue += near(pixelAt(sheet, scale, scale.toTwipsX(x), hm.top + 0.45 * (hm.bottom - hm.top)),
                     0, 0, 204);
    }
    EXPECT_EQ(red, 0);
    EXPECT_GT(blue, 0);

    // Graph of HM: the case's marker (blue) at direct score 17 of 54.
    clickScaleName(2);
    Grafics &g = window->grafics();
    drawing::PictureSurface &gp = g.picture();
    const double fontSize = gp.Font.Size;
    gp.Font.Size = 0.8 * fontSize;
    const results::TwipsBox plot =
        results::graficsPlotBox(gp, g.graphLayout().areas[0], gp.TextHeight());
    gp.Font.Size = fontSize;
    const QImage graph = gp.picture().copy();
    const double markerX = plot.left + 17 * plot.width / 54;
    const double markerY = plot.top + plot.height * 0.05; // above any curve
    bool marker = false;
    for (int dx = -1; dx <= 1; ++dx)
        marker |=
            pixelAt(graph, scale, markerX + scale.toTwipsX(dx), markerY) == drawing::RGB(0, 0, 255);
    EXPECT_TRUE(marker);
    EXPECT_EQ(pixelAt(graph, scale, markerX + 150, markerY), drawing::RGB(64, 64, 64));
    QTest::mouseClick(g.C1(), Qt::LeftButton);

    // Profile: in band 0 (no bar) the band is red at the left quarter mark,
    // yellow in the middle and green at the right quarter mark.
    clickTab(Principal::TabPerfil);
    Perfil &p = window->perfil();
    const results::TwipsBox area = p.profileArea();
    const double captions = p.picture().TextWidth(norms::typeCaption(1));
    const double left = area.left + captions + 50;
    const double q = (area.width - captions - 50) / 4;
    const double y = area.top + area.height / 22;
    const QImage profile = p.picture().picture().copy();
    EXPECT_TRUE(near(pixelAt(profile, scale, left + q + 30, y), 255, 0, 0));
    EXPECT_TRUE(near(pixelAt(profile, scale, left + 2 * q + 30, y), 255, 255, 0));
    EXPECT_TRUE(near(pixelAt(profile, scale, left + 3 * q + 30, y), 0, 255, 0));
    // INT's bar (band 1) points left from the middle: blue in its middle line.
    const double barMiddle = area.top + area.height * 1.5 / 11;
    EXPECT_TRUE(near(pixelAt(profile, scale, left + 2 * q - 150, barMiddle), 0, 0, 255));
}

TEST_F(ResultsPanelsTest, DamagedNormsFileIsToldAndTheDirectScoresStillShow)
{
    useNorms(scoringtest::fixtureNorms(), "Centils");
    openKnownCase();
    clickTab(Principal::TabResultats);

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(
        shown[0].text.contains(QStringLiteral("No s'han pogut calcular les puntuacions del cas.")));
    EXPECT_EQ(frontPanelName(), "Resultats");
    // Figures not given read as the sheet shows them, never as a 0.
    const QStringList lines = sheetLines();
    EXPECT_EQ(lines.at(3),
              QString::fromUtf8("TOTAL TAVEX: Punt. directa 55; Punt. CENTIL —; Punt. Z —"));
    EXPECT_TRUE(lines.at(11).startsWith(QString::fromUtf8("TOTAL TAVEX: població —; 3: —;")));

    // The graph of a chosen scale comes up with its axes but no rows; what
    // failed was told once already.
    clickScaleName(1);
    EXPECT_EQ(frontPanelName(), QString::fromUtf8("Gràfics"));
    EXPECT_EQ(shown.size(), 1u);
}

} // namespace
