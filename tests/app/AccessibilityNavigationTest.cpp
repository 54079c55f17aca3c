// Moving about the real window with a screen reader: what it is told when
// the focus moves, which panel it is in, what it may review, the profile's
// rows and the case list's table.
#include "base/gui/widgets/CommandButton.h"
#include "base/gui/widgets/ReadingRow.h"
#include "base/gui/widgets/TabLabel.h"
#include "forms/panels/DGenerals.h"
#include "forms/panels/Descriptius.h"
#include "forms/panels/Escales.h"
#include "results/panels/Grafics.h"
#include "results/panels/Perfil.h"
#include "results/panels/Resultats.h"
#include "support/AccessibleEventLog.h"
#include "support/CaseWindowFixture.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <optional>

using tavex::Panel;
using tavex::Principal;

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

bool isTextEvent(QAccessible::Event type)
{
    return type == QAccessible::TextCaretMoved || type == QAccessible::TextSelectionChanged
           || type == QAccessible::TextUpdated || type == QAccessible::TextInserted
           || type == QAccessible::TextRemoved;
}

class AccessibilityNavigation : public CaseWindowFixture {
protected:
    void SetUp() override
    {
        CaseWindowFixture::SetUp();
        ASSERT_TRUE(AccessibleEventLog::available());
        log = std::make_unique<AccessibleEventLog>();
    }
    void TearDown() override
    {
        log.reset();
        CaseWindowFixture::TearDown();
    }

    QWidget *focused() const
    {
        QWidget *w = QApplication::focusWidget();
        return w ? w : window.get();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(focused(), key, modifiers);
        QCoreApplication::processEvents(); // what the widgets tell later
    }

    void saveCase(const QString &name, const QString &team = QStringLiteral("B01"))
    {
        pressCommand(*window, Principal::IntrodueixCasNou);
        window->dGenerals().T1()->setText(name);
        window->dGenerals().Combo1(tavex::DGenerals::TeamList)->setCurrentText(team);
        pressCommand(*window, Principal::Desa);
    }

    // The events about `object`, in order, from the start of the log.
    std::vector<AccessibleEventLog::Entry> about(QObject *object) const
    {
        std::vector<AccessibleEventLog::Entry> found;
        for (const auto &e : log->entries)
            if (e.object == object)
                found.push_back(e);
        return found;
    }

    // The last focus event: what a screen reader speaks after a key.
    AccessibleEventLog::Entry lastFocus() const
    {
        const auto focus = log->of(QAccessible::Focus);
        return focus.empty() ? AccessibleEventLog::Entry{} : focus.back();
    }

    // The name of the panel a screen reader says the focus is in: the
    // nearest ancestor of the focused control that is a pane.
    QString enclosingPaneName(QWidget *w) const
    {
        for (QAccessibleInterface *node = QAccessible::queryAccessibleInterface(w)->parent(); node;
             node = node->parent())
            if (node->role() == QAccessible::Pane)
                return node->text(QAccessible::Name);
        return QString();
    }

