// The answers panel as a form: its controls, activation, and what the case
// procedures do with it (read, load, clear, focus).
#include "AnswersFixture.h"

#include "base/gui/widgets/ShapeWidget.h"

#include <QApplication>
#include <QLabel>
#include <array>

using tavex::AnswerRowCount;

namespace {

// Returns exactly `count` spaces. The activation cases use it to build lines one below, at and one
// above a row's item count, and only a line of exactly that many blanks is emptied.
QString blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}

// Builds control names such as "Text1(3)" from an array name and an index. These are the names the
// design binding looks controls up by, so an index that is off by one finds another control or
// none.
QString name(const char *array, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
}

} // namespace

// Empty subclass that gives the tests their own suite name on top of AnswersFixture.
class AnswersPanel : public AnswersFixture {};

TEST_F(AnswersPanel, ControlsAreDeclaredNamedAndOrdered)
{
    // Captions in row order. Row r's caption label is Label1(70 - r), so the labels count down:
    // row 0 is Label1(70) and row 4 is Label1(66).
    const char *captions[] = {"Habilitats motores", "Habilitats socials i comunicatives",
                              "Habilitats per a la vida personal",
                              "Habilitats per a la vida a la comunitat", "Problemes de conducta"};
    const tavex::DesignBinding &design = panel->design();
    for (int row = 0; row < AnswerRowCount; ++row) {
        SCOPED_TRACE(row);
        const QString caption = QString::fromUtf8(captions[row]);
        auto *label = qobject_cast<QLabel *>(design.widget(name("Label1", 70 - row)));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), caption);
        EXPECT_TRUE(label->font().bold());
        auto *positionLabel = qobject_cast<QLabel *>(design.widget(name("Label2", row)));
        ASSERT_NE(positionLabel, nullptr);
        EXPECT_EQ(positionLabel->text(), QStringLiteral("Posició"));

        // Checks that the accessor and the design binding hand back the same widget, and that the
        // object name matches the design name.
        QLineEdit *answer = panel->Text1(row);
        EXPECT_EQ(design.widget(name("Text1", row)), answer);
        EXPECT_EQ(answer->objectName(), name("Text1", row));
        // The answer line takes the row caption as its accessible name. The position box takes
        // "Posició" as its name and the caption as its description.
        EXPECT_EQ(answer->accessibleName(), caption);
        EXPECT_EQ(answer->font().family(), QStringLiteral("Arial"));
        EXPECT_EQ(answer->font().pointSizeF(), 12.0);
        EXPECT_EQ(answer->palette().color(QPalette::Text), QColor(0, 0, 128));
        EXPECT_FALSE(answer->isReadOnly());
        // Room for well over the longest line (21 digits).
        EXPECT_GT(answer->width(), 2 * answer->fontMetrics().horizontalAdvance(QString(21, u'0')));

        QLineEdit *position = panel->Text4(row);
        EXPECT_EQ(design.widget(name("Text4", row)), position);
        // Before any case is loaded, each position box reads "0" and is blue. It is read-only, so
        // only the panel's own code can change it.
        EXPECT_EQ(position->text(), QStringLiteral("0"));
        EXPECT_EQ(colour(row), blue());
        EXPECT_TRUE(position->isReadOnly());
        EXPECT_EQ(position->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        EXPECT_EQ(position->accessibleName(), QStringLiteral("Posició"));
        EXPECT_EQ(position->accessibleDescription(), caption);
        // The position box sits to the right of its answer line on the same row.
        EXPECT_GT(position->geometry().left(), answer->geometry().right());
    }
    // The letters D and E are on Label1(65) and Label1(64), just below the five caption labels
    // 70..66.
    EXPECT_EQ(qobject_cast<QLabel *>(design.widget(QStringLiteral("Label1(65)")))->text(),
              QStringLiteral("D"));
    EXPECT_EQ(qobject_cast<QLabel *>(design.widget(QStringLiteral("Label1(64)")))->text(),
              QStringLiteral("E"));
    for (int i = 12; i <= 15; ++i)
        EXPECT_NE(qobject_cast<tavex::ShapeWidget *>(design.widget(name("Shape1", i))), nullptr)
            << i;
    // Every control lies inside the panel's design size.
    for (const tavex::BoundControl &control : design.controls()) {
        const auto &g = control.geometry;
        EXPECT_GE(g.left, 0) << g.name.toStdString();
        EXPECT_LE(g.left + g.width, tavex::Panel::DesignWidth) << g.name.toStdString();
        EXPECT_LE(g.top + g.height, tavex::Panel::DesignHeight) << g.name.toStdString();
    }
    // The total equals the controls checked above: 4 shapes, 2 letters, and a caption label, a
    // "Posició" label, an answer line and a position box for each of the 5 rows. That makes 26, so
    // any extra or missing control fails here.
    EXPECT_EQ(design.controls().size(), 4u + 2u + 2u * AnswerRowCount + 2u * AnswerRowCount);
}

