// The search on the general data panel, on a real encrypted case database
// with the case procedures attached: set-up, criteria, stepping, messages,
// cancelling, and what it does to the main window.
#include "base/gui/widgets/TabLabel.h"
#include "forms/ModeMarker.h"
#include "forms/panels/DGenerals.h"
#include "support/CaseWindowFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>

using namespace tavex;

namespace {

// Taken once when the tests load. The birth years stored in SetUp, the fixture's currentYear and
// the year list the tests pick from then all use the same year.
const int Year = QDate::currentDate().year();

// One row inserted into "Alumne". The key is how the tests name that case, mapped from the
// reference the database assigns.
struct StoredCase {
    const char *key;
    QVariant name; // null: no name stored
    const char *team;
    int age; // birth year = this year - age
    int schooling;
    int typology;
};

// Three cases with "Pere" in the name (one in capitals), nameless cases in two
// teams (Null and empty), names with apostrophes, and one whose name really
// holds a piece of SQL.
const StoredCase storedCases[] = {
    {"pereSoler", QStringLiteral("Pere Soler"), "B03", 10, 0, 0},
    {"joanPere", QStringLiteral("Joan Pere"), "B03", 12, 2, 3},
    {"pereMas", QStringLiteral("PERE Mas"), "G01", 10, 2, 1},
    {"mariaPuig", QStringLiteral("Maria Puig"), "G01", 11, 2, 1},
    {"nullB03", QVariant(), "B03", 11, 1, 3},
    {"nullG01", QVariant(), "G01", 11, 4, 5},
    {"emptyB03", QStringLiteral(""), "B03", 13, 1, 0},
    {"oneill", QStringLiteral("Anna O'Neill"), "L02", 9, 0, 2},
    {"hereu", QStringLiteral("Jordi l'Hereu"), "L02", 9, 3, 2},
    {"hostile", QStringLiteral("X ' Or 1=1 -- Y"), "T01", 8, 0, 0},
};

// What is typed and chosen on the panel; each set value ticks its box.
struct Ticks {
    // Each field that holds a value is typed or chosen on the panel and its box ticked. Unset
    // fields are left untouched and unticked.
    std::optional<QString> name;
    std::optional<int> age;
    std::optional<QString> team;
    std::optional<int> schooling;
    std::optional<int> typology;
};

// Fixture over CaseWindowFixture that stores the ten cases. The messages in `shown` and the
// main-window commands in visibleCommands come from the base fixture.
class CaseSearchTest : public CaseWindowFixture {
protected:
    // Set in the constructor so the year is already in place when the base SetUp runs.
    CaseSearchTest() { currentYear = Year; }

    void SetUp() override
    {
        // The base SetUp has to run first, because it provides the database and the window the
        // inserts and lookups use.
        CaseWindowFixture::SetUp();
        for (const StoredCase &c : storedCases) {
            // The values are bound as parameters. A null QVariant name is stored as Null, which
            // the empty-name criterion must find alongside the empty string.
            database->execute(
                "INSERT INTO \"Alumne\" (\"EAP\", \"Inicials\", \"AnyNaix\", \"TEscol\", \"TCas\") "
                "VALUES (?, ?, ?, ?, ?)",
                {QString::fromLatin1(c.team), c.name, Year - c.age, c.schooling, c.typology});
            // The reference is read back as the largest one after each insert. This relies on
            // every new row getting a reference above all earlier ones; keyOf.at would throw on a
            // reference not mapped here.
            const qint64 reference =
                database->scalar("SELECT max(\"Referència\") FROM \"Alumne\"").toLongLong();
            keyOf[reference] = c.key;
        }
        // Opened after the inserts so the list holds all ten cases.
        state.LlistaCasos = database->openRecordset("Alumne"); // the table with these cases
        general = &window->dGenerals();
    }

    // "Cerca un cas"; from a search under way, "Cancel·lar" first, as a user must.
    void startSearch()
    {
        // Command2 is "Cancel·lar" and is visible only while a search is set up. Clicking it ends
        // that search, so CercaCas starts from the normal state.
        if (general->Command2()->isVisible())
            general->Command2()->click();
        pressCommand(*window, Principal::CercaCas);
    }
    // Command1 is the search button. Its caption switches between "Procedir" and "Següent cas" as
    // results are stepped.
    void proceed() { general->Command1()->click(); }
    QString caption() const { return general->Command1()->text(); }

