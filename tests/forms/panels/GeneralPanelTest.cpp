// The general data panel as a form: its controls, its lists, its activation,
// and what the case procedures do with it (read, show, clear, focus).
#include "GeneralFixture.h"

#include "base/gui/widgets/ShapeWidget.h"
#include "casestore/CaseEntries.h"
#include "support/StoredRow.h"

#include <QDate>
#include <QLabel>

using tavex::DGenerals;

namespace {

// Turns a UTF-8 literal into a QString, for the accented captions and list texts.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// Expected colours: dark blue for field text and the panel background, light cyan for captions,
// light yellow for headings.
const QColor DarkBlue(0, 0, 128);
const QColor LightCyan(192, 255, 255);
const QColor LightYellow(255, 255, 192);

// Labels draw their text with the WindowText role, so their colour is read from that role rather
// than from Text.
QColor textColour(const QWidget *w)
{
    return w->palette().color(QPalette::WindowText);
}

} // namespace

class GeneralPanel : public GeneralFixture {};

// Each input is paired with its caption label: the input's accessible name must equal the label
// text, and its accessible description names the resource block, empty for the name box and the
// lists. Fonts and text colours are checked on both.
TEST_F(GeneralPanel, InputsAreNamedCaptionedAndDeclared)
{
    struct Case {
        const char *control;
        const char *label;
        const char *caption;
        const char *description;
    };
    const Case cases[] = {
        {"T1", "Label1(1)", "Nom de l'alumne/a", ""},
        {"Combo1(0)", "Label1(0)", "EAP", ""},
        {"Combo1(1)", "Label1(2)", "Tipus d'escolarització", ""},
        {"Combo1(2)", "Label1(46)", "Tipologia del cas", ""},
        {"Combo1(3)", "Label1(47)", "Any de naixement", ""},
        {"Text2(0)", "Label1(3)", "Mestre de suport", "Recursos interns"},
        {"Text2(1)", "Label1(4)", "Mestre d'educació especial", "Recursos interns"},
        {"Text2(2)", "Label1(5)", "Educador", "Recursos interns"},
        {"Text2(3)", "Label1(6)", "Auxiliar d'EE / monitor", "Recursos interns"},
        {"Text2(4)", "Label1(7)", "Mestre d'audició i lleng. / Logopeda", "Recursos interns"},
        {"Text2(5)", "Label1(8)", "Mestre de pedagogia terapèutica", "Recursos interns"},
        {"Text2(6)", "Label1(9)", "Professor de psicologia i pedagogia", "Recursos interns"},
        {"Text2(7)", "Label1(10)", "Fisioterapeuta", "Recursos interns"},
        {"Text2(8)", "Label1(11)", "ATS", "Recursos interns"},
        {"Text3(0)", "Label1(12)", "CREDA / Logopeda", "Recursos externs"},
        {"Text3(1)", "Label1(13)", "Fisioterapeuta", "Recursos externs"},
        {"Text3(2)", "Label1(14)", "Mestre itin. prog. Deficient Visual", "Recursos externs"},
        {"Text3(3)", "Label1(15)", "Mestre del prog. de Compensatòria", "Recursos externs"},
        {"Text3(4)", "Label1(16)", "Altres", "Recursos externs"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control);
        QWidget *input = control(QString::fromLatin1(c.control));
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->objectName(), QString::fromLatin1(c.control));
        EXPECT_EQ(input->accessibleName(), u8(c.caption));
        EXPECT_EQ(input->accessibleDescription(), u8(c.description));
        EXPECT_EQ(input->font().family(), QStringLiteral("Arial"));
        EXPECT_EQ(input->palette().color(QPalette::Text), DarkBlue);
        auto *label = qobject_cast<QLabel *>(control(QString::fromLatin1(c.label)));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), u8(c.caption));
        EXPECT_EQ(textColour(label), LightCyan);
        EXPECT_FALSE(label->font().bold());
        // The caption sits above its field or right-aligned to its left.
        const QRect field = input->geometry();
        const QRect caption = label->geometry();
        // A caption either ends above the field, allowing its last row to reach one pixel into it,
        // or ends left of the field and is right-aligned.
        EXPECT_TRUE(caption.bottom() <= field.top() + 1
                    || (caption.right() <= field.left() && (label->alignment() & Qt::AlignRight)));
    }
    // The two "Fisioterapeuta" boxes are told apart.
    EXPECT_NE(general->Text2(7)->accessibleDescription(),
              general->Text3(1)->accessibleDescription());
    // The typed accessors must return the same widgets the design finds by name.
    EXPECT_EQ(general->T1(), control(QStringLiteral("T1")));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(general->Combo1(i), control(name("Combo1", i)));
}

