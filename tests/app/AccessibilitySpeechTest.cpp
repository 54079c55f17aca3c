// What a screen reader is given to speak on the real window: the outcome of
// a command, the value of a drop-down list and its changes, and how full an
// answer line is. A screen reader speaks a notification when it appears and
// a focus change; it does not follow a label's text or a list's name.
#include "base/gui/widgets/NoticeLabel.h"
#include "casestore/AnswerRows.h"
#include "forms/panels/DGenerals.h"
#include "forms/panels/Descriptius.h"
#include "forms/panels/Escales.h"
#include "support/AccessibleEventLog.h"
#include "support/CaseWindowFixture.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

using tavex::Principal;

namespace {

// Counts the times a widget appears: each is a notification a screen reader speaks.
class ShowCounter : public QObject {
public:
    explicit ShowCounter(QWidget *watched) { watched->installEventFilter(this); }
    int shows = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        return false;
    }
};

class AccessibilitySpeech : public CaseWindowFixture {
protected:
    void saveCase(const QString &name)
    {
        pressCommand(*window, Principal::IntrodueixCasNou);
        window->dGenerals().T1()->setText(name);
        pressCommand(*window, Principal::Desa);
    }

    QAccessibleInterface *notice() const
    {
        return QAccessible::queryAccessibleInterface(window->notice());
    }

    // The notifications a screen reader is sent while `action` runs and
    // soon after: the names of the notice each time it appears, one a line.
    // What a single key did is said at once, on the next turn of the event
    // loop, not after the moment a command's notice waits.
    std::string noticesAfter(const std::function<void()> &action, bool atOnce = false)
    {
        AccessibleEventLog log;
        action();
        const auto told = [&] {
            QStringList names;
            for (const AccessibleEventLog::Entry &e : log.of(QAccessible::ObjectShow))
                if (e.object == window->notice() && e.role == QAccessible::Notification)
                    names << e.name;
            return names;
        };
        if (atOnce) {
            QCoreApplication::processEvents();
            return told().join('\n').toStdString();
        }
        // Nothing at all is the answer too when the wait ends empty.
        (void)QTest::qWaitFor([&] { return !told().isEmpty(); },
                              tavex::NoticeLabel::AppearAfterMs * 3);
        return told().join('\n').toStdString();
    }
};

} // namespace

TEST_F(AccessibilitySpeech, EachOutcomeIsANotificationThatAppearsWithItsText)
{
    ShowCounter appeared(window->notice());
    ASSERT_NE(notice(), nullptr);
    EXPECT_EQ(notice()->role(), QAccessible::Notification);
    EXPECT_TRUE(notice()->state().invisible) << "nothing to say yet";

    struct Outcome {
        const char *what;
        std::function<void()> command;
        QString spoken;
    };
    const std::vector<Outcome> outcomes = {
        {"a new case saved", [this] { saveCase("Anna"); }, "Cas desat: B01-1"},
        {"a second one, while the first notice still shows", [this] { saveCase("Pere"); },
         "Cas desat: B01-2"},
        {"an edited case saved",
         [this] {
             openCaseFromList(1);
             window->dGenerals().Text2(0)->setText("30");
             pressCommand(*window, Principal::Desa);
         },
         "Cas desat: B01-1"},
        {"an opened case saved without a change",
         [this] {
             openCaseFromList(1);
             pressCommand(*window, Principal::Desa);
         },
         "Cap canvi per desar: B01-1"},
        {"a case deleted",
         [this] {
             boxes.answerWith(tavex::MessageBox::Yes);
             openCaseFromList(2);
             pressCommand(*window, Principal::EsborraCas);
         },
         "Cas esborrat: B01-2"},
    };
    for (const Outcome &outcome : outcomes) {
        const int before = appeared.shows;
        outcome.command();
        // It appears a moment after the command has changed the window and
        // moved the focus: a screen reader drops what appears among those
        // changes.
        EXPECT_EQ(appeared.shows, before) << outcome.what << ": not in the command's changes";
        EXPECT_TRUE(QTest::qWaitFor([&] { return appeared.shows == before + 1; },
                                    tavex::NoticeLabel::AppearAfterMs * 4))
            << outcome.what << ": it must appear anew";
        EXPECT_EQ(notice()->text(QAccessible::Name).toStdString(), outcome.spoken.toStdString())
            << outcome.what;
        EXPECT_FALSE(notice()->state().invisible) << outcome.what;
    }
    EXPECT_EQ(caseCount(), 1);

    // Gone by itself, it is no longer there to be read.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return notice()->state().invisible; }, Principal::NoticeMs + 2000));
    EXPECT_TRUE(window->notice()->text().isEmpty());
}