    // Each click toggles the box, so ticking an index twice unticks it.
    void tick(int box) { general->Check5(box)->click(); }
    void enter(const Ticks &t)
    {
        if (t.name) {
            general->T1()->setText(*t.name);
            tick(0);
        }
        if (t.age) {
            QComboBox *years = general->Combo1(DGenerals::BirthYearList);
            years->setCurrentIndex(years->findText(QString::number(Year - *t.age)));
            tick(1);
        }
        if (t.team) {
            QComboBox *teams = general->Combo1(DGenerals::TeamList);
            teams->setCurrentIndex(teams->findText(*t.team));
            tick(2);
        }
        if (t.schooling) {
            // Schooling and typology are chosen by list index, not by text. Schooling index 2 is
            // shown as "3 Agrupament específic en CO" and matches the stored value 2.
            general->Combo1(DGenerals::SchoolingList)->setCurrentIndex(*t.schooling);
            tick(3);
        }
        // This tests whether the optional holds a value, so a typology or schooling of 0 still
        // gets chosen and ticked.
        if (t.typology) {
            general->Combo1(DGenerals::TypologyList)->setCurrentIndex(*t.typology);
            tick(4);
        }
    }

    // The cases of the current search result, leaving its position alone.
    std::set<std::string> found() const
    {
        std::set<std::string> keys;
        db::Recordset *result = general->matches();
        // With no result yet, or an empty one, there is nothing to walk.
        if (!result || result->recordCount() == 0)
            return keys;
        // The current position is saved and restored around the walk, so the record on show is the
        // same one after found() as before.
        const int at = result->absolutePosition();
        for (result->moveFirst(); !result->eof(); result->moveNext())
            keys.insert(keyOf.at(result->field("Referència").toLongLong()));
        result->setAbsolutePosition(at);
        return keys;
    }
    std::string currentKey() const
    {
        // Reads the record the result currently stands on. It needs a non-null, non-empty result.
        return keyOf.at(general->matches()->field("Referència").toLongLong());
    }

    // Editing counts as offered when the main window's EditaCas command is visible.
    bool editOffered() const { return window->command(Principal::EditaCas)->isVisible(); }
    std::set<QString> visibleControls() const
    {
        std::set<QString> names;
        // Collects the design names of the controls visible at this moment.
        for (const BoundControl &c : general->design().controls())
            if (c.widget->isVisible())
                names.insert(c.geometry.name);
        return names;
    }

    std::map<qint64, std::string> keyOf;
    DGenerals *general = nullptr;
};

const QString Procedir = QStringLiteral("Procedir");
const QString SeguentCas = QStringLiteral("Següent cas");

} // namespace