// Groups of four are captioned 1 to 4 and pairs "sí" and "no"; each box's accessible name joins
// the row caption and its own, e.g. "Transport sí", and its description names block and row, e.g.
// "Ajuts, Transport".
TEST_F(GeneralPanel, CheckBoxesAreCaptionedPushButtonsInTheirRows)
{
    struct Case {
        QAbstractButton *(DGenerals::*group)(int) const;
        const char *array;
        int size;
        const char *row;
        const char *rowLabel;
        const char *description;
    };
    const Case cases[] = {
        {&DGenerals::Check1, "Check1", 4, "Psicopedagog", "Label1(33)",
         "Mòduls d'atenció, Psicopedagog"},
        {&DGenerals::Check2, "Check2", 4, "Treballador social", "Label1(34)",
         "Mòduls d'atenció, Treballador social"},
        {&DGenerals::Check3, "Check3", 2, "Transport", "Label1(41)", "Ajuts, Transport"},
        {&DGenerals::Check4, "Check4", 2, "Menjador", "Label1(42)", "Ajuts, Menjador"},
    };
    const QStringList numbers{"1", "2", "3", "4"};
    const QStringList yesNo{u8("sí"), u8("no")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.array);
        auto *rowLabel = qobject_cast<QLabel *>(control(QString::fromLatin1(c.rowLabel)));
        ASSERT_NE(rowLabel, nullptr);
        EXPECT_EQ(rowLabel->text(), u8(c.row));
        for (int i = 0; i < c.size; ++i) {
            QAbstractButton *box = (general->*c.group)(i);
            EXPECT_EQ(control(name(c.array, i)), box);
            // The boxes are checkable push buttons, all unticked in a fresh panel.
            EXPECT_TRUE(box->inherits("QPushButton"));
            EXPECT_TRUE(box->isCheckable());
            EXPECT_FALSE(box->isChecked());
            const QString caption = c.size == 4 ? numbers.at(i) : yesNo.at(i);
            EXPECT_EQ(box->text(), caption);
            EXPECT_EQ(box->accessibleName(), u8(c.row) + QLatin1Char(' ') + caption);
            EXPECT_EQ(box->accessibleDescription(), u8(c.description));
        }
    }
}

