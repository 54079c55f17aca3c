// Keystrokes and presses on the general data panel: the resource boxes'
// digit rule, moving between fields, and the exclusive check-box groups.
#include "GeneralFixture.h"

#include <QClipboard>
#include <functional>
#include <set>

namespace {

// Sends one character as typed text with no key code, so characters that have no Qt key constant,
// such as an accented letter or a control character, still reach the widget's text input path.
void typeChar(QWidget *w, QChar c)
{
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

// Every test here starts with the panel shown in new-case mode, the default marker of showGeneral.
class GeneralKeys : public GeneralFixture {
protected:
    void SetUp() override
    {
        GeneralFixture::SetUp();
        showGeneral();
    }
};

// Each case sets a starting text and a caret or selection, sends its keys and checks the resulting
// text; the same table runs over the first and last internal resource boxes and the last external
// one.
TEST_F(GeneralKeys, ResourceBoxesTakeUpToThreeTypedDigits)
{
    enum Selection { CaretAtEnd, AllSelected, CaretAtStart };
    struct Case {
        const char *what;
        const char *before;
        Selection selection;
        std::function<void(QLineEdit *)> keys;
        const char *after;
    };
    // Typed characters other than digits are refused, and a typed digit is refused whenever the
    // text already holds three characters, even when all of it is selected: "123" selected plus 4
    // stays "123", while "12" selected plus 9 becomes "9". Pasting is not filtered: "12a45" goes
    // in whole, and after pasting "1234" the text has four characters, not exactly three, so a
    // typed 5 is accepted and gives "12345".
    const Case cases[] = {
        {"a letter", "", CaretAtEnd, [](QLineEdit *b) { QTest::keyClick(b, 'a'); }, ""},
        {"a minus sign", "5", CaretAtEnd, [](QLineEdit *b) { QTest::keyClick(b, '-'); }, "5"},
        {"a full stop", "5", CaretAtEnd, [](QLineEdit *b) { QTest::keyClick(b, '.'); }, "5"},
        {"a blank", "", CaretAtEnd, [](QLineEdit *b) { QTest::keyClick(b, ' '); }, ""},
        {"an accented letter", "", CaretAtEnd, [](QLineEdit *b) { typeChar(b, u'à'); }, ""},
        {"three digits", "", CaretAtEnd, [](QLineEdit *b) { QTest::keyClicks(b, "907"); }, "907"},
        {"a fourth digit", "123", CaretAtEnd, [](QLineEdit *b) { QTest::keyClick(b, '4'); }, "123"},
        {"a fourth digit over the whole text selected", "123", AllSelected,
         [](QLineEdit *b) { QTest::keyClick(b, '4'); }, "123"},
        {"a digit over part of a shorter text", "12", AllSelected,
         [](QLineEdit *b) { QTest::keyClick(b, '9'); }, "9"},
        {"backspace", "123", CaretAtEnd,
         [](QLineEdit *b) { QTest::keyClick(b, Qt::Key_Backspace); }, "12"},
        {"backspace over the selection", "123", AllSelected,
         [](QLineEdit *b) { QTest::keyClick(b, Qt::Key_Backspace); }, ""},
        {"backspace, then a digit", "123", CaretAtEnd,
         [](QLineEdit *b) {
             QTest::keyClick(b, Qt::Key_Backspace);
             QTest::keyClick(b, '8');
         },
         "128"},
        {"delete", "123", CaretAtStart, [](QLineEdit *b) { QTest::keyClick(b, Qt::Key_Delete); },
         "23"},
        {"pasted text", "", CaretAtEnd,
         [](QLineEdit *b) {
             QApplication::clipboard()->setText(QStringLiteral("12a45"));
             QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier);
         },
         "12a45"},
        // The limit counts exactly three characters, so a longer pasted text takes more.
        {"a digit after a pasted longer text", "", CaretAtEnd,
         [](QLineEdit *b) {
             QApplication::clipboard()->setText(QStringLiteral("1234"));
             QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier);
             QTest::keyClick(b, '5');
         },
         "12345"},
    };
    // The boxes reached are Text2(0) and Text2(8), the first and last internal ones, and Text3(4),
    // the last external one.
    for (QLineEdit *box : {general->Text2(0), general->Text2(8), general->Text3(4)}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(box->objectName().toStdString() + ": " + c.what);
            box->setFocus();
            box->setText(QString::fromUtf8(c.before));
            // The caret is placed after setText, so CaretAtStart really puts it at 0; the Delete
            // case then removes the first digit, turning "123" into "23".
            if (c.selection == AllSelected)
                box->selectAll();
            else
                box->setCursorPosition(c.selection == CaretAtStart ? 0 : int(box->text().size()));
            c.keys(box);
            EXPECT_EQ(box->text(), QString::fromUtf8(c.after));
        }
    }
}