TEST_F(CaseSearchTest, EachCriterionAloneAndCombinedFindsExactlyItsCases)
{
    struct Case {
        const char *what;
        Ticks ticks;
        std::set<std::string> expected;
    };
    // Match rules by example: "Pere" finds "PERE Mas" in any letter case; an empty name finds Null
    // and "" alike; a lone apostrophe finds the three names that hold one; "%" and "[Inicials]"
    // find nothing because no name contains them.
    const Case cases[] = {
        {"fragment anywhere in the name, any letter case",
         {.name = "Pere"},
         {"pereSoler", "joanPere", "pereMas"}},
        {"empty name: Null or empty", {.name = ""}, {"nullB03", "nullG01", "emptyB03"}},
        {"empty name with a team binds as a whole",
         {.name = "", .team = "B03"},
         {"nullB03", "emptyB03"}},
        {"birth year", {.age = 10}, {"pereSoler", "pereMas"}},
        {"team", {.team = "B03"}, {"pereSoler", "joanPere", "nullB03", "emptyB03"}},
        {"schooling 3 Agrupament específic en CO (stored 2)",
         {.schooling = 2},
         {"joanPere", "pereMas", "mariaPuig"}},
        {"typology whatever the schooling", {.typology = 3}, {"joanPere", "nullB03"}},
        {"typology and schooling", {.schooling = 2, .typology = 1}, {"pereMas", "mariaPuig"}},
        {"name and year", {.name = "Pere", .age = 10}, {"pereSoler", "pereMas"}},
        {"name and team", {.name = "Pere", .team = "B03"}, {"pereSoler", "joanPere"}},
        {"all five",
         {.name = "joan", .age = 12, .team = "B03", .schooling = 2, .typology = 3},
         {"joanPere"}},
        {"year with no case", {.age = 50}, {}},
        // Apostrophes and pieces of SQL are only ever text to look for.
        {"O'Neill", {.name = "O'Neill"}, {"oneill"}},
        {"l'Hereu", {.name = "l'Hereu"}, {"hereu"}},
        {"a lone apostrophe", {.name = "'"}, {"oneill", "hereu", "hostile"}},
        {"two apostrophes", {.name = "''"}, {}},
        {"' Or 1=1 --", {.name = "' Or 1=1 --"}, {"hostile"}},
        {"' Or '1'='1", {.name = "' Or '1'='1"}, {}},
        {"closing the call", {.name = "',1)>0 Or 1=1 Or InStr('"}, {}},
        {"a second statement", {.name = "'); DROP TABLE Alumne; --"}, {}},
        {"wildcards are plain characters", {.name = "%"}, {}},
        {"brackets are plain characters", {.name = "[Inicials]"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts a fresh search and clears the messages. The team list is set to B03
        // without ticking, so any case without .team shows that an unticked field is ignored.
        startSearch();
        general->Combo1(DGenerals::TeamList)
            ->setCurrentIndex(general->Combo1(DGenerals::TeamList)->findText("B03"));
        shown.clear();
        enter(c.ticks);
        proceed();

        // The result exists even when it holds no record.
        ASSERT_TRUE(general->matches()) << "the query ran";
        EXPECT_EQ(found(), c.expected);
        // At least one box is ticked in every case here, so the criteria count as marked.
        EXPECT_TRUE(general->CriteriMarcat());
        // An empty result gives exactly one message and leaves the caption on "Procedir" with
        // editing withdrawn. A non-empty one gives no message and shows the first match.
        if (c.expected.empty()) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text,
                      QStringLiteral("No s'ha trobat cap registre amb els criteris indicats."));
            EXPECT_EQ(shown[0].title, QStringLiteral("Cerca fallida"));
            EXPECT_EQ(caption(), Procedir);
            EXPECT_FALSE(editOffered());
        } else {
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(caption(), SeguentCas);
            EXPECT_TRUE(editOffered());
            EXPECT_EQ(general->matches()->absolutePosition(), 0) << "the first match is shown";
        }
    }
    // After every hostile name, the table still holds exactly the ten stored rows.
    EXPECT_EQ(database->scalar("SELECT count(*) FROM \"Alumne\"").toInt(),
              int(std::size(storedCases)));
}

