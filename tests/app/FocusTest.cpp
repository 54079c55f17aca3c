// Keystrokes go to the panel in front, never to one it covers.
#include "forms/panels/DGenerals.h"
#include "forms/panels/Escales.h"
#include "shell/gui/widgets/TabLabel.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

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
