// What typing, composing and pasting put into the answer lines.
#include "AnswersFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>

namespace {

struct TypedCase {
    int row;
    const char *typed; // ASCII, sent key by key
    const char *expected;
};

} // namespace

class AnswerFilter : public AnswersFixture {
protected:
    void SetUp() override
    {
        AnswersFixture::SetUp();
        showPanel();
    }
};

TEST_F(AnswerFilter, TypedCharactersOutsideTheRowsDigitsAreDropped)
{
    const TypedCase cases[] = {
        {0, "01234", "0123"},     {1, "43210", "3210"}, {2, "4 4 3", "  3"},     {3, "0404", "00"},
        {4, "0123456", "012345"}, {4, "54", "54"},      {0, "1 2  3", "1 2  3"}, {4, " ", " "},
    };
    for (const TypedCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " typing \"" << c.typed << '"');
        line(c.row)->clear();
        line(c.row)->setFocus();
        QTest::keyClicks(line(c.row), QString::fromLatin1(c.typed));
        EXPECT_EQ(line(c.row)->text(), QString::fromLatin1(c.expected));
    }
}

TEST_F(AnswerFilter, LettersSignsAndDecimalPointAreRefusedInEveryRow)
{
    const QString refused = QStringLiteral("6789aZx.,+-*/'");
    for (int row = 0; row < tavex::AnswerRowCount; ++row) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        line(row)->setText(QStringLiteral("1"));
        QTest::keyClicks(line(row), refused);
        // Non-ASCII letters arrive as key events carrying their text...
        for (QChar c : QStringLiteral("àç·"))
            QTest::sendKeyEvent(QTest::Click, line(row), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        // ...or composed through an input method (dead keys).
        QInputMethodEvent composed;
        composed.setCommitString(QStringLiteral("è2"));
        QApplication::sendEvent(line(row), &composed);
        EXPECT_EQ(line(row)->text(), QStringLiteral("12"));
    }
}

TEST_F(AnswerFilter, ControlKeysAndPastedTextPassUnfiltered)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("9a.4"));
    QLineEdit *box = line(0);
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("123"));
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QStringLiteral("12"));

    // Ctrl+V pastes the clipboard as it is.
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QStringLiteral("129a.4"));
    // So does the line's own paste, over a selection.
    box->setSelection(0, 2);
    box->paste();
    EXPECT_EQ(box->text(), QStringLiteral("9a.49a.4"));
    // Select all, cut and undo are still the line's own.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("9a.49a.4"));
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QStringLiteral("9a.49a.4"));
    // Only the length of what was pasted shows, by colour: 19 characters in a row of 18.
    EXPECT_EQ(colour(0), blue());
    QGuiApplication::clipboard()->setText(QStringLiteral("0123456789a"));
    box->end(false);
    box->paste();
    EXPECT_EQ(box->text().size(), 19);
    EXPECT_EQ(colour(0), red());
}