TEST_F(CaseSearchTest, ThreeMatchesAreSteppedToTheEndAndTheLastStaysShown)
{
    startSearch();
    // A name and a team are put in the fields without ticking them. Only schooling 2 is ticked,
    // and each match shown then overwrites these fields.
    general->T1()->setText("zzz");
    general->Combo1(DGenerals::TeamList)->setCurrentIndex(81); // T12
    enter({.schooling = 2});
    proceed();

    // The order of the matches is the engine's; each is shown once.
    struct Shown {
        const char *name;
        const char *team;
        int age;
        int typology;
    };
    // Keyed by case, because the engine decides the order. Each step is checked against whichever
    // case it shows.
    const std::map<std::string, Shown> matches{
        {"joanPere", {"Joan Pere", "B03", 12, 3}},
        {"pereMas", {"PERE Mas", "G01", 10, 1}},
        {"mariaPuig", {"Maria Puig", "G01", 11, 1}},
    };
    std::set<std::string> seen;
    std::string last;
    // The first match comes from the proceed above. Each later step is one more click and should
    // stand at position i.
    for (std::size_t i = 0; i < matches.size(); ++i) {
        if (i > 0)
            proceed(); // "Següent cas"
        last = currentKey();
        SCOPED_TRACE(last);
        seen.insert(last);
        EXPECT_EQ(general->matches()->absolutePosition(), int(i));
        ASSERT_TRUE(matches.count(last));
        const Shown &m = matches.at(last);
        EXPECT_EQ(general->T1()->text(), QString::fromUtf8(m.name));
        EXPECT_EQ(general->Combo1(DGenerals::TeamList)->currentText(), m.team);
        EXPECT_EQ(general->Combo1(DGenerals::BirthYearList)->currentText(),
                  QString::number(Year - m.age));
        EXPECT_EQ(general->Combo1(DGenerals::SchoolingList)->currentText(),
                  QStringLiteral("3 Agrupament específic en CO"));
        EXPECT_EQ(general->Combo1(DGenerals::TypologyList)->currentIndex(), m.typology);
        EXPECT_EQ(caption(), SeguentCas);
        EXPECT_EQ(general->Command1()->accessibleName(), SeguentCas);
        EXPECT_TRUE(editOffered());
    }
    EXPECT_EQ(seen.size(), matches.size());
    EXPECT_TRUE(shown.empty());

    // A click past the last match gives "Fi de la cerca" and sets the caption back to "Procedir".
    // The result stays on the last record, still editable.
    proceed(); // past the last match
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("No s'han trobat més registres."));
    EXPECT_EQ(shown[0].title, QStringLiteral("Fi de la cerca"));
    EXPECT_EQ(caption(), Procedir);
    EXPECT_EQ(general->Command1()->accessibleName(), Procedir);
    EXPECT_EQ(currentKey(), last);
    EXPECT_EQ(general->matches()->absolutePosition(), 2);
    const QString lastName = QString::fromUtf8(matches.at(last).name);
    EXPECT_EQ(general->T1()->text(), lastName);
    EXPECT_TRUE(editOffered());

    // "Procedir" again searches with what the fields now show: the name and
    // team of the last match narrow the three down to it.
    tick(0);
    tick(2);
    proceed();
    EXPECT_EQ(found(), (std::set<std::string>{last}));
    EXPECT_EQ(caption(), SeguentCas);

    // "Edita el cas" opens the match in full, in the data-entry layout.
    pressCommand(*window, Principal::EditaCas);
    EXPECT_EQ(general->tag(), mode::editar());
    EXPECT_EQ(general->T1()->text(), lastName);
    EXPECT_TRUE(general->T1()->isEnabled());
    EXPECT_TRUE(general->Text2(0)->isVisible());
    EXPECT_FALSE(general->Command1()->isVisible());
    EXPECT_FALSE(general->Check5(0)->isVisible());
}

TEST_F(CaseSearchTest, NoMatchAfterAMatchWithdrawsEditingAndKeepsTheCriteria)
{
    startSearch();
    enter({.name = "Pere"});
    proceed();
    ASSERT_TRUE(editOffered());
    // The second click steps to the second match.
    proceed(); // second match
    EXPECT_EQ(general->matches()->absolutePosition(), 1);

    // Back to the criteria by a new activation, then a search that finds nothing.
    window->showTab(Principal::TabDGenerals);
    // The new activation has cleared the boxes, so only the name is ticked for this search.
    enter({.name = "Ningú"});
    proceed();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QStringLiteral("Cerca fallida"));
    EXPECT_EQ(shown[0].text,
              QStringLiteral("No s'ha trobat cap registre amb els criteris indicats."));
    EXPECT_FALSE(editOffered()) << "an empty result is never offered for editing";
    // The empty result replaces the earlier one rather than leaving it in place.
    EXPECT_EQ(general->matches()->recordCount(), 0);
    EXPECT_EQ(caption(), Procedir);
    // The criterion that found nothing stays ticked and its text stays, so it can be corrected and
    // run again.
    EXPECT_TRUE(general->Check5(0)->isChecked());
    EXPECT_EQ(general->T1()->text(), QStringLiteral("Ningú"));
    EXPECT_TRUE(general->isVisible());
}

TEST_F(CaseSearchTest, NoCriterionDoesNothing)
{
    startSearch();
    enter({.name = "Pere"});
    proceed();
    db::Recordset *before = general->matches();
    // The activation unticks every box, so the next proceed has no criterion.
    window->showTab(Principal::TabDGenerals); // boxes cleared again
    proceed();
    EXPECT_FALSE(general->CriteriMarcat());
    // With no criterion, proceed runs no query: the earlier result pointer stays and no message is
    // shown.
    EXPECT_EQ(general->matches(), before);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(caption(), Procedir);
}

