// What a screen reader asks a text box: every boundary query answers (none
// loops), within the text, and a value is read whole.
#include "base/gui/widgets/AccessibleLineEdit.h"

#include <QAccessible>
#include <QLineEdit>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace tavex;

namespace {

// Turns the UTF-8 literals of the cases into QStrings, so letters beyond ASCII, such as "è", "·"
// and the emoji, reach the box as they are written.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// Runs `queries` on a thread of its own and says whether they ended in time.
// A query that loops for ever is left spinning there, so the test fails
// instead of hanging. A thread that ended is joined before the next one
// starts: under Wine a new thread now and then never started while another
// was still ending.
bool endsInTime(std::function<void()> queries)
{
    // The promise lives in a shared_ptr copied into the thread, so a worker that is detached and
    // finishes late still sets a promise that exists.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ended = done->get_future();
    std::thread worker([done, queries = std::move(queries)] {
        queries();
        done->set_value();
    });
    // The future becomes ready only when set_value runs after all the queries, so ten seconds
    // without it counts as a loop.
    if (ended.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // A std::thread destroyed while still joinable calls std::terminate, so the unfinished
        // worker must be detached before returning.
        worker.detach();
        return false;
    }
    worker.join();
    return true;
}

// NoBoundary asks for the whole text, whatever the offset.
const QAccessible::TextBoundaryType boundaries[] = {
    QAccessible::CharBoundary, QAccessible::WordBoundary,      QAccessible::SentenceBoundary,
    QAccessible::LineBoundary, QAccessible::ParagraphBoundary, QAccessible::NoBoundary,
};

class AccessibleLineEdit : public ::testing::Test {
protected:
    // Runs before each test, so installAccessibleLineEdits has already run when textOf first asks
    // for the box's interface.
    void SetUp() override { installAccessibleLineEdits(); }

    // The fixture has one box, so each call replaces its text but keeps the echo mode, read-only
    // state and length limit set earlier. When no interface comes back, the call records a
    // non-fatal failure and returns null, and the callers then stop with ASSERT_NE.
    QAccessibleTextInterface *textOf(const QString &text)
    {
        box.setText(text);
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(&box);
        EXPECT_NE(node, nullptr);
        return node ? node->textInterface() : nullptr;
    }

    QLineEdit box;
};

// Start and end begin at -9, outside every valid range, so an implementation that never writes
// them fails the range checks instead of passing on zeros.
struct Answer {
    QString text;
    int start = -9;
    int end = -9;
};

} // namespace

TEST_F(AccessibleLineEdit, EveryBoundaryAtEveryOffsetAnswersWithinTheText)
{
    const QStringList texts = {
        QString(),      u8("Pere"),           u8("120"),
        u8("cèl·lula"), u8("  Joan Martí  "), u8("Bé. Ara sí! Fi"),
        u8("a\nb"),     u8("x 😀 y"),
    };
    for (const QString &text : texts) {
        QAccessibleTextInterface *answers = textOf(text);
        ASSERT_NE(answers, nullptr);
        // Length counts UTF-16 units: in "x 😀 y" the emoji takes two, so the length is 6, not 5.
        const int length = int(text.size());
        // Asked as a screen reader does, from outside the event loop.
        std::vector<std::tuple<QAccessible::TextBoundaryType, int, Answer, Answer, Answer>> got;
        // The worker only collects answers into `got`; every expectation is checked afterwards on
        // this thread, never on one that may be left spinning.
        const bool ended = endsInTime([&] {
            for (const QAccessible::TextBoundaryType boundary : boundaries) {
                // Offsets run one past each edge: "Pere" is asked at -1 through 5, seven offsets
                // for each boundary.
                for (int offset = -1; offset <= length + 1; ++offset) {
                    Answer at, before, after;
                    at.text = answers->textAtOffset(offset, boundary, &at.start, &at.end);
                    before.text =
                        answers->textBeforeOffset(offset, boundary, &before.start, &before.end);
                    after.text =
                        answers->textAfterOffset(offset, boundary, &after.start, &after.end);
                    got.emplace_back(boundary, offset, at, before, after);
                }
            }
        });
        // Stops at the first text whose queries did not end within ten seconds.
        ASSERT_TRUE(ended) << "a boundary query loops on \"" << text.toStdString() << '"';

        for (const auto &[boundary, offset, at, before, after] : got) {
            const std::string where = "\"" + text.toStdString() + "\" boundary "
                                      + std::to_string(boundary) + " offset "
                                      + std::to_string(offset);
            // Each range lies in [0, length] and its text is exactly that slice. For "Joan Martí",
            // the word at 7 is start 5, end 10, and text.mid(5, 5) is "Martí".
            for (const Answer &answer : {at, before, after}) {
                EXPECT_LE(0, answer.start) << where;
                EXPECT_LE(answer.start, answer.end) << where;
                EXPECT_LE(answer.end, length) << where;
                EXPECT_EQ(answer.text, text.mid(answer.start, answer.end - answer.start)) << where;
            }
            // The item at an offset holds it (offsets out of the text count as
            // its edges); the one before ends where it starts, the one after
            // starts where it ends.
            const int inside = std::clamp(offset, 0, length);
            EXPECT_LE(at.start, inside) << where;
            EXPECT_LE(inside, at.end) << where;
            // The item must reach past `inside` only where a character stands there. At the end,
            // or in an empty text, an empty item at `length` passes: "19" gives "" at (2, 2) for
            // the character at offset 2.
            if (length > 0 && inside < length) {
                EXPECT_LT(inside, at.end) << where;
            }
            // These also hold for empty answers, so an empty "after" must report a range at or
            // past at.end, such as (length, length), not (0, 0).
            EXPECT_LE(before.end, at.start) << where;
            EXPECT_GE(after.start, at.end) << where;
        }
    }
}

