// The case list panel on a real case database, inside the main window with
// the real case procedures: orders, header clicks, opening a case.
#include "caselist/panels/Llistats.h"
#include "base/gui/widgets/NoticeLabel.h"
#include "base/gui/widgets/ShapeWidget.h"
#include "base/gui/widgets/TabLabel.h"
#include "caselist/CaseListQueries.h"
#include "forms/panels/DGenerals.h"
#include "support/CaseWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

using namespace tavex;

namespace {

// Cases are written straight into the Alumne table, and the list panel is driven through its real
// view and header with mouse and key events; `shown` collects the messages the window displays.
class LlistatsTest : public CaseWindowFixture {
protected:
    // Edat is stored as currentYear minus the birth year, and schooling goes into TEscol.
    void addCase(qint64 reference, const QString &eap, const QString &name, int year,
                 int schooling = 0)
    {
        database->execute("INSERT INTO \"Alumne\" (\"Referència\", \"EAP\", \"Inicials\", "
                          "\"AnyNaix\", \"TEscol\", \"Edat\") "
                          "VALUES (?, ?, ?, ?, ?, ?)",
                          {reference, eap, name, year, schooling, currentYear - year});
    }

    Llistats &list() { return window->llistats(); }
    QTableView *view() { return list().LV1(); }
    // Each call sends the window's show-list command, which reads the list again.
    void showList() { pressCommand(*window, Principal::VeuLlista); }

    // Reads column c's text for every row through the view's own model, as displayed.
    QStringList column(int c)
    {
        QStringList texts;
        const QAbstractItemModel *model = view()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, c).data().toString();
        return texts;
    }
    QStringList references() { return column(caselist::CaseListModel::Refe); }

    // Clicks the middle of section c; sectionViewportPosition places it in viewport coordinates,
    // which is where the header takes mouse events.
    void clickHeader(int c)
    {
        QHeaderView *header = view()->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(c) + header->sectionSize(c) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    // A real double-click: its first press selects the row under it.
    void doubleClickAt(const QPoint &at)
    {
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, at);
    }
    // The centre of the row's name cell, in viewport coordinates as mouse events need.
    QPoint rowCentre(int row)
    {
        return view()->visualRect(view()->model()->index(row, 1)).center();
    }
};