// Block headings and the single letters are bold light yellow; labels 18 to 24 and 30, 31, 25 to
// 29 form two letter columns, checked for their order from top to bottom.
TEST_F(GeneralPanel, HeadingsLettersAndFramesMakeTheBlocks)
{
    struct Case {
        int label;
        const char *text;
    };
    const Case headings[] = {
        {17, "RECURSOS (en minuts per setmana)"},
        {45, "GESTIÓ DEL CAS"},
        {39, "Mòduls d'atenció"},
        {32, "EAP"},
        {40, "Ajuts"},
        {18, "I"},
        {19, "N"},
        {20, "T"},
        {21, "E"},
        {22, "R"},
        {23, "N"},
        {24, "S"},
        {30, "E"},
        {31, "X"},
        {25, "T"},
        {26, "E"},
        {27, "R"},
        {28, "N"},
        {29, "S"},
    };
    for (const Case &h : headings) {
        SCOPED_TRACE(h.label);
        QLabel *label = general->Label1(h.label);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), u8(h.text));
        EXPECT_TRUE(label->font().bold());
        EXPECT_EQ(textColour(label), LightYellow);
    }
    // Each letter column reads top to bottom.
    for (const auto &column : {std::vector<int>{18, 19, 20, 21, 22, 23, 24},
                               std::vector<int>{30, 31, 25, 26, 27, 28, 29}})
        for (std::size_t k = 1; k < column.size(); ++k)
            EXPECT_GT(general->Label1(column[k])->y(), general->Label1(column[k - 1])->y());

    // Six frames, each holding what it outlines.
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(qobject_cast<tavex::ShapeWidget *>(control(name("Shape1", i))), nullptr) << i;
    // A frame holds a widget when the frame's geometry contains the widget's whole rectangle; each
    // block is checked through its first and last member.
    auto inside = [&](int frame, QWidget *w) {
        return control(name("Shape1", frame))->geometry().contains(w->geometry());
    };
    EXPECT_TRUE(inside(0, general->Text2(0)) && inside(0, general->Text2(8)));
    EXPECT_TRUE(inside(1, general->Label1(18)) && inside(1, general->Label1(24)));
    EXPECT_TRUE(inside(2, general->Text3(0)) && inside(2, general->Text3(4)));
    EXPECT_TRUE(inside(3, general->Label1(30)) && inside(3, general->Label1(29)));
    EXPECT_TRUE(inside(4, general->Check1(0)) && inside(4, general->Check2(3)));
    EXPECT_TRUE(inside(5, general->Check3(0)) && inside(5, general->Check4(1)));

    EXPECT_EQ(general->palette().color(QPalette::Window), DarkBlue);
    // Everything declared lies within the panel.
    for (const tavex::BoundControl &c : general->design().controls()) {
        SCOPED_TRACE(c.geometry.name.toStdString());
        EXPECT_LE(c.geometry.left + c.geometry.width, general->placement().width);
        EXPECT_LE(c.geometry.top + c.geometry.height, general->placement().height);
    }
}