TEST_F(AccessibilitySpeech, ADropDownListGivesItsCaptionItsValueAndEachNewValue)
{
    pressCommand(*window, Principal::IntrodueixCasNou);

    // Every list of the case panels: the caption as its name, the chosen item
    // as its value and as its text (what a screen reader reads as the value).
    std::vector<QComboBox *> lists;
    for (QWidget *panel :
         std::initializer_list<QWidget *>{&window->dGenerals(), &window->descriptius()})
        for (QComboBox *list : panel->findChildren<QComboBox *>())
            if (!list->accessibleName().isEmpty())
                lists.push_back(list);
    ASSERT_GE(lists.size(), 10u);
    for (QComboBox *list : lists) {
        const std::string caption = list->accessibleName().toStdString();
        list->setCurrentIndex(list->count() - 1);
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(list);
        ASSERT_NE(node, nullptr) << caption;
        EXPECT_EQ(node->role(), QAccessible::ComboBox) << caption;
        EXPECT_EQ(node->text(QAccessible::Name).toStdString(), caption);
        EXPECT_EQ(node->text(QAccessible::Value), list->currentText()) << caption;
        ASSERT_NE(node->textInterface(), nullptr) << caption;
        EXPECT_EQ(node->textInterface()->text(0, -1), list->currentText()) << caption;
        EXPECT_EQ(node->childCount(), list->count()) << caption;
    }

    // Down changes the year of birth: the new year takes the accessible
    // focus, which a screen reader speaks.
    QComboBox *year = window->dGenerals().Combo1(tavex::DGenerals::BirthYearList);
    year->setFocus();
    ASSERT_TRUE(year->hasFocus());
    year->setCurrentIndex(0);
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(year);
    for (int step = 1; step <= 2; ++step) {
        const QString before = year->currentText();
        QTest::keyClick(year, Qt::Key_Down);
        ASSERT_NE(year->currentText(), before);
        QAccessibleInterface *chosen = node->focusChild();
        ASSERT_NE(chosen, nullptr) << "step " << step;
        EXPECT_EQ(chosen->role(), QAccessible::ListItem);
        EXPECT_EQ(chosen->text(QAccessible::Name).toStdString(), year->currentText().toStdString());
        EXPECT_TRUE(chosen->state().focused);
        EXPECT_TRUE(chosen->state().selected);
        EXPECT_EQ(chosen->parent(), node);
        EXPECT_EQ(node->indexOfChild(chosen), year->currentIndex());
        EXPECT_EQ(node->textInterface()->text(0, -1), year->currentText());
    }
    // Only the chosen item is selected, and none has the focus once the list
    // has lost it.
    EXPECT_FALSE(node->child(0)->state().selected);
    window->dGenerals().T1()->setFocus();
    EXPECT_FALSE(node->child(year->currentIndex())->state().focused);
    EXPECT_EQ(node->focusChild(), nullptr);
}

TEST_F(AccessibilitySpeech, AnAnswerLineDescribesItsCountAndWhetherItIsComplete)
{
    pressCommand(*window, Principal::IntrodueixCasNou);
    window->showTab(Principal::TabEscales);
    tavex::Escales &answers = window->escales();

    // Motor skills have 18 items, problem behaviour 16.
    const QString motorFull(18, u'1');
    struct Line {
        int row;
        QString typed;
        const char *spoken;
    };
    const std::vector<Line> lines = {
        {0, "", "0 de 18 ítems, incompleta"},
        {0, "3", "1 de 18 ítems, incompleta"},
        {0, "30 1", "4 de 18 ítems, incompleta"},
        {0, motorFull, "18 de 18 ítems, completa"},
        {0, motorFull + "2", "19 de 18 ítems, massa llarga"},
        {4, "55", "2 de 16 ítems, incompleta"},
    };
    for (const Line &line : lines) {
        QLineEdit *box = answers.Text1(line.row);
        box->clear();
        box->setFocus();
        QTest::keyClicks(box, line.typed);
        ASSERT_EQ(box->text(), line.typed);
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(box);
        EXPECT_EQ(node->text(QAccessible::Description).toStdString(), line.spoken)
            << line.typed.toStdString();
        EXPECT_EQ(node->text(QAccessible::Name),
                  QString::fromUtf8(tavex::AnswerRows[std::size_t(line.row)].caption));
    }

    // Each key changes it as it changes the colour.
    QLineEdit *box = answers.Text1(0);
    box->clear();
    QTest::keyClicks(box, motorFull.left(17));
    EXPECT_TRUE(box->accessibleDescription().endsWith(QStringLiteral("incompleta")));
    QTest::keyClick(box, '0');
    EXPECT_TRUE(box->accessibleDescription().endsWith(QStringLiteral(", completa")));
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_TRUE(box->accessibleDescription().endsWith(QStringLiteral("incompleta")));
}