// Return, Enter and Down move focus to the next field and Up to the previous one, while Left and
// Right leave it where it is; the table follows the chain across the lists, internal boxes,
// external boxes and into the first psychologist box, e.g. Return on Text2(8) reaches Text3(0) and
// on Text3(4) reaches Check1(0).
TEST_F(GeneralKeys, EnterDownAndUpMoveBetweenFields)
{
    struct Case {
        const char *from;
        Qt::Key key;
        const char *to;
    };
    const Case cases[] = {
        {"T1", Qt::Key_Return, "Combo1(3)"},
        {"T1", Qt::Key_Enter, "Combo1(3)"},
        {"T1", Qt::Key_Down, "Combo1(3)"},
        {"T1", Qt::Key_Up, "Combo1(0)"},
        {"T1", Qt::Key_Left, "T1"},
        {"Text2(0)", Qt::Key_Return, "Text2(1)"},
        {"Text2(0)", Qt::Key_Up, "Combo1(2)"},
        {"Text2(4)", Qt::Key_Down, "Text2(5)"},
        {"Text2(4)", Qt::Key_Up, "Text2(3)"},
        {"Text2(8)", Qt::Key_Return, "Text3(0)"},
        {"Text2(8)", Qt::Key_Up, "Text2(7)"},
        {"Text3(0)", Qt::Key_Down, "Text3(1)"},
        {"Text3(0)", Qt::Key_Up, "Text2(8)"},
        {"Text3(2)", Qt::Key_Return, "Text3(3)"},
        {"Text3(4)", Qt::Key_Return, "Check1(0)"},
        {"Text3(4)", Qt::Key_Up, "Text3(3)"},
        {"Text3(4)", Qt::Key_Right, "Text3(4)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        QWidget *from = control(QString::fromLatin1(c.from));
        ASSERT_NE(from, nullptr);
        from->setFocus();
        // Focus is asserted before the key goes out; if it could not be placed, the key would land
        // elsewhere and the later check would mislead, so the case stops.
        ASSERT_EQ(QApplication::focusWidget(), from);
        QTest::keyClick(from, c.key);
        EXPECT_EQ(QApplication::focusWidget(), control(QString::fromLatin1(c.to)));
    }
}

// Return from the name box normally reaches the birth-year list; with that list disabled focus
// stays in the name box rather than skipping onward, Up still reaches the enabled team list, and
// once that is disabled too Up also stays put. The typed name is untouched throughout.
TEST_F(GeneralKeys, NameBoxStaysWhenItsNeighbourListIsDisabled)
{
    QLineEdit *name = general->T1();
    name->setText(QStringLiteral("Anna"));

    general->Combo1(tavex::DGenerals::BirthYearList)->setEnabled(false);
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), name);
    QTest::keyClick(name, Qt::Key_Up); // the team list is still enabled
    EXPECT_EQ(QApplication::focusWidget(), general->Combo1(tavex::DGenerals::TeamList));

    general->Combo1(tavex::DGenerals::TeamList)->setEnabled(false);
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), name);
    EXPECT_EQ(name->text(), QStringLiteral("Anna"));
}