// The birth-year list runs newest first from three years ago back to a hundred years ago, which is
// (year − 3) − (year − 100) + 1 = 98 entries. No list is editable and each starts on item 0.
TEST_F(GeneralPanel, ListsAreBuiltAtLoadWithTheirFirstItemChosen)
{
    const int year = QDate::currentDate().year();
    struct Case {
        int list;
        int count;
        QString first;
        QString last;
    };
    const Case cases[] = {
        {DGenerals::TeamList, 82, "B01", "T12"},
        {DGenerals::SchoolingList, 5, u8("1 Aula ordinària en CO"),
         u8("5 Centre d'educació especial")},
        {DGenerals::TypologyList, 6, u8("01 Sense dèficit"), u8("06 Altres")},
        {DGenerals::BirthYearList, 98, QString::number(year - 3), QString::number(year - 100)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        QComboBox *list = general->Combo1(c.list);
        EXPECT_FALSE(list->isEditable());
        ASSERT_EQ(list->count(), c.count);
        EXPECT_EQ(list->itemText(0), c.first);
        EXPECT_EQ(list->itemText(c.count - 1), c.last);
        EXPECT_EQ(list->currentIndex(), 0);
        EXPECT_EQ(list->currentText(), c.first);
    }
}

// New-case and edit markers restore a panel left as after a search, showing and enabling every
// control again; the search marker and an empty marker leave it hidden and greyed. Frames are
// shown but stay disabled, and typed values survive in every mode.
TEST_F(GeneralPanel, DataEntryActivationShowsAndEnablesAllButFrames)
{
    struct Case {
        QString marker;
        bool restores;
    };
    const Case cases[] = {
        {tavex::mode::casNou(), true},
        {tavex::mode::editar(), true},
        {tavex::mode::cercar(), false},
        {QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.marker.toStdString());
        // What a search leaves behind: fields hidden or greyed, values typed.
        general->T1()->setText(QStringLiteral("Pere"));
        general->Text2(3)->setText(QStringLiteral("45"));
        general->Check2(1)->setChecked(true);
        general->Combo1(DGenerals::TypologyList)->setCurrentIndex(4);
        general->T1()->setEnabled(false);
        general->Combo1(DGenerals::BirthYearList)->setEnabled(false);
        general->Label1(47)->setEnabled(false);
        general->Text2(3)->hide();
        general->Check1(0)->hide();
        general->Label1(17)->hide();
        // Shape1(4) is the frame around the module groups; it is hidden and disabled here to see
        // whether activation shows it and leaves it disabled.
        auto *shape = control(QStringLiteral("Shape1(4)"));
        shape->hide();
        shape->setEnabled(false);

        showGeneral(c.marker);

        EXPECT_EQ(general->T1()->isEnabled(), c.restores);
        EXPECT_EQ(general->Combo1(DGenerals::BirthYearList)->isEnabled(), c.restores);
        EXPECT_EQ(general->Label1(47)->isEnabled(), c.restores);
        EXPECT_EQ(general->Text2(3)->isVisible(), c.restores);
        EXPECT_EQ(general->Check1(0)->isVisible(), c.restores);
        EXPECT_EQ(general->Label1(17)->isVisible(), c.restores);
        EXPECT_EQ(shape->isVisible(), c.restores);
        EXPECT_FALSE(shape->isEnabled()) << "frames are not enabled";
        if (c.restores) {
            for (const tavex::BoundControl &b : general->design().controls()) {
                const QString &name = b.geometry.name;
                // The search controls belong to the search mode only.
                if (name.startsWith(QStringLiteral("Check5"))
                    || name.startsWith(QStringLiteral("Command"))) {
                    EXPECT_FALSE(b.widget->isVisible()) << name.toStdString();
                    continue;
                }
                EXPECT_TRUE(b.widget->isVisible()) << b.geometry.name.toStdString();
                if (b.widget != shape) {
                    EXPECT_TRUE(b.widget->isEnabled()) << b.geometry.name.toStdString();
                }
            }
        }
        // Values stay as they are.
        EXPECT_EQ(general->T1()->text(), QStringLiteral("Pere"));
        EXPECT_EQ(general->Text2(3)->text(), QStringLiteral("45"));
        EXPECT_TRUE(general->Check2(1)->isChecked());
        EXPECT_EQ(general->Combo1(DGenerals::TypologyList)->currentIndex(), 4);
        // The frame is restored and the panel hidden, so each case's showGeneral starts from a
        // hidden panel.
        shape->setEnabled(true);
        shape->show();
        general->hide();
    }
}

namespace {

// A case with every general field set; the birth year twelve years back lies at index 9 of the
// birth-year list, since year − 3 is index 0, and the resource values include 0 and 999, the
// largest three-digit count.
tavex::LoadedCase sampleCase()
{
    tavex::LoadedCase c;
    c.heading.name = u8("Núria R.");
    c.eap = QStringLiteral("DVI");
    c.heading.birthYear = QDate::currentDate().year() - 12;
    c.schooling = 4;
    c.typology = 5;
    c.internalResources = {0, 1, 20, 300, 999, 0, 45, 60, 7};
    c.externalResources = {90, 0, 120, 0, 15};
    c.psychologistModules = 3;
    c.socialWorkerModules = 1;
    c.transport = true;
    c.diningRoom = false;
    return withStoredRow(c);
}

} // namespace

// Numbers come back as strings, and each stored choice comes back as ticks: module number n ticks
// box n − 1, so 3 ticks the third psychologist box and 1 the first social-worker box; a true aid
// ticks "sí" (box 0) and a false one "no" (box 1).
TEST_F(GeneralPanel, ShowCaseThenReadEntriesGivesTheCaseBack)
{
    general->showCase(sampleCase());

    tavex::CaseEntries e;
    general->readEntries(e);
    EXPECT_EQ(e.name, u8("Núria R."));
    EXPECT_EQ(e.eap, QStringLiteral("DVI"));
    EXPECT_EQ(general->Combo1(DGenerals::TeamList)->currentIndex(), 48);
    EXPECT_EQ(e.birthYear, QString::number(QDate::currentDate().year() - 12));
    // Year − 12 comes nine places after year − 3, the first item.
    EXPECT_EQ(general->Combo1(DGenerals::BirthYearList)->currentIndex(), 9);
    EXPECT_EQ(e.schooling, 4);
    EXPECT_EQ(e.typology, 5);
    EXPECT_EQ(e.internalResources,
              (std::array<QString, 9>{"0", "1", "20", "300", "999", "0", "45", "60", "7"}));
    EXPECT_EQ(e.externalResources, (std::array<QString, 5>{"90", "0", "120", "0", "15"}));
    EXPECT_EQ(e.psychologistModules, (std::array<bool, 4>{false, false, true, false}));
    EXPECT_EQ(e.socialWorkerModules, (std::array<bool, 4>{true, false, false, false}));
    EXPECT_EQ(e.transport, (std::array<bool, 2>{true, false}));
    EXPECT_EQ(e.diningRoom, (std::array<bool, 2>{false, true}));
}

// A case's schooling and typology are stored as the place of their text in
// the list: each stored value shows its text, letter for letter, and is
// saved back as it was.
TEST_F(GeneralPanel, EachStoredSchoolingAndTypologyShowsItsTextAndIsSavedBack)
{
    // Pointers to the stored and saved members let one loop run both lists; texts[v] is the item a
    // stored value v must show.
    const struct {
        int list;
        int tavex::LoadedCase::*stored;
        int tavex::CaseEntries::*saved;
        QStringList texts; // by stored value
    } lists[] = {
        {DGenerals::SchoolingList,
         &tavex::LoadedCase::schooling,
         &tavex::CaseEntries::schooling,
         {u8("1 Aula ordinària en CO"), u8("2 Unitat d'educació especial en CO"),
          u8("3 Agrupament específic en CO"), u8("4 Escolaritat compartida"),
          u8("5 Centre d'educació especial")}},
        {DGenerals::TypologyList,
         &tavex::LoadedCase::typology,
         &tavex::CaseEntries::typology,
         {u8("01 Sense dèficit"), u8("02 Dèficit intel·lectual"), u8("03 Dèficit visual"),
          u8("04 Dèficit auditiu"), u8("05 Dèficit motriu"), u8("06 Altres")}},
    };
    for (const auto &list : lists) {
        SCOPED_TRACE(list.list);
        // The list offers exactly these texts, one per stored value.
        EXPECT_EQ(general->Combo1(list.list)->count(), list.texts.size()) << "nothing more offered";
        for (int value = 0; value < list.texts.size(); ++value) {
            SCOPED_TRACE(value);
            tavex::LoadedCase stored = sampleCase();
            // Only the field under test changes; sampleCase supplies the rest.
            stored.*list.stored = value;
            general->showCase(withStoredRow(stored));
            EXPECT_EQ(general->Combo1(list.list)->currentText(), list.texts[value]);
            tavex::CaseEntries entries;
            general->readEntries(entries);
            EXPECT_EQ(entries.*list.saved, value);
        }
    }
}

// Before each case the panel holds another team and year and has extra boxes ticked, so showCase
// must replace them all. A team or year missing from its list is shown with " (valor desat)"
// added, while readEntries still gives the stored text; "g05" is missing because the match is
// case-sensitive against "G05", and year − 100 is the list's last item, so it shows plainly.
// Modules 0 leaves no box ticked.
TEST_F(GeneralPanel, ShowCaseReplacesTicksAndShowsUnknownValuesAsStored)
{
    struct Case {
        const char *what;
        QString eap;
        int birthYear;
        int modules;
        bool aid;
        QString expectedEap;  // what the entries say of the team
        QString shownTeam;    // what the team list shows
        QString shownYear;    // what the birth-year list shows
        std::array<bool, 4> expectedModules;
        std::array<bool, 2> expectedAid;
    };
    const int year = QDate::currentDate().year();
    const Case cases[] = {
        {"known values",
         "T12",
         year - 3,
         4,
         true,
         "T12",
         "T12",
         QString::number(year - 3),
         {false, false, false, true},
         {true, false}},
        {"team and year not in the lists",
         "X99",
         1850,
         0,
         false,
         "X99",
         "X99 (valor desat)",
         "1850 (valor desat)",
         {false, false, false, false},
         {false, true}},
        {"team differing in case only",
         "g05",
         year - 100,
         2,
         false,
         "g05",
         "g05 (valor desat)",
         QString::number(year - 100),
         {false, true, false, false},
         {false, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The panel before: another team and year chosen, every box ticked.
        general->Combo1(DGenerals::TeamList)->setCurrentText(QStringLiteral("G05"));
        general->Combo1(DGenerals::BirthYearList)->setCurrentIndex(20);
        for (int i = 0; i < 4; ++i)
            general->Check1(i)->setChecked(true);
        general->Check3(0)->setChecked(true);
        general->Check3(1)->setChecked(true);

        tavex::LoadedCase loaded = sampleCase();
        loaded.eap = c.eap;
        loaded.heading.birthYear = c.birthYear;
        loaded.psychologistModules = c.modules;
        loaded.transport = c.aid;
        general->showCase(withStoredRow(loaded));

        tavex::CaseEntries e;
        general->readEntries(e);
        EXPECT_EQ(e.eap, c.expectedEap);
        EXPECT_EQ(general->Combo1(DGenerals::TeamList)->currentText(), c.shownTeam);
        EXPECT_EQ(general->Combo1(DGenerals::BirthYearList)->currentText(), c.shownYear);
        EXPECT_EQ(e.psychologistModules, c.expectedModules);
        EXPECT_EQ(e.transport, c.expectedAid);
    }
}

// clearEntries returns every list to item 0, so the team reads "B01" and the year year − 3; all
// text is emptied and both boxes of each yes/no pair end unticked, unlike showCase, which ticks
// "no" for a false aid.
TEST_F(GeneralPanel, ClearEntriesEmptiesEverything)
{
    general->showCase(sampleCase());
    general->Check1(0)->setChecked(true);
    general->Check4(0)->setChecked(true);

    general->clearEntries();

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(general->Combo1(i)->currentIndex(), 0) << i;
    tavex::CaseEntries e;
    general->readEntries(e);
    EXPECT_EQ(e.eap, QStringLiteral("B01"));
    EXPECT_EQ(e.birthYear, QString::number(QDate::currentDate().year() - 3));
    EXPECT_TRUE(e.name.isEmpty());
    for (const QString &t : e.internalResources)
        EXPECT_TRUE(t.isEmpty());
    for (const QString &t : e.externalResources)
        EXPECT_TRUE(t.isEmpty());
    EXPECT_EQ(e.psychologistModules, (std::array<bool, 4>{}));
    EXPECT_EQ(e.socialWorkerModules, (std::array<bool, 4>{}));
    EXPECT_EQ(e.transport, (std::array<bool, 2>{}));
    EXPECT_EQ(e.diningRoom, (std::array<bool, 2>{}));
}

// The panel is in edit mode behind the scales tab with its name box disabled; focusName must bring
// it to the front, run the activation that re-enables the name box, and put focus there.
TEST_F(GeneralPanel, FocusNameBringsThePanelForwardWithTheCaretInTheName)
{
    general->setTag(tavex::mode::editar());
    window->showTab(tavex::Principal::TabEscales);
    general->T1()->setEnabled(false); // as a search would have left it
    // Stops the test if the panel is already in front, since the first check would then prove
    // nothing.
    ASSERT_NE(window->frontPanel(), general);

    general->focusName();

    EXPECT_EQ(window->frontPanel(), general);
    EXPECT_TRUE(general->isVisible());
    EXPECT_TRUE(general->T1()->isEnabled()) << "the activation ran";
    EXPECT_EQ(QApplication::focusWidget(), general->T1());
}
