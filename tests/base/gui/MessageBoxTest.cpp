/*
 * Opens each kind of MessageBox and, from a zero-delay timer, inspects the modal QMessageBox
 * through its accessibility tree, then answers it by reject, key or click. It checks that the
 * title is the box's accessible name and that the text is met only once in the tree. choose must
 * give Yes, No or Cancel for its first course, second course and Cancel·la, with Cancel·la the
 * default, so Escape and Return both cancel. A notice is opened without a timer, since it returns
 * at once, and is found among the visible top-level widgets.
 */
#include "base/gui/MessageBox.h"

#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tavex;

namespace {

// Runs `user` on the box once it is waiting for an answer.
void whenAsked(std::function<void(QMessageBox &)> user)
{
    // Fires once the box's own loop is running; a failed ASSERT leaves only this lambda, and the
    // box then stays open.
    QTimer::singleShot(0, [user] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        user(*box);
    });
}

// Returns null and records a non-fatal failure when no button has that text.
QPushButton *buttonNamed(QMessageBox &box, const QString &text)
{
    for (QAbstractButton *button : box.buttons())
        if (button->text() == text)
            return qobject_cast<QPushButton *>(button);
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// How many times a screen reader meets `text` in the box's tree, as a name
// or a description.
int timesTold(QMessageBox &box, const QString &text)
{
    int times = 0;
    // Counts once for each node and each of Name and Description whose text contains `text`, so a
    // node holding it in both counts twice. std::function lets the lambda call itself to walk
    // every child.
    std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
        for (QAccessible::Text t : {QAccessible::Name, QAccessible::Description})
            times += node->text(t).contains(text) ? 1 : 0;
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(&box));
    return times;
}

} // namespace

TEST(MessageBox, AScreenReaderMeetsTheTitleAsTheBoxsNameAndTheTextOnce)
{
    const QString text = QStringLiteral("Hi ha dades del cas sense desar. Voleu descartar-les?");
    const std::vector<std::function<void()>> boxes = {
        [&] { MessageBox::information(nullptr, "Desa", text); },
        [&] { MessageBox::critical(nullptr, "Desa", text); },
        [&] { MessageBox::question(nullptr, "Desa", text); },
        [&] { MessageBox::choose(nullptr, "Desa", text, "Torna a obrir el cas", "Desa'l"); },
    };
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // `i` is taken by reference, which works because the lambda runs while boxes[i]() is still
        // waiting.
        whenAsked([&](QMessageBox &box) {
            EXPECT_EQ(QAccessible::queryAccessibleInterface(&box)->text(QAccessible::Name), "Desa");
            EXPECT_EQ(timesTold(box, text), 1) << "box " << i;
            // Rejecting closes the box, so the call in boxes[i]() returns and the loop goes on.
            box.reject();
        });
        boxes[i]();
    }

    // A notice, which does not wait.
    MessageBox::notice(nullptr, "Desa", text);
    QMessageBox *notice = nullptr;
    // The last visible QMessageBox among the top-level widgets is taken as the notice; it is
    // closed at the end.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            notice = box;
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(timesTold(*notice, text), 1);
    notice->close();
}

TEST(MessageBox, AChoiceOffersTwoCoursesAndCancelWhichEscapeAndReturnPress)
{
    const auto choose = [] {
        return MessageBox::choose(nullptr, "Desa", "Què voleu fer?", "Torna a obrir el cas",
                                  "Desa'l com a cas nou");
    };
    whenAsked([](QMessageBox &box) {
        QStringList texts;
        for (QAbstractButton *button : box.buttons())
            texts << button->text();
        texts.sort();
        EXPECT_EQ(texts,
                  (QStringList{"Cancel·la", "Desa'l com a cas nou", "Torna a obrir el cas"}));
        // Cancel·la is the default button, so a Return pressed without a choice cancels.
        EXPECT_EQ(box.defaultButton(), buttonNamed(box, "Cancel·la"));
        EXPECT_EQ(box.text(), "Què voleu fer?");
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    EXPECT_EQ(choose(), MessageBox::Cancel);
    whenAsked([](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Return); });
    EXPECT_EQ(choose(), MessageBox::Cancel) << "a hasty Return changes nothing";

    const struct {
        const char *button;
        MessageBox::Button answer;
    } rows[] = {{"Torna a obrir el cas", MessageBox::Yes},
                {"Desa'l com a cas nou", MessageBox::No},
                {"Cancel·la", MessageBox::Cancel}};
    for (const auto &row : rows) {
        whenAsked([&row](QMessageBox &box) {
            QTest::mouseClick(buttonNamed(box, row.button), Qt::LeftButton);
        });
        EXPECT_EQ(choose(), row.answer) << row.button;
    }
}