TEST_F(AccessibilitySpeech, ASearchSaysTheCaseFoundOrNothingFound)
{
    ASSERT_TRUE(AccessibleEventLog::available());
    saveCase("Anna Puig");
    saveCase("Pere Puig");
    saveCase("Joan Mas");
    QTest::qWait(tavex::NoticeLabel::AppearAfterMs + 100); // the saves' notice out of the way
    tavex::DGenerals &general = window->dGenerals();
    pressCommand(*window, Principal::CercaCas);
    general.T1()->setText("Puig");
    general.Check5(0)->click();
    QPushButton *command = general.Command1();

    // Each case shown is spoken by the name the window now shows.
    QStringList names;
    for (const char *step : {"Procedir", "Següent cas"}) {
        ASSERT_EQ(command->text(), QString::fromUtf8(step));
        const std::string told = noticesAfter([&] { command->click(); });
        names << general.T1()->text();
        EXPECT_TRUE(QRegularExpression("^Cas trobat: B01-\\d+, " + names.back() + "$")
                        .match(QString::fromStdString(told))
                        .hasMatch())
            << step << ": " << told;
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{"Anna Puig", "Pere Puig"}));

    // Past the last one, and a search that finds nothing: each is said by its
    // message, and no case is told as found.
    EXPECT_EQ(noticesAfter([&] { command->click(); }), "");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.back().text, "No s'han trobat més registres.");
    general.T1()->setText("Cap");
    EXPECT_EQ(noticesAfter([&] { command->click(); }), "");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown.back().text, "No s'ha trobat cap registre amb els criteris indicats.");
}

TEST_F(AccessibilitySpeech, ARefusedKeyAndALineGoneTooLongAreSpokenAsTheyHappen)
{
    ASSERT_TRUE(AccessibleEventLog::available());
    pressCommand(*window, Principal::IntrodueixCasNou);
    tavex::DGenerals &general = window->dGenerals();
    tavex::Escales &answers = window->escales();
    struct Key {
        const char *what;
        std::function<QLineEdit *()> box;
        QString before;
        char key;
        QString spoken;
    };
    const std::vector<Key> keys = {
        {"a letter in a minutes box", [&] { return general.Text2(0); }, "12", 'a',
         "No s'admet: només xifres"},
        {"a fourth digit in a minutes box", [&] { return general.Text3(1); }, "120", '4',
         "No s'admet: tres xifres com a màxim"},
        {"a letter in the name past its length", [&] { return general.T1(); }, QString(50, u'n'),
         'o', "No s'admet: el nom té 50 caràcters com a màxim"},
        {"a 4 in an adaptive scale", [&] { return answers.Text1(0); }, "30", '4',
         "No s'admet: només xifres de 0 a 3 i espais"},
        {"a letter for problem behaviour", [&] { return answers.Text1(4); }, "5", 'x',
         "No s'admet: només xifres de 0 a 5 i espais"},
        {"an accepted key", [&] { return general.Text2(1); }, "1", '2', ""},
        {"a line going past its 16 items", [&] { return answers.Text1(4); }, QString(16, u'1'), '0',
         "17 de 16 ítems, massa llarga"},
        {"a line already too long, longer", [&] { return answers.Text1(4); }, QString(17, u'1'),
         '0', ""},
    };
    for (const Key &k : keys) {
        SCOPED_TRACE(k.what);
        QLineEdit *box = k.box();
        window->showTab(answers.isAncestorOf(box) ? Principal::TabEscales
                                                  : Principal::TabDGenerals);
        box->setFocus();
        ASSERT_TRUE(box->hasFocus());
        box->setText(k.before);
        QTest::qWait(tavex::NoticeLabel::AppearAfterMs + 100); // the last notice out of the way
        EXPECT_EQ(noticesAfter([&] { QTest::keyClick(box, k.key); }, !k.spoken.isEmpty()),
                  k.spoken.toStdString());
    }

    // A line shown too long without the user's keys (a case opened, a box
    // without the focus) says nothing.
    general.T1()->setFocus();
    EXPECT_EQ(noticesAfter([&] { answers.Text1(3)->setText(QString(40, u'1')); }), "");
}
