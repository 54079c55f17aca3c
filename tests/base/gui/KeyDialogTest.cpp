#include "base/gui/KeyDialog.h"

#include "support/AccessibleEventLog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

using namespace tavex;

namespace {

// Types `text` as keystrokes, letters beyond ASCII included.
void type(QWidget *box, const QString &text)
{
    // Each character is sent as its own key event with Key_unknown and the character as its text,
    // so the box inserts it from the text. This is how "à" and "«" arrive.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Runs `user` on the dialog once it is waiting for an answer.
void whenAsked(std::function<void(KeyDialog &)> user)
{
    // A zero-delay timer fires only once an event loop runs, here the dialog's own loop inside
    // ask, so activeModalWidget is then the dialog. A failed ASSERT returns only from this lambda.
    QTimer::singleShot(0, [user] {
        auto *dialog = qobject_cast<KeyDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        user(*dialog);
    });
}

const QString key = QStringLiteral("l'àvia «Ñú» \"x\"");

} // namespace

TEST(KeyDialog, ShowsItsTextsAndHidesWhatIsTyped)
{
    // With wrongBefore, the warning label appears before the prompt, as the expected list shows.
    for (const bool wrongBefore : {false, true}) {
        KeyDialog dialog(wrongBefore);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "TAVEX Anàlisi");
        QStringList labels;
        // Only visible labels count, so a label that is present but hidden does not count.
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
        // Checks every typed character against the box's display text, so the echo shows none of
        // them.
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
    // The third argument offers the remember box (compare the remember tests below); here it is
    // off, so remember comes back false.
    std::optional<GivenKey> typed = KeyDialog::ask(nullptr, false, false);
    ASSERT_TRUE(typed.has_value());
    EXPECT_TRUE(typed->key == key) << "the key typed comes back as typed";
    EXPECT_FALSE(typed->remember);

    whenAsked([](KeyDialog &dialog) {
        type(dialog.keyBox(), key);
        QTest::keyClick(dialog.keyBox(), Qt::Key_Return);
    });
    // Asked after a wrong key: Return in the key box still accepts it.
    typed = KeyDialog::ask(nullptr, true, false);
    EXPECT_TRUE(typed && typed->key == key) << "Enter is D'acord";

    whenAsked([](KeyDialog &dialog) {
        type(dialog.keyBox(), key);
        QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    });
    EXPECT_FALSE(KeyDialog::ask(nullptr, false, false).has_value());

    whenAsked([](KeyDialog &dialog) { QTest::keyClick(dialog.keyBox(), Qt::Key_Escape); });
    EXPECT_FALSE(KeyDialog::ask(nullptr, false, false).has_value()) << "Escape is Cancel·la";
}

TEST(KeyDialog, TheKeyTypedIsOverwrittenInTheBoxOnceTakenOrCancelled)
{
    // `seen` shares the box's own buffer, so it shows what is left there.
    QString seen;
    {
        KeyDialog dialog(false);
        type(dialog.keyBox(), key);
        // Taken before takeKey, so `seen` keeps pointing at the buffer the box held the key in.
        seen = dialog.keyBox()->text();
        EXPECT_TRUE(dialog.takeKey() == key);
        EXPECT_TRUE(dialog.keyBox()->text().isEmpty());
        // The shared buffer now holds as many NULs as the key had characters, so the key was
        // overwritten in place, not just dropped.
        EXPECT_TRUE(seen == QString(key.size(), QChar(u'\0'))) << "the box still holds the key";
    }
    {
        KeyDialog dialog(false);
        type(dialog.keyBox(), key);
        seen = dialog.keyBox()->text();
    }
    // The second dialog is destroyed without takeKey, and its buffer still ends up as NULs.
    EXPECT_TRUE(seen == QString(key.size(), QChar(u'\0'))) << "a cancelled dialog leaves the key";
}

TEST(KeyDialog, TheBoxToRememberTheKeyIsShownOnlyWhereOffered)
{
    for (const bool offered : {false, true}) {
        // The second constructor argument offers the remember box.
        KeyDialog dialog(false, offered);
        dialog.show();
        QStringList boxes;
        for (const QCheckBox *box : dialog.findChildren<QCheckBox *>())
            if (box->isVisible())
                boxes << box->text();
        if (!offered) {
            EXPECT_TRUE(boxes.isEmpty()) << "no box where no key store runs";
            continue;
        }
        ASSERT_EQ(boxes, QStringList{"Recorda la clau en aquest ordinador"});
        const QCheckBox *box = dialog.rememberBox();
        // A screen reader names the box by the same words it shows.
        EXPECT_EQ(box->accessibleName(), box->text());
        EXPECT_FALSE(box->isChecked()) << "remembering is the user's choice";
        EXPECT_EQ(dialog.keyBox()->nextInFocusChain(), box) << "Tab goes from the key to the box";
    }
}

TEST(KeyDialog, TickingTheBoxAsksForTheKeyToBeRemembered)
{
    struct Case {
        const char *name;
        bool tick;
    } cases[] = {{"ticked with Space", true}, {"left alone", false}};
    for (const Case &c : cases) {
        whenAsked([tick = c.tick](KeyDialog &dialog) {
            type(dialog.keyBox(), key);
            if (tick) {
                dialog.rememberBox()->setFocus();
                // The box gets the focus first, then Space ticks it, as a keyboard user would do
                // it.
                QTest::keyClick(dialog.rememberBox(), Qt::Key_Space);
            }
            QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        });
        const std::optional<GivenKey> given = KeyDialog::ask(nullptr, false, true);
        ASSERT_TRUE(given.has_value()) << c.name;
        EXPECT_TRUE(given->key == key) << c.name;
        EXPECT_EQ(given->remember, c.tick) << c.name;
    }

    // Ticked, then cancelled: no key comes back, so the choice to remember is dropped with it.
    whenAsked([](KeyDialog &dialog) {
        type(dialog.keyBox(), key);
        QTest::mouseClick(dialog.rememberBox(), Qt::LeftButton);
        ASSERT_TRUE(dialog.rememberBox()->isChecked()) << "a click ticks it";
        QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    });
    EXPECT_FALSE(KeyDialog::ask(nullptr, false, true).has_value()) << "Cancel·la gives nothing";
}

TEST(KeyDialog, ALoginAsksTheUserThenThePasswordAndGivesBoth)
{
    {
        // Arguments: wrong before, remember offered, no parent, login form.
        KeyDialog dialog(true, true, nullptr, true);
        dialog.show();
        QStringList labels;
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            if (label->isVisible())
                labels << label->text();
        EXPECT_EQ(labels, (QStringList{"L'usuari o la contrasenya no són correctes.",
                                       "Usuari:", "Contrasenya:"}));
        EXPECT_EQ(dialog.rememberBox()->text(),
                  "Recorda l'usuari i la contrasenya en aquest ordinador");
        EXPECT_EQ(dialog.keyBox()->echoMode(), QLineEdit::Password);
        EXPECT_EQ(dialog.userBox()->echoMode(), QLineEdit::Normal);
        // "D'acord" waits for both boxes.
        type(dialog.keyBox(), key);
        EXPECT_FALSE(dialog.okButton()->isEnabled()) << "no user yet";
        type(dialog.userBox(), "anna");
        EXPECT_TRUE(dialog.okButton()->isEnabled());
        // Clearing the password after both were filled disables "D'acord" again.
        dialog.keyBox()->clear();
        EXPECT_FALSE(dialog.okButton()->isEnabled()) << "no password";
    }
    {
        KeyDialog dialog(false);
        EXPECT_EQ(dialog.userBox(), nullptr) << "the file's key asks no user";
    }

    whenAsked([](KeyDialog &dialog) {
        ASSERT_NE(dialog.userBox(), nullptr);
        QStringList labels;
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            labels << label->text();
        // The connection string passed to askLogin is shown in one of the labels.
        EXPECT_TRUE(labels.contains("Base de dades de l'equip: host=servidor dbname=tavex"))
            << labels.join(" | ").toStdString();
        EXPECT_EQ(dialog.focusWidget(), dialog.userBox()) << "the user's name comes first";
        // Typed with spaces around it; the name comes back trimmed as "Núria".
        type(dialog.userBox(), " Núria ");
        type(dialog.keyBox(), key);
        QTest::keyClick(dialog.keyBox(), Qt::Key_Return);
    });
    const std::optional<GivenKey> given =
        KeyDialog::askLogin(nullptr, false, false, "host=servidor dbname=tavex");
    ASSERT_TRUE(given.has_value());
    EXPECT_EQ(given->user, "Núria");
    EXPECT_TRUE(given->key == key) << "the password comes back as typed";
    // Asked again after a refused login: the name stays, the password box
    // has the focus.
    whenAsked([](KeyDialog &dialog) {
        EXPECT_EQ(dialog.userBox()->text(), "Núria");
        EXPECT_EQ(dialog.focusWidget(), dialog.keyBox());
        type(dialog.keyBox(), "una altra");
        QTest::keyClick(dialog.keyBox(), Qt::Key_Return);
    });
    const std::optional<GivenKey> again =
        KeyDialog::askLogin(nullptr, true, false, "host=servidor dbname=tavex", given->user);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->user, "Núria");
    EXPECT_EQ(again->key, "una altra");
}