TEST_F(AccessibleLineEdit, ItemsAreWordsSentencesAndLinesAsRead)
{
    struct Case {
        const char *text;
        QAccessible::TextBoundaryType boundary;
        int offset;
        const char *at;
        const char *before;
        const char *after;
    };
    // Each row gives the text, boundary, offset and expected at/before/after texts. At offset 8 of
    // "cèl·lula gran" stands the space, so the item is " " and its neighbours are whole words: the
    // middle dot does not split "cèl·lula".
    const Case cases[] = {
        // The caret after typing a value stands at its end: the word is whole.
        {"120", QAccessible::WordBoundary, 3, "120", "", ""},
        {"Pere", QAccessible::WordBoundary, 4, "Pere", "", ""},
        {"Joan Martí", QAccessible::WordBoundary, 2, "Joan", "", " "},
        {"Joan Martí", QAccessible::WordBoundary, 7, "Martí", " ", ""},
        {"cèl·lula gran", QAccessible::WordBoundary, 8, " ", "cèl·lula", "gran"},
        {"cèl·lula gran", QAccessible::WordBoundary, 3, "cèl·lula", "", " "},
        {" Pere ", QAccessible::WordBoundary, 6, " ", "Pere", ""},
        {"Bé. Ara sí! Fi", QAccessible::SentenceBoundary, 5, "Ara sí! ", "Bé. ", "Fi"},
        {"Bé. Ara sí! Fi", QAccessible::SentenceBoundary, 14, "Fi", "Ara sí! ", ""},
        {"a\nb", QAccessible::LineBoundary, 0, "a\n", "", "b"},
        {"a\nb", QAccessible::LineBoundary, 3, "b", "a\n", ""},
        {"19", QAccessible::LineBoundary, 2, "19", "", ""},
        {"19", QAccessible::CharBoundary, 1, "9", "1", ""},
        {"19", QAccessible::CharBoundary, 2, "", "9", ""},
        {"x😀", QAccessible::CharBoundary, 2, "😀", "x", ""},
        {"Anna", QAccessible::NoBoundary, 1, "Anna", "", ""},
    };
    for (const Case &c : cases) {
        QAccessibleTextInterface *answers = textOf(u8(c.text));
        ASSERT_NE(answers, nullptr);
        const std::string where = std::string(c.text) + " at " + std::to_string(c.offset);
        Answer at, before, after;
        // Each case's three queries also run under the ten-second bound, so a loop fails the case
        // instead of hanging.
        ASSERT_TRUE(endsInTime([&] {
            at.text = answers->textAtOffset(c.offset, c.boundary, &at.start, &at.end);
            before.text =
                answers->textBeforeOffset(c.offset, c.boundary, &before.start, &before.end);
            after.text = answers->textAfterOffset(c.offset, c.boundary, &after.start, &after.end);
        })) << "loops: "
            << where;
        EXPECT_EQ(at.text, u8(c.at)) << where;
        EXPECT_EQ(before.text, u8(c.before)) << where;
        EXPECT_EQ(after.text, u8(c.after)) << where;
    }
}