TEST_F(CaseSearchTest, TickingEnablesAFieldAndUntickingLeavesItOut)
{
    startSearch();
    // Every field and its caption start greyed, and they follow their box on and off.
    for (int i = 0; i < DGenerals::CriterionCount; ++i) {
        SCOPED_TRACE(i);
        QWidget *field = general->criterionField(i);
        QLabel *label = general->criterionCaption(i);
        EXPECT_FALSE(field->isEnabled());
        EXPECT_FALSE(label->isEnabled());
        tick(i);
        EXPECT_TRUE(field->isEnabled());
        EXPECT_TRUE(label->isEnabled());
        tick(i);
        EXPECT_FALSE(field->isEnabled());
        EXPECT_FALSE(label->isEnabled());
    }
    // Name and year are entered and then unticked, and only the team is ticked. The four B03 cases
    // come back whatever "Pere" or 11 would have matched.
    enter({.name = "Pere", .age = 11});
    tick(0);
    tick(1);
    enter({.team = "B03"});
    proceed();
    EXPECT_EQ(found(), (std::set<std::string>{"pereSoler", "joanPere", "nullB03", "emptyB03"}));
    EXPECT_FALSE(general->T1()->isEnabled());
    EXPECT_FALSE(general->Label1(1)->isEnabled());
}

TEST_F(CaseSearchTest, SetUpShowsTheFiveFieldsGreyedWithTheirBoxesAndButtons)
{
    general->T1()->setText("Pere");
    general->Combo1(DGenerals::TypologyList)->setCurrentIndex(4);
    startSearch();

    // Seventeen controls: five fields, five captions, five boxes and the two buttons. Nothing else
    // of the panel is visible.
    const std::set<QString> expected{
        "T1",        "Combo1(0)", "Combo1(1)",  "Combo1(2)",  "Combo1(3)", "Label1(0)",
        "Label1(1)", "Label1(2)", "Label1(46)", "Label1(47)", "Check5(0)", "Check5(1)",
        "Check5(2)", "Check5(3)", "Check5(4)",  "Command1",   "Command2"};
    EXPECT_EQ(visibleControls(), expected);
    // While a search is set up, no main-window command is offered.
    EXPECT_EQ(visibleCommands(), std::set<int>{});
    EXPECT_EQ(caption(), Procedir);
    EXPECT_EQ(general->Command2()->text(), QStringLiteral("Cancel·lar"));
    EXPECT_EQ(general->Command2()->accessibleName(), QStringLiteral("Cancel·lar"));
    EXPECT_EQ(general->T1()->text(), QStringLiteral("Pere")) << "values are kept";
    EXPECT_EQ(general->Combo1(DGenerals::TypologyList)->currentIndex(), 4);

    const char *captions[] = {"Nom de l'alumne/a", "Any de naixement", "EAP",
                              "Tipus d'escolarització", "Tipologia del cas"};
    for (int i = 0; i < DGenerals::CriterionCount; ++i) {
        SCOPED_TRACE(i);
        QCheckBox *box = general->Check5(i);
        QLabel *label = general->criterionCaption(i);
        EXPECT_EQ(general->design().widget(QStringLiteral("Check5(%1)").arg(i)), box);
        EXPECT_TRUE(box->text().isEmpty());
        EXPECT_EQ(label->text(), QString::fromUtf8(captions[i]));
        EXPECT_EQ(box->accessibleName(),
                  QStringLiteral("Criteri: ") + QString::fromUtf8(captions[i]));
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(general->criterionField(i)->isEnabled());
        EXPECT_FALSE(label->isEnabled());
        // Just left of its caption, level with it.
        const QRect b = box->geometry();
        const QRect l = label->geometry();
        EXPECT_LE(b.right(), l.left());
        EXPECT_GE(b.right(), l.left() - 10);
        EXPECT_TRUE(b.top() <= l.bottom() && b.bottom() >= l.top());
    }

    // Every activation sets the search up again; values and result stay.
    enter({.name = "Pere", .team = "B03"});
    proceed();
    ASSERT_EQ(caption(), SeguentCas);
    db::Recordset *result = general->matches();
    const QString shownName = general->T1()->text();
    // Two B03 cases match "Pere". Which one comes first is the engine's choice.
    EXPECT_TRUE(shownName == "Pere Soler" || shownName == "Joan Pere");
    // A new activation unticks the boxes and restores "Procedir", but keeps the field values and
    // the result object.
    window->showTab(Principal::TabDGenerals);
    EXPECT_EQ(caption(), Procedir);
    EXPECT_FALSE(general->Check5(0)->isChecked());
    EXPECT_FALSE(general->Check5(2)->isChecked());
    EXPECT_FALSE(general->T1()->isEnabled());
    EXPECT_EQ(general->T1()->text(), shownName);
    EXPECT_EQ(general->matches(), result);
}