TEST_F(AnswersPanel, TabGoesThroughTheLinesThenThePositionBoxesAndKeepsTheCaret)
{
    showPanel();
    // The caret is put in the middle of row 1 first, so the first Tab can show whether tabbing in
    // keeps the caret.
    panel->Text1(1)->setText(QStringLiteral("0123"));
    panel->Text1(1)->setCursorPosition(2);
    panel->Text1(0)->setFocus();
    std::vector<QWidget *> reached;
    // Nine Tabs from Text1(0) should reach the four remaining lines and then all five position
    // boxes. Each step records where focus landed.
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.push_back(QApplication::focusWidget());
        if (i == 0) {
            // Tabbing in does not select the line: the next digit goes in at the caret.
            EXPECT_FALSE(panel->Text1(1)->hasSelectedText());
            EXPECT_EQ(panel->Text1(1)->cursorPosition(), 2);
        }
    }
    const std::vector<QWidget *> expected{panel->Text1(1), panel->Text1(2), panel->Text1(3),
                                          panel->Text1(4), panel->Text4(0), panel->Text4(1),
                                          panel->Text4(2), panel->Text4(3), panel->Text4(4)};
    // The read-only position boxes still take focus, and only after every answer line.
    EXPECT_EQ(reached, expected);
}

// N is the row's item count (AnswerRows[row].items). The loaded positions in the loading test put
// it at 18, 19, 21, 19 and 16 for rows 0 to 4.
TEST_F(AnswersPanel, ActivationEmptiesLinesOfExactlyNBlanks)
{
    struct Case {
        int row;
        QString text;
        bool emptied;
        int position; // of a line kept, after its text was set
        QColor colour;
    };
    // Rows 0 and 4 hold exactly N blanks (18 and 16), so activation empties them. Row 2 has 21
    // characters for N = 21, but its first one is a digit, so it stays.
    const Case cases[] = {
        {0, blanks(18), true, 1, blue()},
        {1, blanks(18), false, 19, blue()},        // N - 1 blanks
        {2, "1" + blanks(20), false, 22, green()}, // an answer keeps its blanks
        {3, blanks(20), false, 21, red()},         // N + 1 blanks
        {4, blanks(16), true, 1, blue()},
    };
    // A case loaded, then its panel shown through the tab.
    std::array<QString, AnswerRowCount> loaded;
    for (const Case &c : cases)
        loaded[std::size_t(c.row)] = c.text;
    // The answers are loaded while the panel is hidden. The emptying then happens in showPanel's
    // activation, not in showAnswers.
    panel->showAnswers(loaded);
    showPanel();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "loaded, row " << c.row);
        EXPECT_EQ(line(c.row)->text(), c.emptied ? QString() : c.text);
        // A loaded line that is kept ends on position items + 1 in green, whatever its length. An
        // emptied line goes back to position 1 in blue.
        const int loadedPosition = tavex::AnswerRows[std::size_t(c.row)].items + 1;
        EXPECT_EQ(position(c.row), c.emptied ? 1 : loadedPosition);
        EXPECT_EQ(colour(c.row), c.emptied ? blue() : green());
    }

    // Every activation empties again what has become N blanks meanwhile.
    panel->hide();
    // The lines are set directly rather than through showAnswers. Their positions then follow the
    // text length, not the loaded items + 1.
    for (const Case &c : cases) {
        line(c.row)->clear();
        line(c.row)->setText(c.text);
    }
    showPanel();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "set again, row " << c.row);
        EXPECT_EQ(line(c.row)->text(), c.emptied ? QString() : c.text);
        // A kept line sits on its length + 1, and the colour is judged against N. Row 1 (19 on N
        // 19) is blue, row 2 (22 on N 21) is green, and row 3 (21 on N 19) is red.
        EXPECT_EQ(position(c.row), c.position);
        EXPECT_EQ(colour(c.row), c.colour);
    }
}