TEST(KeyDialog, APasswordBoxTellsAScreenReaderNoCharacterTyped)
{
    ASSERT_TRUE(AccessibleEventLog::available());
    const QString secret = QStringLiteral("TOLK«ñ»");
    const auto onlyStars = [](const QString &text) {
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u'*'; });
    };
    for (const bool login : {false, true}) {
        // Created before the dialog, so it records the events of this pass only.
        AccessibleEventLog log;
        KeyDialog dialog(false, false, nullptr, login, "host=servidor", "anna");
        dialog.show();
        dialog.activateWindow();
        // The window must be active, or the key events would not reach the focused box.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QLineEdit *box = dialog.keyBox();
        ASSERT_TRUE(box->hasFocus());

        // Typed, all selected and deleted, pasted, one letter deleted in
        // the middle, then taken by "D'acord".
        type(box, secret);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        // Pasted from the clipboard; the clipboard is cleared again after takeKey.
        QGuiApplication::clipboard()->setText(secret);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text(), secret) << "the paste reached the box";
        QTest::keyClick(box, Qt::Key_Left);
        QTest::keyClick(box, Qt::Key_Backspace);
        dialog.takeKey();
        QGuiApplication::clipboard()->clear();

        int insertedOrRemoved = 0;
        for (const AccessibleEventLog::Entry &e : log.entries) {
            const std::string what = "login " + std::to_string(login) + ", event "
                                     + std::to_string(e.type) + ": " + e.name.toStdString() + " | "
                                     + e.value.toStdString() + " | " + e.carried.toStdString();
            // Any event whose name contains the first two letters of the secret ("TO") counts as
            // told.
            EXPECT_FALSE(e.name.contains(secret.left(2))) << what;
            // Events from the key box may carry only stars. Any other object, such as the user box
            // holding "anna", must not carry the secret's first letters.
            if (e.object == box) {
                EXPECT_TRUE(onlyStars(e.value)) << what;
                EXPECT_TRUE(onlyStars(e.carried)) << what;
                // The comparison adds one for each insertion or removal.
                insertedOrRemoved +=
                    e.type == QAccessible::TextInserted || e.type == QAccessible::TextRemoved;
            } else {
                EXPECT_FALSE(e.value.contains(secret.left(2))) << what;
                EXPECT_FALSE(e.carried.contains(secret.left(2))) << what;
            }
        }
        // Told as changes all the same, so that a screen reader can say a
        // star was typed or deleted.
        EXPECT_GE(insertedOrRemoved, 4) << "login " << login;
    }
}