    // Every name a review of the window reads: the tree as a screen reader
    // walks it, leaving out what is not showing.
    QStringList reviewedNames() const
    {
        QStringList names;
        std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
            if (!node || node->state().invisible || node->state().offscreen)
                return;
            names << node->text(QAccessible::Name);
            for (int i = 0; i < node->childCount(); ++i)
                walk(node->child(i));
        };
        walk(QAccessible::queryAccessibleInterface(window.get()));
        return names;
    }

    // What a screen reader says of the focus on `box` after the events of
    // the log. It gets to them after the program has handled the key, and
    // reads a control's state then, not when the event was sent: by then the
    // box has the focus, so an event about the box's text makes the box the
    // focus without a word. A focus event is passed over when a later one
    // is waiting (the focus went on, or the same was told again), and
    // otherwise makes its control the focus and says it, unless it already
    // was. The focus event that said the box, if it was said.
    std::optional<AccessibleEventLog::Entry> focusSaid(QObject *box) const
    {
        const auto &entries = log->entries;
        QObject *focus = nullptr;
        std::optional<AccessibleEventLog::Entry> said;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const AccessibleEventLog::Entry &e = entries[i];
            if (e.object == box && isTextEvent(e.type) && focus != box) {
                focus = box;
                said.reset();
                continue;
            }
            if (e.type != QAccessible::Focus || e.object == focus)
                continue;
            const bool passedOver =
                std::any_of(entries.begin() + std::ptrdiff_t(i) + 1, entries.end(),
                            [](const auto &later) { return later.type == QAccessible::Focus; });
            if (passedOver)
                continue;
            focus = e.object;
            if (focus == box)
                said = e;
            else
                said.reset();
        }
        return focus == box ? said : std::nullopt;
    }

    static bool showing(Panel &panel)
    {
        const QAccessible::State s = QAccessible::queryAccessibleInterface(&panel)->state();
        return !s.invisible && !s.offscreen;
    }

    std::unique_ptr<AccessibleEventLog> log;
};

} // namespace

TEST_F(AccessibilityNavigation, EveryFocusChangeSaysTheBoxAndItsValue)
{
    saveCase(u8("Pere"));
    const auto nameBox = [&]() -> QWidget * { return window->dGenerals().T1(); };
    const auto secondLine = [&]() -> QWidget * { return window->escales().Text1(1); };
    const struct {
        const char *how;
        std::function<void()> move;
        std::function<QWidget *()> box;
        const char *name;
        const char *value;
    } moves[] = {
        // The case's values are set into the boxes just before the focus
        // comes: a screen reader gets to their events after the move.
        {"Return on a row of the case list",
         [&] {
             pressCommand(*window, Principal::VeuLlista);
             QCoreApplication::processEvents();
             log->clear();
             press(Qt::Key_Return);
         },
         nameBox, "Nom de l'alumne/a", "Pere"},
        // Taking the focus, the box selects its text and says so.
        {"Tab into the name box holding a value",
         [&] {
             window->command(Principal::Desa)->setFocus(Qt::OtherFocusReason);
             log->clear();
             // What Tab and Shift+Tab do on reaching it.
             nameBox()->setFocus(Qt::TabFocusReason);
             QCoreApplication::processEvents();
         },
         nameBox, "Nom de l'alumne/a", "Pere"},
        {"Tab from one answer line to the next",
         [&] {
             QTest::mouseClick(window->tabLabel(Principal::TabEscales), Qt::LeftButton);
             window->escales().Text1(1)->setText(QStringLiteral("0123"));
             window->escales().Text1(0)->setFocus(Qt::OtherFocusReason);
             QCoreApplication::processEvents();
             log->clear();
             press(Qt::Key_Tab);
         },
         secondLine, "Habilitats socials i comunicatives", "0123"},
    };
    for (const auto &m : moves) {
        SCOPED_TRACE(m.how);
        m.move();
        QWidget *box = m.box();
        ASSERT_EQ(focused(), box);
        const std::optional<AccessibleEventLog::Entry> said = focusSaid(box);
        ASSERT_TRUE(said) << "the focus moved to the box unsaid";
        EXPECT_EQ(said->name, u8(m.name));
        EXPECT_EQ(said->value, u8(m.value));
    }
}

