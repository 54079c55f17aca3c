/*
 * Drives KeyDialog with keystrokes and clicks, as a user would. Text is typed one character at a
 * time as key events that carry the text, so letters beyond ASCII reach the box unchanged. The
 * static ask runs its own modal loop, so whenAsked queues the user's actions on a zero-delay
 * timer; they run once that loop is turning and the dialog is the active modal widget. The tests
 * check the visible labels and button texts, that typed letters are masked, that D'acord and Enter
 * return the key as typed, that Cancel·la and Escape return nothing, and that takeKey empties the
 * box.
 */
#include "shell/gui/KeyDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tavex;

namespace {

// Types `text` as keystrokes, letters beyond ASCII included.
void type(QWidget *box, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Runs `user` on the dialog once it is waiting for an answer.
void whenAsked(std::function<void(KeyDialog &)> user)
{
    // A zero-delay single shot runs on a later pass of the event loop, which is ask's modal loop;
    // run at once, user would find no dialog yet.
    QTimer::singleShot(0, [user] {
        auto *dialog = qobject_cast<KeyDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        user(*dialog);
    });
}

// An apostrophe, letters beyond ASCII, guillemets and double quotes, to show the key comes back
// exactly as typed.
const QString key = QStringLiteral("l'àvia «Ñú» \"x\"");

} // namespace

TEST(KeyDialog, ShowsItsTextsAndHidesWhatIsTyped)
{
    // Both forms of the dialog: only after a wrong key does the extra "La clau no és correcta."
    // label show.
    for (const bool wrongBefore : {false, true}) {
        KeyDialog dialog(wrongBefore);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "TAVEX Anàlisi");
        QStringList labels;
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            if (label->isVisible())
                labels << label->text();
        const QStringList expected =
            wrongBefore
                ? QStringList{"La clau no és correcta.", "Clau de la base de dades de casos:"}
                : QStringList{"Clau de la base de dades de casos:"};
        EXPECT_EQ(labels, expected);
        EXPECT_EQ(dialog.okButton()->text(), "D'acord");
        EXPECT_EQ(dialog.cancelButton()->text(), "Cancel·la");
        EXPECT_FALSE(dialog.okButton()->isEnabled()) << "nothing typed yet";

        type(dialog.keyBox(), key);
        EXPECT_TRUE(dialog.okButton()->isEnabled());
        EXPECT_EQ(dialog.keyBox()->echoMode(), QLineEdit::Password);
        // Each typed character is checked against the displayed text, so no letter may leak past
        // the password mask.
        for (const QChar c : key)
            EXPECT_FALSE(dialog.keyBox()->displayText().contains(c)) << "a typed letter shows";
    }
}

TEST(KeyDialog, OkGivesTheKeyTypedAndCancelGivesNothing)
{
    whenAsked([](KeyDialog &dialog) {
        type(dialog.keyBox(), key);
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    });
    std::optional<QString> typed = KeyDialog::ask(nullptr, false);
    ASSERT_TRUE(typed.has_value());
    EXPECT_TRUE(*typed == key) << "the key typed comes back as typed";

    whenAsked([](KeyDialog &dialog) {
        type(dialog.keyBox(), key);
        QTest::keyClick(dialog.keyBox(), Qt::Key_Return);
    });
    typed = KeyDialog::ask(nullptr, true);
    EXPECT_TRUE(typed && *typed == key) << "Enter is D'acord";

    whenAsked([](KeyDialog &dialog) {
        type(dialog.keyBox(), key);
        QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    });
    EXPECT_FALSE(KeyDialog::ask(nullptr, false).has_value());

    whenAsked([](KeyDialog &dialog) { QTest::keyClick(dialog.keyBox(), Qt::Key_Escape); });
    EXPECT_FALSE(KeyDialog::ask(nullptr, false).has_value()) << "Escape is Cancel·la";
}

TEST(KeyDialog, TakingTheKeyEmptiesTheBox)
{
    KeyDialog dialog(false);
    type(dialog.keyBox(), key);
    // takeKey returns the text and clears the box, so the key does not stay in the widget.
    EXPECT_TRUE(dialog.takeKey() == key);
    EXPECT_TRUE(dialog.keyBox()->text().isEmpty());
}