TEST_F(AccessibleLineEdit, AValueIsOneRunReadWhole)
{
    // Qt's own interface gives every character a run of its own, empty at
    // that: a screen reader reading run by run left out the last character.
    for (const QString &value : {u8("120"), u8("Pere"), u8("19"), u8("Martí i Pujol")}) {
        QAccessibleTextInterface *answers = textOf(value);
        ASSERT_NE(answers, nullptr);
        const int length = int(value.size());
        // characterCount counts UTF-16 units, matching QString::size.
        EXPECT_EQ(answers->characterCount(), length);
        EXPECT_EQ(answers->text(0, answers->characterCount()), value);
        // An end of -1 asks for the text up to its end.
        EXPECT_EQ(answers->text(0, -1), value);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(&box)->text(QAccessible::Value), value);
        // Every offset, the one after the last character included, reports the same run (0,
        // length) with no attributes: "120" gives (0, 3) at offsets 0 through 3.
        for (int offset = 0; offset <= length; ++offset) {
            int start = -9;
            int end = -9;
            EXPECT_EQ(answers->attributes(offset, &start, &end), QString());
            EXPECT_EQ(start, 0) << value.toStdString() << " at " << offset;
            EXPECT_EQ(end, length) << value.toStdString() << " at " << offset;
        }
        // -2 asks at the caret, which typing leaves at the end.
        int start = -9;
        int end = -9;
        // The caret is placed before the -2 query so that the line it asks for is the one at the
        // end, as after typing.
        box.setCursorPosition(length);
        answers->textAtOffset(-2, QAccessible::LineBoundary, &start, &end);
        EXPECT_EQ(std::pair(start, end), std::pair(0, length)) << value.toStdString();
    }
}

// Read-only figures are read with a comma and a leading zero ("-.902" as "-0,902"), while an
// editable box is read as shown. Text without a figure ("No calculable.") is unchanged.
TEST_F(AccessibleLineEdit, AFigureOnlyShownIsReadForACatalanVoiceAndATypedOneAsTyped)
{
    struct Case {
        const char *shown;
        const char *readOnly;
    };
    const Case cases[] = {
        {"-.902", "-0,902"}, {"-1.449", "-1,449"}, {"8.1 %", "8,1 %"}, {"12", "12"},
        {"No calculable.", "No calculable."},
    };
    for (const Case &c : cases) {
        for (const bool readOnly : {true, false}) {
            // Set before textOf, which only replaces the text; both modes run on the same box one
            // after the other.
            box.setReadOnly(readOnly);
            QAccessibleTextInterface *answers = textOf(u8(c.shown));
            ASSERT_NE(answers, nullptr);
            const QString expected = u8(readOnly ? c.readOnly : c.shown);
            EXPECT_EQ(answers->text(0, -1), expected) << c.shown << " read-only " << readOnly;
            EXPECT_EQ(QAccessible::queryAccessibleInterface(&box)->text(QAccessible::Value),
                      expected);
        }
    }
}

TEST_F(AccessibleLineEdit, APasswordBoxOffersOnlyStars)
{
    // "secreta clau" is 12 characters. The word query at 3 also returns all 12 stars, not a word
    // seven long, so the space's place is not told.
    box.setEchoMode(QLineEdit::Password);
    QAccessibleTextInterface *answers = textOf(u8("secreta clau"));
    ASSERT_NE(answers, nullptr);
    int start = 0;
    int end = 0;
    EXPECT_EQ(answers->text(0, -1), QString(12, u'*'));
    EXPECT_EQ(answers->textAtOffset(3, QAccessible::WordBoundary, &start, &end), QString(12, u'*'));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&box)->text(QAccessible::Value),
              QString(12, u'*'));
}

TEST_F(AccessibleLineEdit, EditingGoesThroughTheBoxAndItsValidator)
{
    box.setMaxLength(6);
    // The interface is taken before textOf sets the text; both act on the same fixture box.
    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(&box);
    textOf(u8("Per"));
    QAccessibleEditableTextInterface *editing = node->editableTextInterface();
    ASSERT_NE(editing, nullptr);
    editing->insertText(3, u8("e"));
    EXPECT_EQ(box.text(), u8("Pere"));
    editing->replaceText(0, 1, u8("M"));
    EXPECT_EQ(box.text(), u8("Mere"));
    // Removes [1, 3), "er", from "Mere", leaving "Me".
    editing->deleteText(1, 3);
    EXPECT_EQ(box.text(), u8("Me"));
    // The nine characters go through the box's length limit of 6, so only "1234" fits after "Me".
    editing->insertText(2, u8("123456789"));
    EXPECT_EQ(box.text(), u8("Me1234"));
    box.setReadOnly(true);
    // Once the box is read-only, the deletion leaves the text as it was.
    editing->deleteText(0, 2);
    EXPECT_EQ(box.text(), u8("Me1234"));
}