TEST_F(LlistatsTest, ListsEveryCaseByTeamYearAndNameAndAHeaderClickSwitchesOrder)
{
    addCase(1, "B02", "Anna", 2012);
    addCase(2, "B01", "Zoe", 2010);
    addCase(3, "B01", "Albert", 2014); // first by name, last by year within B01
    addCase(4, "B01", "Marc", 2010);
    // By team, then year, then name: within B01, Marc and Zoe (2010) come before Albert (2014),
    // and B02's Anna comes last.
    const QStringList alfa{"4", "2", "3", "1"};
    const QStringList num{"1", "2", "3", "4"};

    showList();
    ASSERT_EQ(frontPanelName(), "Llistats");
    EXPECT_EQ(references(), alfa);
    EXPECT_TRUE(list().order() == caselist::ordreAlfa());
    // Every case is read into the session's case recordset.
    EXPECT_EQ(state.LlistaCasos->recordCount(), 4);
    // Each cell is the field's text.
    const QStringList firstRow{column(0)[0], column(1)[0], column(2)[0], column(3)[0]};
    EXPECT_EQ(firstRow, (QStringList{"B01", "Marc", "2010", "4"}));
    // Listing the cases raises no message.
    EXPECT_TRUE(shown.empty());

    // The view: a report list over the panel, 120 twips in from each side,
    // above the row of "Exporta la llista…" (420 twips high, 120 more apart).
    EXPECT_EQ(view()->accessibleName(), "Llista de casos");
    const QRect inner = list().rect().adjusted(8, 8, -8, -8); // 120 twips at 15 a pixel
    EXPECT_LE((view()->geometry().topLeft() - inner.topLeft()).manhattanLength(), 2);
    // The bottom edge sits 36 pixels above the inner bottom: 420 twips for the button plus 120
    // twips apart, which is 540 twips at 15 to a pixel.
    EXPECT_LE((view()->geometry().bottomRight() - (inner.bottomRight() - QPoint(0, 36)))
                  .manhattanLength(),
              2);
    const QPushButton *exportButton = list().exportButton();
    EXPECT_TRUE(exportButton->isVisible());
    EXPECT_EQ(exportButton->text(), "Exporta la llista…");
    EXPECT_LE((exportButton->geometry().bottomRight() - inner.bottomRight()).manhattanLength(), 2);
    EXPECT_GT(exportButton->geometry().top(), view()->geometry().bottom());
    const auto widths = caselist::CaseListModel::columnWidths(view()->width());
    const char *headers[] = {"EAP", "Alumne/a", "Any Naix.", "Referència"};
    // The file has five columns, Desat included, but only the first four are checked against
    // widths and headers.
    EXPECT_EQ(view()->model()->columnCount(), 5) << "no \"Desat per\" on the file";
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(view()->columnWidth(c), widths[c]) << c;
        EXPECT_EQ(view()->model()->headerData(c, Qt::Horizontal).toString(),
                  QString::fromUtf8(headers[c]));
    }

    // Each header orders the list by its column, a second click the other
    // way round; the header's indicator shows it. Every activation starts
    // again from "Alfa".
    using C = caselist::ListColumns;
    // Each case starts from a freshly shown list in order Alfa, applies its clicks in turn, and
    // gives the references expected and the resulting order. A first click on EAP reverses,
    // because Alfa is already EAP ascending. By year, Zoe (2) comes before Marc (4): their tie in
    // 2010 goes by case number.
    const struct {
        const char *what;
        std::vector<int> clicks;
        QStringList order;
        caselist::ListOrder ordre;
    } cases[] = {
        {"Referència once", {3}, num, {C::Refe, false}},
        {"Referència twice", {3, 3}, {"4", "3", "2", "1"}, {C::Refe, true}},
        // The teams the other way, years and names within each still upwards.
        {"EAP once", {0}, {"1", "4", "2", "3"}, {C::EAP, true}},
        {"EAP twice", {0, 0}, alfa, {C::EAP, false}},
        {"Alumne/a once", {1}, {"3", "1", "4", "2"}, {C::Alumne, false}},
        {"Alumne/a twice", {1, 1}, {"2", "4", "1", "3"}, {C::Alumne, true}},
        {"Any Naix. once", {2}, {"2", "4", "1", "3"}, {C::Any, false}},
        {"Any Naix. then Referència", {2, 3}, num, {C::Refe, false}},
        // No case has a date: all tie, in case number order both ways.
        {"Desat once", {4}, num, {C::Desat, false}},
        {"Desat twice", {4, 4}, num, {C::Desat, true}},
        {"back from Num", {}, alfa, caselist::ordreAlfa()},
    };
    const QHeaderView *header = view()->horizontalHeader();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        showList(); // shown anew: the list is read again
        for (int column : c.clicks)
            clickHeader(column);
        EXPECT_EQ(references(), c.order);
        EXPECT_TRUE(list().order() == c.ordre);
        EXPECT_EQ(state.LlistaCasos->recordCount(), 4);
        EXPECT_TRUE(header->isSortIndicatorShown());
        // The indicator's section is the ListColumns index, so view columns and list columns must
        // stay numbered alike.
        EXPECT_EQ(header->sortIndicatorSection(), c.ordre.column);
        EXPECT_EQ(header->sortIndicatorOrder(),
                  c.ordre.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        // The accessible description carries the same sentence as orderDescription for the order
        // reached.
        EXPECT_EQ(view()->accessibleDescription(), caselist::orderDescription(c.ordre));
    }
    EXPECT_TRUE(shown.empty());
}

// The cases are deleted behind the list's back; the click reads again, finds none, and still moves
// to EAP descending. Unlike a first show over an empty table, it raises no message and does not
// hide the panel.
TEST_F(LlistatsTest, AHeaderClickThatFindsNothingLeavesTheListEmptyWithoutAMessage)
{
    addCase(1, "B01", "Anna", 2012);
    showList();
    ASSERT_EQ(references(), QStringList{"1"});
    database->execute("DELETE FROM \"Alumne\"");
    clickHeader(0);
    EXPECT_TRUE(references().isEmpty());
    EXPECT_TRUE(list().order() == (caselist::ListOrder{caselist::ListColumns::EAP, true}));
    EXPECT_EQ(frontPanelName(), "Llistats");
    EXPECT_TRUE(shown.empty());
}