TEST_F(AccessibilityNavigation, EveryPanelIsNamedByItsTabAndSaidOnEveryChange)
{
    saveCase(u8("Pere"));
    openCaseFromList(1);
    for (int tab = 0; tab < Principal::TabCount; ++tab) {
        QAccessibleInterface *panel = QAccessible::queryAccessibleInterface(window->tabPanel(tab));
        // The results sheet is a list of the lines drawn on it.
        EXPECT_EQ(panel->role(),
                  tab == Principal::TabResultats ? QAccessible::List : QAccessible::Pane);
        EXPECT_EQ(panel->text(QAccessible::Name), window->tabLabel(tab)->text());
    }
    // Tests and the forms' own code keep the internal names.
    EXPECT_EQ(window->tabPanel(Principal::TabDGenerals)->objectName(), "DGenerals");
    EXPECT_EQ(window->tabPanel(Principal::TabEscales)->objectName(), "Escales");

    // Ctrl+Tab round the tabs of an open case: the focus lands in the new
    // panel, which a screen reader names by its tab.
    const int order[] = {Principal::TabDescriptius, Principal::TabEscales, Principal::TabResultats,
                         Principal::TabPerfil, Principal::TabDGenerals};
    for (int tab : order) {
        SCOPED_TRACE(tab);
        log->clear();
        press(Qt::Key_Tab, Qt::ControlModifier);
        ASSERT_EQ(window->currentTab(), tab);
        EXPECT_EQ(lastFocus().object, focused());
        const QString caption = window->tabLabel(tab)->text();
        if (focused() == window->tabPanel(tab)) {
            // A drawn panel takes the focus itself, then gives it to the
            // line of its sheet a reader is on.
            const auto focus = log->of(QAccessible::Focus);
            ASSERT_GE(focus.size(), 2u);
            EXPECT_EQ(focus[focus.size() - 2].name, caption);
            EXPECT_EQ(focus.back().child, 0);
        } else {
            EXPECT_EQ(enclosingPaneName(focused()), caption);
        }
    }
}

TEST_F(AccessibilityNavigation, PanelsBehindTheFrontOneAreNotShowing)
{
    saveCase(u8("Pere"));
    openCaseFromList(1);
    Principal &w = *window;
    w.showTab(Principal::TabDescriptius);
    w.showTab(Principal::TabPerfil);
    // Raised over one another: the panels behind stay shown, for the code
    // and tests that read them, but a screen reader is told they are not.
    EXPECT_TRUE(w.dGenerals().isVisible());
    EXPECT_TRUE(showing(w.perfil()));
    EXPECT_FALSE(showing(w.dGenerals()));
    EXPECT_FALSE(showing(w.descriptius()));
    const QStringList reviewed = reviewedNames();
    EXPECT_FALSE(reviewed.contains(u8("Nom de l'alumne/a")));
    EXPECT_FALSE(reviewed.contains(u8("Gènere")));
    EXPECT_TRUE(reviewed.contains(u8("Dèficit VISUAL Índex de predicció")));

    // Each change is told: the one going under, the one coming out.
    log->clear();
    w.showTab(Principal::TabResultats);
    const auto hidden = log->of(QAccessible::ObjectHide);
    ASSERT_FALSE(hidden.empty());
    EXPECT_EQ(hidden.back().object, &w.perfil());
    EXPECT_FALSE(showing(w.perfil()));

    // The centile graph over the results, then closed: the results are back.
    emit w.resultats().graphRequested(2);
    EXPECT_FALSE(showing(w.resultats()));
    log->clear();
    w.grafics().C1()->click();
    const auto cameOut = log->of(QAccessible::ObjectShow);
    ASSERT_FALSE(cameOut.empty());
    EXPECT_EQ(cameOut.back().object, &w.resultats());
    EXPECT_TRUE(showing(w.resultats()));
    EXPECT_EQ(focused(), &w.resultats());
}