namespace {

// Pixels of the panel's picture that are not its dark blue background.
struct Printed {
    int count = 0;
    QRect bounds;
};

// Counts every pixel that differs from the background (0, 0, 128) after converting to RGB32. It
// grows a rectangle from a null QRect to enclose them all.
Printed printedPixels(DGenerals &panel)
{
    const QImage image = panel.picture().picture().convertToFormat(QImage::Format_RGB32);
    const QRgb background = qRgb(0, 0, 128);
    Printed printed;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) {
                ++printed.count;
                printed.bounds |= QRect(x, y, 1, 1);
            }
    return printed;
}

} // namespace

TEST_F(CaseSearchTest, HelpIsPrintedUnderTheFieldsAndClearedByDataEntry)
{
    startSearch();
    const Printed help = printedPixels(*general);
    // More than 500 printed pixels shows the help text is drawn, not just stray marks.
    ASSERT_GT(help.count, 500) << "the help text is on the panel";
    // Converts between design twips and pixels for the panel's current size.
    const layout::TwipsScale scale = general->twips();
    // Three heights of the team list as it stands below its top: a drop-down
    // list keeps its own height, whatever its design height.
    const auto &team = general->design().geometry("Combo1(0)");
    const QComboBox *teamList = general->Combo1(DGenerals::TeamList);
    // The first help line's top is the team list's design top plus three times its real pixel
    // height, converted to twips and rounded. For example, a 20-pixel list at 15 twips per pixel
    // adds 900 twips.
    const double firstTop = std::round(team.top + 3 * scale.toTwipsY(teamList->height()));
    // The text keeps a 500-twip margin on each side, with a pixel of slack for rounding.
    EXPECT_GE(help.bounds.left(), scale.toPixelsX(500) - 1);
    EXPECT_LE(help.bounds.right(), scale.toPixelsX(general->picture().ScaleWidth() - 500) + 1);
    EXPECT_GE(help.bounds.top(), scale.toPixelsY(firstTop));
    EXPECT_LT(help.bounds.top(), scale.toPixelsY(firstTop) + 10) << "the first line starts there";
    EXPECT_LT(help.bounds.bottom(), general->Command1()->geometry().top())
        << "the buttons are below the text";
    // Printed in light grey: the brightest pixel is grey, not coloured.
    const QImage image = general->picture().picture();
    // The brightest pixel is chosen by its red channel. Light grey has 192 in every channel, so a
    // coloured pixel would not equal it.
    QColor brightest(0, 0, 0);
    for (int y = help.bounds.top(); y <= help.bounds.bottom(); ++y)
        for (int x = help.bounds.left(); x <= help.bounds.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > brightest.red())
                brightest = c;
        }
    EXPECT_EQ(brightest, QColor(192, 192, 192));

    // The data-entry set-up clears the print and hides the search controls.
    general->Command2()->click();
    pressCommand(*window, Principal::IntrodueixCasNou);
    EXPECT_EQ(printedPixels(*general).count, 0);
    for (int i = 0; i < DGenerals::CriterionCount; ++i)
        EXPECT_FALSE(general->Check5(i)->isVisible()) << i;
    EXPECT_FALSE(general->Command1()->isVisible());
    EXPECT_FALSE(general->Command2()->isVisible());
    EXPECT_TRUE(general->Text2(0)->isVisible());
    EXPECT_TRUE(general->Combo1(DGenerals::TeamList)->isEnabled());
    EXPECT_TRUE(general->Label1(0)->isEnabled());
}