// Showing an empty table cancels with a message, keeps the panel hidden, and leaves only the start
// commands and the list tab.
TEST_F(LlistatsTest, AnEmptyTableIsReportedAndASavedNewCaseIsListedNextTime)
{
    showList();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Procés cancel·lat");
    EXPECT_EQ(shown[0].text, "No hi cap registre a la base de dades.");
    EXPECT_TRUE(list().isHidden());
    EXPECT_EQ(frontPanelName(), "");
    EXPECT_EQ(visibleCommands(), startCommands);
    EXPECT_EQ(enabledTabs(), std::set<int>{Principal::TabLlistats});
    EXPECT_EQ(window->modeMarker(), "");

    // The save of a new case adds its row through the list's own query.
    shown.clear();
    // A new case is made through the window's own commands, named in T1, and saved before the list
    // is shown again.
    pressCommand(*window, Principal::IntrodueixCasNou);
    window->dGenerals().T1()->setText("Nou");
    pressCommand(*window, Principal::Desa);
    ASSERT_TRUE(shown.empty());
    showList();
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(frontPanelName(), "Llistats");
    EXPECT_EQ(column(1), QStringList{"Nou"});
}

TEST_F(LlistatsTest, ADoubleClickOpensExactlyThatCaseForEditing)
{
    // Same team, name and year: only the reference (and the schooling) tells them apart.
    addCase(5, "B01", "Anna", 2012, 1);
    addCase(6, "B01", "Anna", 2012, 2);
    addCase(7, "B01", "Anna", 2012, 3);
    addCase(8, "B01", "Berta", 2012, 4);
    // Opening a case hides the list and Cancella leaves editing, so each row starts from a list
    // shown anew.
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        showList();
        // All four are B01 and 2012, so the three Annas tie and go by reference (5, 6, 7), with
        // Berta after them.
        ASSERT_EQ(references(), (QStringList{"5", "6", "7", "8"}));
        doubleClickAt(rowCentre(row));

        ASSERT_NE(controller->storedCase(), nullptr);
        // Row r holds reference 5 + r, so the case opened must be exactly the row clicked.
        EXPECT_EQ(controller->storedCase()->referencia, 5 + row);
        EXPECT_EQ(visibleCommands(), editCommands);
        EXPECT_EQ(enabledTabs(), (std::set<int>{1, 2, 3, 4, 5}));
        // Only the general-data tab carries the chosen colour; every other tab keeps the plain
        // one.
        for (int tab = 0; tab < Principal::TabCount; ++tab)
            EXPECT_EQ(window->tabFace(tab)->fillColour(), tab == Principal::TabDGenerals
                                                              ? Principal::chosenTabColour()
                                                              : Principal::tabColour())
                << tab;
        EXPECT_TRUE(list().isHidden());
        EXPECT_EQ(frontPanelName(), "DGenerals");
        EXPECT_EQ(window->modeMarker(), "EDITAR");
        EXPECT_EQ(window->dGenerals().T1()->text(), row < 3 ? "Anna" : "Berta");
        // Each case was stored with schooling row + 1, which must come back as the combo's current
        // index.
        EXPECT_EQ(window->dGenerals().Combo1(DGenerals::SchoolingList)->currentIndex(), row + 1);
        ASSERT_NE(controller->result(), nullptr);
        EXPECT_EQ(controller->result()->heading.edatCas, 14);
        pressCommand(*window, Principal::Cancella);
    }

    // Enter on a selected row opens it as well.
    showList();
    // Selects the whole row 2, with no click involved, to test the keyboard path alone.
    view()->selectionModel()->select(view()->model()->index(2, 0),
                                     QItemSelectionModel::ClearAndSelect
                                         | QItemSelectionModel::Rows);
    QTest::keyClick(view(), Qt::Key_Return);
    ASSERT_NE(controller->storedCase(), nullptr);
    EXPECT_EQ(controller->storedCase()->referencia, 7);
    EXPECT_EQ(frontPanelName(), "DGenerals");
    EXPECT_TRUE(shown.empty());
}

