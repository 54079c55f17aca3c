// Keystrokes go to the panel in front, never to one it covers; each case
// starts in its first field; a refused key never goes unnoticed.
#include "base/gui/widgets/RefusedKey.h"
#include "base/gui/widgets/TabLabel.h"
#include "casestore/CaseName.h"
#include "forms/panels/DGenerals.h"
#include "forms/panels/Descriptius.h"
#include "forms/panels/Escales.h"
#include "support/CaseWindowFixture.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <functional>

using tavex::Principal;

class Focus : public MainWindowFixture {
protected:
    void SetUp() override
    {
        buildWindow();
        ASSERT_NO_FATAL_FAILURE(showActive());
    }

    // Types into whatever has the keyboard focus, as a user does.
    static void type(const char *text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    void clickTab(int tab) { QTest::mouseClick(window->tabLabel(tab), Qt::LeftButton); }
};

TEST_F(Focus, TypingFollowsThePanelInFront)
{
    pressCommand(*window, Principal::IntrodueixCasNou);
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_TRUE(window->dGenerals().isAncestorOf(QApplication::focusWidget()))
        << "right after Introdueix un cas nou the general data take the keys";
    type("Marta");
    EXPECT_EQ(window->dGenerals().T1()->text(), "Marta");

    clickTab(Principal::TabEscales);
    type("0123");
    EXPECT_EQ(window->escales().Text1(0)->text(), "0123") << "the motor-skills line";
    EXPECT_EQ(window->dGenerals().T1()->text(), "Marta") << "the covered name is untouched";

    // Back on the general data the focus is where it was left.
    clickTab(Principal::TabDGenerals);
    EXPECT_EQ(QApplication::focusWidget(), window->dGenerals().T1());
    clickTab(Principal::TabEscales);
    EXPECT_EQ(QApplication::focusWidget(), window->escales().Text1(0));
}

namespace {

// The real window over a real case database, active, for typing whole cases.
class CaseFocus : public CaseWindowFixture {
protected:
    void SetUp() override
    {
        CaseWindowFixture::SetUp();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    static QWidget *focused() { return QApplication::focusWidget(); }
    static void type(const char *text) { QTest::keyClicks(focused(), text); }
    void clickTab(int tab) { QTest::mouseClick(window->tabLabel(tab), Qt::LeftButton); }

    // A new case typed as a user does, leaving the focus deep inside each
    // data panel: a minutes box, the last descriptive list, the
    // problem-behaviour line, and last a minutes box again.
    void typeCaseLeavingTheFocusDeep(const char *name)
    {
        pressCommand(*window, Principal::IntrodueixCasNou);
        type(name);
        window->dGenerals().Text2(5)->setFocus(Qt::MouseFocusReason);
        type("30");
        clickTab(Principal::TabDescriptius);
        window->descriptius()
            .Combo2(tavex::Descriptius::ListCount - 1)
            ->setFocus(Qt::MouseFocusReason);
        clickTab(Principal::TabEscales);
        window->escales().Text1(4)->setFocus(Qt::MouseFocusReason);
        type("5");
        clickTab(Principal::TabDGenerals);
        window->dGenerals().Text3(2)->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(focused(), window->dGenerals().Text3(2));
    }
};

} // namespace

// A new, cleared or opened case puts the caret in the name box, and each
// data panel, the first time it shows for that case, in its first input:
// never where the case before left it ("2015" typed as a name once became
// "201" in a minutes box).
TEST_F(CaseFocus, EachCaseStartsInTheNameBoxAndEachPanelInItsFirstInput)
{
    const struct {
        const char *how;
        std::function<void()> endPrevious;
        std::function<void()> start;
        const char *nameAfterTyping;
    } ways[] = {
        {"a new case after a save", [&] { pressCommand(*window, Principal::Desa); },
         [&] { pressCommand(*window, Principal::IntrodueixCasNou); }, "2015"},
        {"a new case after Cancel·la",
         [&] {
             boxes.answerWith(tavex::MessageBox::Yes);
             pressCommand(*window, Principal::Cancella);
         },
         [&] { pressCommand(*window, Principal::IntrodueixCasNou); }, "2015"},
        {"a case opened from the list", [&] { pressCommand(*window, Principal::Desa); },
         [&] { openCaseFromList(1); }, "Anna2015"},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        typeCaseLeavingTheFocusDeep(caseCount() == 0 ? "Anna" : "Pere");
        way.endPrevious();
        way.start();
        ASSERT_EQ(focused(), window->dGenerals().T1());
        window->dGenerals().T1()->end(false);
        type("2015");
        EXPECT_EQ(window->dGenerals().T1()->text(), way.nameAfterTyping);
        for (int k = 0; k < tavex::DGenerals::InternalCount; ++k)
            EXPECT_FALSE(window->dGenerals().Text2(k)->text().contains("20"))
                << "minutes box " << k;
        for (int k = 0; k < tavex::DGenerals::ExternalCount; ++k)
            EXPECT_FALSE(window->dGenerals().Text3(k)->text().contains("20"))
                << "minutes box " << k;

        clickTab(Principal::TabDescriptius);
        EXPECT_EQ(focused(), window->descriptius().Combo2(0));
        clickTab(Principal::TabEscales);
        EXPECT_EQ(focused(), window->escales().Text1(0));
        type("0123");
        EXPECT_TRUE(window->escales().Text1(0)->text().startsWith("0123"));
        EXPECT_FALSE(window->escales().Text1(4)->text().contains("0123"));
        // Within the case, a panel shown again keeps the focus where it was.
        clickTab(Principal::TabDescriptius);
        clickTab(Principal::TabEscales);
        EXPECT_EQ(focused(), window->escales().Text1(0));

        boxes.answerWith(tavex::MessageBox::Yes);
        pressCommand(*window, Principal::Cancella);
    }
}

// Every box that refuses a typed key says so with a beep and a flash,
// through one sign for all of them; a key it takes gives no sign.
TEST_F(CaseFocus, ARefusedKeyGivesASignAndAnAcceptedOneNone)
{
    pressCommand(*window, Principal::IntrodueixCasNou);
    tavex::DGenerals &general = window->dGenerals();
    tavex::Escales &answers = window->escales();
    const QString longName(tavex::NameLength, u'a');
    const struct {
        const char *what;
        QLineEdit *box;
        int tab;
        QString before;
        char key;
        bool refused;
    } keys[] = {
        {"a letter in a minutes box", general.Text2(0), Principal::TabDGenerals, "", 'a', true},
        {"a fourth digit in a minutes box", general.Text3(4), Principal::TabDGenerals, "123", '4',
         true},
        {"a digit in a minutes box", general.Text2(0), Principal::TabDGenerals, "12", '7', false},
        {"a letter past the name's length", general.T1(), Principal::TabDGenerals, longName, 'x',
         true},
        {"a letter in the name", general.T1(), Principal::TabDGenerals, "Ann", 'a', false},
        {"a blank in the name", general.T1(), Principal::TabDGenerals, "Anna", ' ', false},
        {"a 4 in the motor-skills line", answers.Text1(0), Principal::TabEscales, "01", '4', true},
        {"a letter in the problem-behaviour line", answers.Text1(4), Principal::TabEscales, "", 'x',
         true},
        {"a 3 in the motor-skills line", answers.Text1(0), Principal::TabEscales, "01", '3', false},
        {"a 5 in the problem-behaviour line", answers.Text1(4), Principal::TabEscales, "", '5',
         false},
        {"a blank in an answer line", answers.Text1(1), Principal::TabEscales, "1", ' ', false},
    };
    for (const auto &k : keys) {
        SCOPED_TRACE(k.what);
        clickTab(k.tab);
        k.box->setText(k.before);
        k.box->setFocus(Qt::MouseFocusReason);
        k.box->end(false);
        QTest::qWait(tavex::RefusedKey::FlashMs + 50); // any earlier flash over
        const QColor usual = k.box->palette().color(QPalette::Base);
        QSignalSpy signs(&tavex::RefusedKey::notifier(), &tavex::RefusedKey::refused);
        QTest::keyClick(focused(), k.key);
        EXPECT_EQ(k.box->text() == k.before, k.refused) << k.box->text().toStdString();
        ASSERT_EQ(signs.count(), k.refused ? 1 : 0);
        if (!k.refused)
            continue;
        EXPECT_EQ(signs.at(0).at(0).value<QWidget *>(), k.box);
        // Seen as well as heard: the box flashes, then looks as before.
        EXPECT_EQ(k.box->palette().color(QPalette::Base), tavex::RefusedKey::flashColour());
        EXPECT_TRUE(QTest::qWaitFor([&] { return k.box->palette().color(QPalette::Base) == usual; },
                                    tavex::RefusedKey::FlashMs * 4));
    }
}