TEST_F(CaseSearchTest, CancellarAfterAMatchReturnsToTheStartState)
{
    // The case list is opened first, so the cancel below has a list behind the search.
    pressCommand(*window, Principal::VeuLlista); // the list lies behind the search
    startSearch();
    enter({.name = "Pere"});
    proceed();
    ASSERT_TRUE(editOffered());

    general->Command2()->click();

    // Cancelling leaves only the three start commands, hides every panel and disables every tab.
    EXPECT_EQ(visibleCommands(), (std::set<int>{Principal::IntrodueixCasNou, Principal::CercaCas,
                                                Principal::VeuLlista}));
    for (Panel *panel : window->panels())
        EXPECT_TRUE(panel->isHidden()) << panel->formName().toStdString();
    for (int tab = 0; tab < Principal::TabCount; ++tab)
        EXPECT_FALSE(window->isTabEnabled(tab)) << tab;
    EXPECT_TRUE(general->T1()->text().isEmpty()) << "the case panels are cleared";
    EXPECT_EQ(general->Combo1(DGenerals::SchoolingList)->currentIndex(), 0);
    // The panel is in its data-entry layout again, search controls hidden.
    for (const BoundControl &c : general->design().controls()) {
        const QString &name = c.geometry.name;
        const bool search = name.startsWith("Check5") || name.startsWith("Command");
        EXPECT_EQ(c.widget->isVisibleTo(general), !search) << name.toStdString();
        if (!name.startsWith("Shape")) {
            EXPECT_TRUE(c.widget->isEnabled()) << name.toStdString();
        }
    }
    // The mode marker and the last result both survive the cancel.
    EXPECT_EQ(general->tag(), mode::cercar()) << "the mode marker keeps CERCAR";
    EXPECT_TRUE(general->matches()) << "the last result stays until replaced";
}

// On a large screen the lists' font grows and so does their own height,
// while their design height stays: the help still starts three list heights
// below the team list.
class SearchHelpOnALargeWindow : public MainWindowFixture {};

TEST_F(SearchHelpOnALargeWindow, StartsThreeRealListHeightsBelowTheTeamList)
{
    buildWindow();
    // Lays the window out at 1.8 times its design size, which grows the lists' font and their real
    // height.
    window->runLayoutPass(Principal::DesignWidth * 1.8, Principal::DesignHeight * 1.8);
    window->show();
    pressCommand(*window, Principal::CercaCas);

    DGenerals &general = window->dGenerals();
    const layout::TwipsScale scale = general.twips();
    const auto &team = general.design().geometry("Combo1(0)");
    const QComboBox *teamList = general.Combo1(DGenerals::TeamList);
    // Without this growth the test could not tell the real list height from the design height.
    ASSERT_GT(teamList->height(), scale.toPixelsY(team.height)) << "the list grew with its font";
    const double firstTop = std::round(team.top + 3 * scale.toTwipsY(teamList->height()));
    const Printed help = printedPixels(general);
    ASSERT_GT(help.count, 500);
    EXPECT_GE(help.bounds.top(), scale.toPixelsY(firstTop));
    EXPECT_LT(help.bounds.top(), scale.toPixelsY(firstTop) + 10);
}

TEST_F(CaseSearchTest, EditOpensExactlyTheMatchOnShow)
{
    // Three matches: whichever is on show is the one opened, never the first
    // nor one the list or an earlier search left behind.
    for (int steps = 0; steps < 3; ++steps) {
        SCOPED_TRACE(steps);
        startSearch();
        // Schooling 2 alone gives three matches. Steps 0 to 2 open each position in turn.
        general->Combo1(DGenerals::SchoolingList)->setCurrentIndex(2);
        tick(3);
        proceed();
        for (int i = 0; i < steps; ++i)
            proceed(); // "Següent cas"
        const std::string onShow = currentKey();
        pressCommand(*window, Principal::EditaCas);
        ASSERT_NE(controller->storedCase(), nullptr);
        // The opened case is the one on show, compared through its reference.
        EXPECT_EQ(keyOf.at(controller->storedCase()->referencia), onShow);
        EXPECT_EQ(general->tag(), mode::editar());
        // Cancella closes the case, so the next round starts with no case open.
        pressCommand(*window, Principal::Cancella);
        EXPECT_EQ(controller->storedCase(), nullptr) << "cancelling closes the case";
    }
}
