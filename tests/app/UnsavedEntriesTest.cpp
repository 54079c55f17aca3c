// Closing the window never loses typed entries without asking; a case that
// cannot be read leaves the window where it was.
#include "caselist/panels/Llistats.h"
#include "forms/panels/DGenerals.h"
#include "support/CaseWindowFixture.h"

#include <QLineEdit>

using tavex::MessageBox;
using tavex::Principal;

namespace {

// The exact question text the close must show; the two tests that expect a question compare each
// shown box's text with it in full.
const QString question = QStringLiteral("Hi ha dades del cas sense desar. Voleu sortir igualment?");

// Builds on CaseWindowFixture: as the tests use it, `boxes` gives the answer to the next message
// box and `shown` records each box shown, with its text and icon.
class UnsavedEntries : public CaseWindowFixture {
protected:
    // Closes the window as its close button does, answering any question with `answer`.
    bool closeAnswering(MessageBox::Button answer)
    {
        // The answer is set before close() because the question is asked inside close(); close()
        // returns false when the answer keeps the window open.
        boxes.answerWith(answer);
        return window->close();
    }

    void saveCase(const QString &name)
    {
        // Starts a new case, types a name into T1 and saves it, so the case list has a case that
        // can be opened.
        pressCommand(*window, Principal::IntrodueixCasNou);
        window->dGenerals().T1()->setText(name);
        pressCommand(*window, Principal::Desa);
    }
};

} // namespace

TEST_F(UnsavedEntries, ANewCaseWithEntriesAsksAndNoKeepsEverything)
{
    pressCommand(*window, Principal::IntrodueixCasNou);
    window->dGenerals().T1()->setText("Marta");

    // Answering No refuses the close, and the typed name and the new-case mode marker "CAS NOU"
    // must survive the refusal.
    EXPECT_FALSE(closeAnswering(MessageBox::No));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, question);
    EXPECT_EQ(shown[0].icon, MessageBox::Question);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->dGenerals().T1()->text(), "Marta");
    EXPECT_EQ(window->modeMarker(), "CAS NOU");

    // Nothing was saved in between, so the second close asks again: that makes two boxes in all,
    // and Yes lets the window close.
    EXPECT_TRUE(closeAnswering(MessageBox::Yes));
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_FALSE(window->isVisible());
}

// Each case runs on the same window in turn, so the loop puts the window back to its start state
// after every close.
TEST_F(UnsavedEntries, NothingToLoseClosesWithoutAQuestion)
{
    const struct {
        const char *what;
        std::function<void()> steps;
    } cases[] = {
        {"start state", [] {}},
        {"a new case with nothing typed",
         [this] { pressCommand(*window, Principal::IntrodueixCasNou); }},
        {"an opened case left as loaded",
         [this] {
             saveCase("Pere");
             openCaseFromList(state.LlistaCasos->lastModified());
         }},
        {"search criteria",
         [this] {
             pressCommand(*window, Principal::CercaCas);
             window->dGenerals().T1()->setText("Pere");
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case so that boxes from earlier steps, such as saving in saveCase, are not
        // counted against this case.
        shown.clear();
        c.steps();
        EXPECT_TRUE(closeAnswering(MessageBox::No));
        EXPECT_TRUE(shown.empty());
        // Search mode is left through Command2; any other mode with a visible Cancella command is
        // cancelled. The start state has neither, so nothing more is pressed.
        window->show(); // back to the start state for the next case
        if (window->modeMarker() == "CERCAR")
            window->dGenerals().Command2()->click();
        else if (window->command(Principal::Cancella)->isVisible())
            pressCommand(*window, Principal::Cancella);
    }
}

// Changing the name of an opened case counts as an unsaved entry, unlike the opened-and-unchanged
// case above.
TEST_F(UnsavedEntries, AChangedOpenedCaseAsks)
{
    saveCase("Pere");
    openCaseFromList(state.LlistaCasos->lastModified());
    window->dGenerals().T1()->setText("Pere Roca");

    EXPECT_FALSE(closeAnswering(MessageBox::No));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, question);
    EXPECT_EQ(window->dGenerals().T1()->text(), "Pere Roca");
}

TEST_F(UnsavedEntries, ACaseThatCannotBeReadLeavesTheWindowAsItWas)
{
    saveCase("Pere");
    pressCommand(*window, Principal::VeuLlista);
    // The case goes while the list shows it; opening it then reads nothing.
    database->execute("DELETE FROM \"Alumne\"");
    // Drops the boxes shown while saving, so the count below covers only the failed read.
    shown.clear();
    // Reference 1 is the case saved above, which the delete has just removed.
    emit window->llistats().caseChosen(1); // what the list says after a double-click

    EXPECT_EQ(shown.size(), 1u) << "the failed read is told";
    // The visible commands must be those of the start state, and the window must not be left in
    // edit mode with the results tab enabled.
    EXPECT_EQ(visibleCommands(), startCommands);
    EXPECT_NE(window->modeMarker(), "EDITAR");
    EXPECT_FALSE(window->isTabEnabled(Principal::TabResultats));
}