// A long list is read a page at a time: a row far down shows its case and
// opens it.
TEST_F(LlistatsTest, ARowFarDownTheListOpensItsCase)
{
    // Odd references go to B01 and even ones to B02, and names run from "Alumne 150" down to
    // "Alumne 1".
    for (int reference = 1; reference <= 150; ++reference)
        addCase(reference, reference % 2 ? "B01" : "B02",
                QStringLiteral("Alumne %1").arg(151 - reference), 2010);
    showList();
    ASSERT_EQ(view()->model()->rowCount(), 150);
    // B01 fills rows 0 to 74, so row 140 falls well inside B02, among rows not read with the first
    // page.
    const int row = 140;
    view()->scrollTo(view()->model()->index(row, 0));
    const QString shownReference =
        view()->model()->index(row, caselist::CaseListModel::Refe).data().toString();
    // Team B02 after B01; names by their text within each, "Alumne 100" first.
    EXPECT_EQ(view()->model()->index(row, 0).data().toString(), "B02");
    view()->selectionModel()->select(view()->model()->index(row, 0),
                                     QItemSelectionModel::ClearAndSelect
                                         | QItemSelectionModel::Rows);
    QTest::keyClick(view(), Qt::Key_Return);
    ASSERT_NE(controller->storedCase(), nullptr);
    // The case opened must match the reference the row displayed, whichever page supplied it.
    EXPECT_EQ(QString::number(controller->storedCase()->referencia), shownReference);
    EXPECT_EQ(window->dGenerals().T1()->text(),
              view()->model()->index(row, caselist::CaseListModel::Alumne).data().toString());
}

TEST_F(LlistatsTest, ADoubleClickWithoutASelectedRowDoesNothing)
{
    addCase(1, "B01", "Anna", 2012);
    addCase(2, "B01", "Berta", 2012);
    showList();
    ASSERT_TRUE(view()->selectionModel()->selectedRows().isEmpty());

    // With nothing selected, opening the selection must leave the window as it was, as the checks
    // at the end show.
    list().openSelected();
    // Four pixels above the viewport's bottom, below both rows, as the assertion confirms.
    const QPoint below(rowCentre(0).x(), view()->viewport()->height() - 4);
    ASSERT_FALSE(view()->indexAt(below).isValid());
    doubleClickAt(below);
    // Not even with a row selected, when the double-click lands on empty space.
    view()->selectionModel()->select(view()->model()->index(0, 0),
                                     QItemSelectionModel::ClearAndSelect
                                         | QItemSelectionModel::Rows);
    // A bare double-click with no first press, so row 0 stays selected; it still opens nothing,
    // because it lands on no row.
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, below);

    EXPECT_EQ(controller->storedCase(), nullptr);
    EXPECT_EQ(frontPanelName(), "Llistats");
    EXPECT_EQ(visibleCommands(), startCommands);
    EXPECT_EQ(enabledTabs(), std::set<int>{Principal::TabLlistats});
    EXPECT_EQ(window->modeMarker(), "");
    EXPECT_TRUE(shown.empty());
}

TEST_F(LlistatsTest, RowsGrowWithTheFontTheWindowScalesTo)
{
    addCase(1, "B01", "Martí Puig, Laia", 2012);
    showList();
    // As the window does when it is made larger: a bigger font on the list.
    QFont larger = view()->font();
    larger.setPointSizeF(larger.pointSizeF() * 2.5);
    view()->setFont(larger);
    // A larger font must give taller rows, never rows clipped below the font's height.
    EXPECT_GE(view()->rowHeight(0), QFontMetrics(larger).height());
}

TEST_F(LlistatsTest, ADeletedCaseIsNoLongerListed)
{
    addCase(1, "B01", "Anna", 2012);
    addCase(2, "B01", "Berta", 2012);
    showList();
    doubleClickAt(rowCentre(0));
    ASSERT_EQ(window->modeMarker(), "EDITAR");
    // Answers yes to the delete confirmation in advance, so the deletion goes ahead without a
    // dialog.
    MessageBox::setNextAnswer(MessageBox::Yes);
    pressCommand(*window, Principal::EsborraCas);
    EXPECT_EQ(visibleCommands(), startCommands);
    showList();
    EXPECT_EQ(column(1), QStringList{"Berta"});
    EXPECT_EQ(references(), QStringList{"2"});
    EXPECT_TRUE(shown.empty());
}

} // namespace