TEST_F(GeneralKeys, ExclusiveGroupsClearOnALeftPressOnly)
{
    using Group = QAbstractButton *(tavex::DGenerals::*)(int) const;
    enum Action { LeftClick, RightClick, SpaceBar };
    struct Case {
        const char *what;
        Group group;
        int size;
        std::set<int> before;
        Action action;
        int box;
        std::set<int> after;
    };
    using D = tavex::DGenerals;
    // A left click unticks every other box in its group and toggles the clicked one, so a ticked
    // box clicked leaves the group empty: {0, 3} clicked at 3 gives none. A right press changes
    // nothing, and the space bar only toggles the focused box, so two can end up ticked, as {0}
    // plus space on 2 gives {0, 2}.
    const Case cases[] = {
        {"left on an unticked box of an empty group", &D::Check1, 4, {}, LeftClick, 2, {2}},
        {"left on an unticked box clears the rest", &D::Check1, 4, {0, 3}, LeftClick, 1, {1}},
        {"left on the ticked box leaves none", &D::Check1, 4, {1}, LeftClick, 1, {}},
        {"left on one of several ticked leaves none", &D::Check2, 4, {0, 3}, LeftClick, 3, {}},
        {"right press clears nothing", &D::Check2, 4, {0}, RightClick, 2, {0}},
        {"space bar ticks without clearing", &D::Check1, 4, {0}, SpaceBar, 2, {0, 2}},
        {"space bar unticks", &D::Check2, 4, {0, 2}, SpaceBar, 2, {0}},
        {"sí after no", &D::Check3, 2, {1}, LeftClick, 0, {0}},
        {"no after sí", &D::Check4, 2, {0}, LeftClick, 1, {1}},
        {"space bar on sí keeps no", &D::Check4, 2, {1}, SpaceBar, 0, {0, 1}},
    };
    // Each entry is a pointer to a DGenerals accessor; (general->*g)(i) calls it to get box i of
    // that group.
    const Group groups[] = {&D::Check1, &D::Check2, &D::Check3, &D::Check4};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every other group holds one ticked box, which nothing here may touch.
        general->clearEntries();
        for (Group g : groups)
            if (g != c.group)
                (general->*g)(1)->setChecked(true);
        for (int i : c.before)
            (general->*c.group)(i)->setChecked(true);

        QAbstractButton *box = (general->*c.group)(c.box);
        switch (c.action) {
        case LeftClick: QTest::mouseClick(box, Qt::LeftButton); break;
        case RightClick: QTest::mouseClick(box, Qt::RightButton); break;
        case SpaceBar:
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Space);
            break;
        }

        std::set<int> ticked;
        for (int i = 0; i < c.size; ++i)
            if ((general->*c.group)(i)->isChecked())
                ticked.insert(i);
        EXPECT_EQ(ticked, c.after);
        // Box 1 still ticked and box 0 still clear in every other group shows the press cleared
        // only its own group.
        for (Group g : groups) {
            if (g == c.group)
                continue;
            EXPECT_TRUE((general->*g)(1)->isChecked());
            EXPECT_FALSE((general->*g)(0)->isChecked());
        }
    }
}

TEST_F(GeneralKeys, ALeftPressReleasedOutsideStillClearsTheGroup)
{
    // The group is cleared at the press; the box pressed toggles only on a
    // click, so a press dragged off it leaves the whole group unticked.
    QAbstractButton *ticked = general->Check1(0);
    QAbstractButton *pressed = general->Check1(2);
    ticked->setChecked(true);
    // The press alone already unticks box 0, before any release.
    QTest::mousePress(pressed, Qt::LeftButton);
    EXPECT_FALSE(ticked->isChecked());
    // The release point is relative to the box, so (-20, -20) lies outside it; no click is made,
    // box 2 is not toggled, and the group is left with no box ticked.
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_FALSE(pressed->isChecked());
}

// The name box keeps a name as it can be stored: control characters typed
// or pasted never get in, and it stops at fifty characters, with the caret
// after what went in.
TEST_F(GeneralKeys, NameBoxRefusesControlCharactersAndStopsAtFifty)
{
    QLineEdit *name = general->T1();
    name->setFocus();
    QTest::keyClicks(name, "Pere");
    // Each of the four characters is sent as typed text and none of them gets into the name.
    for (const QChar c : {QChar(0), QChar(0x1B), QChar(0x0B), QChar(0x202E)})
        typeChar(name, c);
    EXPECT_EQ(name->text(), "Pere");

    // Pasting at caret 2 of "Pere": the tab and the CR-LF pair each become one space and the 0x01
    // is dropped, so " Roca Vila" (10 characters) goes between "Pe" and "re", and the caret ends
    // at 2 + 10 = 12.
    QApplication::clipboard()->setText("\tRoca\r\nVila\x01");
    name->setCursorPosition(2);
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    // A tab or line break stands for a space between words, as when saving.
    EXPECT_EQ(name->text(), "Pe Roca Vilare");
    EXPECT_EQ(name->cursorPosition(), 12);

    name->clear();
    // Typing 52 letters keeps 50; pasting 60 over a full selection also keeps 50, so the limit
    // applies to pasted text as well as typed.
    QTest::keyClicks(name, QString(52, u'a'));
    EXPECT_EQ(name->text(), QString(50, u'a'));
    QApplication::clipboard()->setText(QString(60, u'b'));
    name->selectAll();
    QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(name->text(), QString(50, u'b'));
}
