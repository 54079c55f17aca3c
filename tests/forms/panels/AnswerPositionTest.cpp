// The position box beside each answer line: the item the next typed
// character fills, and the line's completeness by colour.
#include "AnswersFixture.h"

#include <vector>

namespace {

// One key press for a case, with Shift or other modifiers when needed.
struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

struct PositionCase {
    const char *what;
    int row;
    // Put in with setText, so the typing filter never sees it.
    QString start;         // set by code
    // A real mouse click at the boundary before this character index, done before any typing.
    int click;             // caret index a click puts the caret at first, or -1
    const char *typed;     // then typed
    std::vector<Key> keys; // then pressed
    // Number expected in the position box: the caret index plus one. A caret after 18 characters
    // shows 19.
    int position;
    // Blue below the row's full length, green at exactly that length, red above it. Row 0 is full
    // at 18 and red at 19; row 4 is full at 16 and red at 17.
    QColor colour;
};

// Repeats 0, 1, 2, 3, which every row accepts, so typed runs from it pass the filter. For example,
// digits(6) is "012301".
QString digits(int count)
{
    QString s;
    for (int i = 0; i < count; ++i)
        s += QChar(u'0' + i % 4);
    return s;
}

} // namespace

class AnswerPosition : public AnswersFixture {
protected:
    void SetUp() override
    {
        AnswersFixture::SetUp();
        showPanel();
    }
};

TEST_F(AnswerPosition, FollowsTheCaretAndColoursTheLength)
{
    const Qt::Key Right = Qt::Key_Right, Left = Qt::Key_Left, Home = Qt::Key_Home,
                  End = Qt::Key_End, Back = Qt::Key_Backspace, Del = Qt::Key_Delete;
    const PositionCase cases[] = {
        {"a line emptied", 0, "", -1, "3", {{Back}}, 1, blue()},
        {"18 typed in row 0", 0, "", -1, "012301230123012301", {}, 19, green()},
        {"a 19th typed", 0, digits(18), -1, "2", {}, 20, red()},
        {"one of 19 deleted", 0, digits(19), -1, "", {{Back}}, 19, green()},
        {"Delete in the middle of 19", 0, digits(19), 3, "", {{Del}}, 4, green()},
        {"a text set by code leaves the caret at its end", 1, digits(5), -1, "", {}, 6, blue()},
        {"a code set of N", 3, digits(19), -1, "", {}, 20, green()},
        {"typing in the middle", 2, digits(10), 4, "33", {}, 7, blue()},
        {"a click", 0, digits(6), 2, "", {}, 3, blue()},
        {"a click at the start", 4, digits(16), 0, "", {}, 1, green()},
        {"Right at the end stays L + 1", 0, digits(4), 4, "", {{Right}}, 5, blue()},
        {"Right in the middle", 0, digits(4), 1, "", {{Right}}, 3, blue()},
        {"Right twice", 0, digits(4), 1, "", {{Right}, {Right}}, 4, blue()},
        {"Left at the start stays 1", 0, digits(4), 0, "", {{Left}}, 1, blue()},
        {"Left in the middle", 0, digits(4), 3, "", {{Left}}, 3, blue()},
        {"Left from the end", 0, digits(4), -1, "", {{Left}}, 4, blue()},
        {"Home from the middle", 1, digits(7), 5, "", {{Home}}, 1, blue()},
        {"Home at the start", 1, digits(7), 0, "", {{Home}}, 1, blue()},
        {"End from the start", 1, digits(7), 0, "", {{End}}, 8, blue()},
        {"End from the middle of a full line", 2, digits(21), 9, "", {{End}}, 22, green()},
        {"End on an over-long line", 4, digits(17), 0, "", {{End}}, 18, red()},
        {"other keys leave the position",
         0,
         digits(6),
         2,
         "",
         {{Qt::Key_Up}, {Qt::Key_Shift}},
         3,
         blue()},
        {"a refused character leaves the position", 0, digits(6), 2, "9", {}, 3, blue()},
        // With text selected the caret index is the start of the selection:
        // Shift+Right from 1 selects one character, a second Shift+Right
        // still counts from the selection's start.
        {"Shift+Right with a selection",
         0,
         digits(6),
         1,
         "",
         {{Right, Qt::ShiftModifier}, {Right, Qt::ShiftModifier}},
         3,
         blue()},
        {"typing over a selection",
         0,
         digits(6),
         1,
         "",
         {{Right, Qt::ShiftModifier}, {Right, Qt::ShiftModifier}, {Qt::Key_0}},
         3,
         blue()},
    };
    for (const PositionCase &c : cases) {
        SCOPED_TRACE(c.what);
        QLineEdit *box = line(c.row);
        box->setFocus();
        box->clear();
        // Every case starts from a freshly set text, so the caret stands at its end until a click
        // moves it.
        box->setText(c.start);
        if (c.click >= 0)
            clickAt(c.row, c.click);
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        for (const Key &k : c.keys)
            QTest::keyClick(box, k.key, k.modifiers);
        EXPECT_EQ(position(c.row), c.position) << "text \"" << box->text().toStdString() << '"';
        EXPECT_EQ(colour(c.row), c.colour);
    }
}

TEST_F(AnswerPosition, AClickAfterADragShowsTheSelectionsStart)
{
    QLineEdit *box = line(2);
    box->setText(digits(12));
    // Both points are taken before pressing, because finding a point moves the caret and drops the
    // selection.
    const QPoint from = pointAt(2, 3);
    const QPoint to = pointAt(2, 8);
    QTest::mousePress(box, Qt::LeftButton, {}, from);
    QTest::mouseMove(box, to);
    QTest::mouseRelease(box, Qt::LeftButton, {}, to);
    // Characters 3 to 7 of "012301230123" make "30123".
    ASSERT_EQ(box->selectedText(), QStringLiteral("30123"));
    EXPECT_EQ(box->cursorPosition(), 8);
    // The caret ends at 8 where the drag stopped, yet the box shows 4: the selection's start (3)
    // plus one.
    EXPECT_EQ(position(2), 4);
}

TEST_F(AnswerPosition, ThePositionBoxIsPaintedInItsColour)
{
    line(0)->setText(digits(18));
    QLineEdit *positionBox = panel->Text4(0);
    const QImage shot = positionBox->grab().toImage();
    // Left of the centred number lies the box's own background.
    EXPECT_EQ(QColor(shot.pixel(shot.width() / 5, shot.height() / 2)), green());
    EXPECT_EQ(positionBox->palette().color(QPalette::Text), QColor(Qt::white));
}