TEST_F(AnswersPanel, LoadingReadingAndClearing)
{
    showPanel();
    // Row 2 holds exactly 21 blanks, its N. The panel is already visible and showAnswers does not
    // activate it, so that line is not emptied and is read back as loaded.
    const std::array<QString, AnswerRowCount> loaded{"012301230123012301", "3" + blanks(18),
                                                     blanks(21), "0123012301230123012",
                                                     "5" + blanks(14) + "4"};
    panel->showAnswers(loaded);
    // These are each row's item count + 1, the loaded position for every row.
    const int expectedPositions[] = {19, 20, 22, 20, 17};
    for (int row = 0; row < AnswerRowCount; ++row) {
        EXPECT_EQ(position(row), expectedPositions[row]) << row;
        EXPECT_EQ(colour(row), green()) << row;
    }
    tavex::CaseEntries entries;
    panel->readEntries(entries);
    // readEntries returns the texts unchanged, trailing blanks included.
    EXPECT_EQ(entries.answers, loaded);

    // Whatever a line holds, even short or too long, loading ends on item count + 1 on green.
    panel->showAnswers({"12", QString(), blanks(30), "1", "012345012345012345"});
    for (int row = 0; row < AnswerRowCount; ++row) {
        EXPECT_EQ(position(row), expectedPositions[row]) << row;
        EXPECT_EQ(colour(row), green()) << row;
    }

    // Clearing empties every line, the one already empty included.
    panel->clearAnswers();
    panel->readEntries(entries);
    for (int row = 0; row < AnswerRowCount; ++row) {
        EXPECT_EQ(entries.answers[std::size_t(row)], QString()) << row;
        EXPECT_EQ(position(row), 1) << row;
        EXPECT_EQ(colour(row), blue()) << row;
    }
}

TEST_F(AnswersPanel, FocusAnswerBringsThePanelWithTheCaretWhereAsked)
{
    // Showing another tab puts the answers panel behind, so focusAnswer has to bring it forward.
    window->showTab(tavex::Principal::TabDGenerals);
    ASSERT_FALSE(panel->isVisible());
    line(2)->setText(QStringLiteral("0123012301230123012301")); // 22: too long
    line(4)->setText(blanks(16));

    // focusAnswer(row, caret) raises the panel, gives the line focus and puts the caret at the
    // given character without selecting. Here it lands at 5 in a line longer than its row allows.
    panel->focusAnswer(2, 5);
    EXPECT_EQ(window->frontPanel(), panel);
    EXPECT_EQ(QApplication::focusWidget(), line(2));
    EXPECT_EQ(line(2)->cursorPosition(), 5);
    EXPECT_FALSE(line(2)->hasSelectedText());
    // Row 4's 16 blanks equal its item count, so emptying it shows that focusAnswer goes through
    // activation.
    EXPECT_EQ(line(4)->text(), QString()) << "bringing the panel to the front activates it";

    // Without a caret the line keeps its own.
    line(3)->setText(QStringLiteral("0123"));
    line(3)->setCursorPosition(1);
    window->showTab(tavex::Principal::TabDGenerals);
    // Called without a caret, focusAnswer leaves the caret at 1, where it was set before the panel
    // was hidden.
    panel->focusAnswer(3);
    EXPECT_EQ(window->frontPanel(), panel);
    EXPECT_EQ(QApplication::focusWidget(), line(3));
    EXPECT_EQ(line(3)->cursorPosition(), 1);
}