TEST_F(LlistatsTest, NamesAreListedAsAReaderExpectsInBothVisitsOfOrderAlfa)
{
    addCase(1, "B01", "Bernat", 2012);
    addCase(2, "B01", "Zoe", 2012);
    addCase(3, "B01", "alba", 2012);
    addCase(4, "B01", "Àngel", 2012);
    addCase(5, "B01", "àlex", 2012);
    addCase(6, "A01", "Zacaries", 2012);
    // Team A01 comes first; B01's names then follow reading order, where case and accents do not
    // split the alphabet.
    const QStringList names{"Zacaries", "alba", "àlex", "Àngel", "Bernat", "Zoe"};
    showList();
    EXPECT_EQ(column(1), names);
    clickHeader(3);
    EXPECT_EQ(references(), (QStringList{"1", "2", "3", "4", "5", "6"}));
    // From the reference order a click on EAP gives EAP ascending, which is order Alfa again; the
    // names must be reordered on this second visit too.
    clickHeader(0);
    EXPECT_EQ(column(1), names) << "back to order Alfa by a header click";
    clickHeader(0);
    // A second EAP click puts B01 before A01, while names inside each team keep reading order.
    EXPECT_EQ(column(1), (QStringList{"alba", "àlex", "Àngel", "Bernat", "Zoe", "Zacaries"}))
        << "the teams the other way, names within each in reading order";
    // From EAP descending, a click on the name column orders the whole list by name ascending,
    // across teams, so Zacaries lands before Zoe.
    clickHeader(1);
    EXPECT_EQ(column(1), (QStringList{"alba", "àlex", "Àngel", "Bernat", "Zacaries", "Zoe"}))
        << "by name across the teams";
    clickHeader(0);

    // The row opened is the one shown, whatever the engine's order.
    view()->setCurrentIndex(view()->model()->index(2, 0));
    list().openSelected();
    ASSERT_NE(controller->storedCase(), nullptr);
    EXPECT_EQ(controller->storedCase()->heading.name, "àlex");
}

// Without the mouse: Ctrl+1 to Ctrl+5 on the list, or its menu of orders
// (the menu key, Shift+F10); each order chosen is said, and the table
// describes the order it is in.
TEST_F(LlistatsTest, TheKeyboardOrdersTheListAndEachOrderIsSaid)
{
    addCase(1, "B02", "Anna", 2012);
    addCase(2, "B01", "Zoe", 2010);
    addCase(3, "B01", "Albert", 2014);
    showList();
    ASSERT_EQ(QApplication::focusWidget(), view());
    EXPECT_EQ(view()->accessibleDescription(), "Ordenada per EAP, en ordre ascendent");
    // The order a list is first shown in raises no notice.
    EXPECT_TRUE(list().orderNotice()->isHidden()) << "the first order goes unsaid";

    // Ctrl+2 orders by the second column, the names: Albert, Anna, Zoe ascending, then reversed by
    // a second press.
    QTest::keyClick(view(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(references(), (QStringList{"3", "1", "2"}));
    QTest::keyClick(view(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(references(), (QStringList{"2", "1", "3"}));
    const QString told = "Ordenada per Alumne/a, en ordre descendent";
    EXPECT_EQ(view()->accessibleDescription(), told);
    EXPECT_EQ(view()->horizontalHeader()->sortIndicatorSection(), 1);
    // The notice repeats the description with a closing full stop.
    EXPECT_EQ(list().orderNotice()->text(), told + ".");
    // Polls the event loop until the notice is actually visible.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list().orderNotice()->isVisible(); }));

    // The menu says what each choice does: the list's own column, the other way.
    const QStringList offered{"Ordena per EAP", "Ordena per Alumne/a, en ordre ascendent",
                              "Ordena per Any Naix.", "Ordena per Referència", "Ordena per Desat"};
    // Opens the menu by key and returns the active popup, which must be the list's own order menu.
    const auto openMenu = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(view(), key, modifiers);
        QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        EXPECT_EQ(menu, list().orderMenu());
        return menu;
    };
    for (const auto &[key, modifiers] :
         {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
        QMenu *menu = openMenu(key, modifiers);
        ASSERT_NE(menu, nullptr);
        QStringList texts;
        // Hidden actions are left out of the comparison.
        for (QAction *action : menu->actions())
            if (action->isVisible())
                texts << action->text();
        EXPECT_EQ(texts, offered);
        menu->close();
    }
    // Down to "Ordena per Referència", chosen with Return.
    QMenu *menu = openMenu(Qt::Key_Menu, Qt::NoModifier);
    ASSERT_NE(menu, nullptr);
    // With no item active, the first Down lands on the first entry, so four presses reach "Ordena
    // per Referència".
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_EQ(references(), (QStringList{"1", "2", "3"}));
    EXPECT_TRUE(list().order() == caselist::ordreNum());
    EXPECT_EQ(list().orderNotice()->text(), "Ordenada per Referència, en ordre ascendent.");

    // Shown again: the first order, unsaid.
    showList();
    // Showing the list again resets it to order Alfa.
    EXPECT_TRUE(list().order() == caselist::ordreAlfa());
    EXPECT_TRUE(list().orderNotice()->isHidden());
    EXPECT_TRUE(shown.empty());
}