TEST_F(AccessibilityNavigation, TheProfileTableIsWalkedRowByRowWithTab)
{
    saveCase(u8("Pere"));
    openCaseFromList(1);
    log->clear();
    window->showTab(Principal::TabPerfil);
    tavex::Perfil &p = window->perfil();

    // On entry the first row is spoken, inside the panel named by its tab.
    const QStringList captions = {u8("Dèficit INTEL·LECTUAL"), u8("Dèficit VISUAL"),
                                  u8("Dèficit AUDICIÓ/LLENG."), u8("Dèficit MOTRIU"), u8("ALTRES")};
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        if (row > 0)
            press(Qt::Key_Tab);
        ASSERT_EQ(focused(), p.row(row));
        const AccessibleEventLog::Entry spoken = lastFocus();
        EXPECT_EQ(spoken.object, p.row(row));
        // A case without answers: no figure, said as the panel shows it.
        EXPECT_TRUE(spoken.name.startsWith(captions[row] + u8(": índex —, pronòstic —, error —")))
            << spoken.name.toStdString();
        EXPECT_EQ(enclosingPaneName(p.row(row)), u8("Perfils i semblances"));
    }
    // After the last row the keys go on to the commands.
    press(Qt::Key_Tab);
    EXPECT_FALSE(p.isAncestorOf(focused()));

    // A review reads the figures as shown, not only their cells' names.
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(QAccessible::queryAccessibleInterface(p.Label2(row))->text(QAccessible::Name),
                  p.Label2(row)->text());
        EXPECT_EQ(QAccessible::queryAccessibleInterface(p.Label3(row))->text(QAccessible::Name),
                  p.Label3(row)->text());
    }
}

TEST_F(AccessibilityNavigation, TheCaseListIsATableThatSaysItsCurrentRow)
{
    saveCase(u8("Pere"), QStringLiteral("B02"));
    saveCase(u8("Anna"), QStringLiteral("B01"));
    log->clear();
    pressCommand(*window, Principal::VeuLlista);
    QCoreApplication::processEvents();
    QTableView *view = window->llistats().LV1();
    ASSERT_EQ(focused(), view);

    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(view);
    ASSERT_EQ(list->role(), QAccessible::Table);
    EXPECT_EQ(list->text(QAccessible::Name), u8("Llista de casos"));
    ASSERT_NE(list->tableInterface(), nullptr);
    EXPECT_EQ(list->tableInterface()->rowCount(), 2);
    EXPECT_EQ(list->tableInterface()->columnCount(), 5);

    // On entry, the row with the focus frame; each cell says its value (the
    // table gives its column's header).
    const auto rowSpoken = [&](int row) {
        QStringList cells;
        for (int c = 0; c < list->tableInterface()->columnCount(); ++c)
            cells << list->tableInterface()->cellAt(row, c)->text(QAccessible::Name);
        return cells.join(u8(", "));
    };
    const auto currentRowSpoken = [&] {
        const AccessibleEventLog::Entry focus = lastFocus();
        EXPECT_EQ(focus.object, view);
        EXPECT_GE(focus.child, 0) << "the table was spoken, not a row";
        QAccessibleInterface *cell = focus.child >= 0 ? list->child(focus.child) : nullptr;
        return cell && cell->tableCellInterface() ? cell->tableCellInterface()->rowIndex() : -1;
    };
    EXPECT_EQ(currentRowSpoken(), 0);
    EXPECT_EQ(rowSpoken(0).toStdString(), "B01, Anna, 2023, 2, 23/11/2026");
    press(Qt::Key_Down);
    EXPECT_EQ(currentRowSpoken(), 1);
    EXPECT_TRUE(rowSpoken(1).startsWith(u8("B02, Pere"))) << rowSpoken(1).toStdString();
}

TEST_F(AccessibilityNavigation, AnOpenedListSaysItsChosenItemAndEscKeepsTheCase)
{
    pressCommand(*window, Principal::IntrodueixCasNou);
    QComboBox *team = window->dGenerals().Combo1(tavex::DGenerals::TeamList);
    team->setCurrentIndex(team->count() - 1);
    team->setFocus();
    ASSERT_TRUE(team->hasFocus());
    log->clear();

    QTest::keyClick(team, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([team] { return team->view()->isVisible(); }));
    QTest::qWait(0); // what is said once the list is open and has the focus
    const AccessibleEventLog::Entry said = lastFocus();
    EXPECT_EQ(said.role, QAccessible::ListItem);
    EXPECT_EQ(said.name, team->currentText());
    EXPECT_NE(said.name, QString());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(team->view()->isVisible());
    EXPECT_EQ(window->modeMarker(), "CAS NOU");
    EXPECT_EQ(lastFocus().object, team) << "the closed list is said again";
}
