// The descriptive data panel as a form: its lists and captions, and what the
// case procedures do with it (read, show, clear).
#include "GeneralFixture.h"

#include "base/gui/widgets/ShapeWidget.h"
#include "casestore/CaseEntries.h"
#include "forms/CodeLists.h"
#include "support/StoredRow.h"

#include <QLabel>

using tavex::Descriptius;

class DescriptiusPanel : public GeneralFixture {
protected:
    // The tab is shown in SetUp so every test starts with the panel activated.
    void SetUp() override
    {
        GeneralFixture::SetUp();
        window->showTab(tavex::Principal::TabDescriptius);
    }

    QWidget *control(const QString &name) const { return descriptive->design().widget(name); }
};

TEST_F(DescriptiusPanel, ListsCarryTheirCodeListsAndCaptions)
{
    // Label1 number of the caption for list i. The captions are not numbered in list order.
    const int captionLabels[] = {44, 43, 38, 37, 36, 52, 51, 50, 49, 63,
                                 62, 61, 60, 59, 58, 57, 56, 55, 54};
    const auto &lists = tavex::codes::descriptiveLists();
    for (int i = 0; i < Descriptius::ListCount; ++i) {
        SCOPED_TRACE(i);
        QComboBox *list = descriptive->Combo2(i);
        EXPECT_EQ(control(name("Combo2", i)), list);
        EXPECT_EQ(list->objectName(), name("Combo2", i));
        EXPECT_FALSE(list->isEditable());
        QStringList items;
        for (int k = 0; k < list->count(); ++k)
            items << list->itemText(k);
        // Each list holds exactly its code list's items and starts on index 0.
        EXPECT_EQ(items, lists[std::size_t(i)].items);
        EXPECT_EQ(list->currentIndex(), 0);
        EXPECT_EQ(list->accessibleName(), lists[std::size_t(i)].caption);
        EXPECT_EQ(list->font().family(), QStringLiteral("Arial"));
        EXPECT_EQ(list->font().pointSizeF(), 9.0);
        EXPECT_EQ(list->palette().color(QPalette::Text), QColor(0, 0, 128));

        auto *caption = qobject_cast<QLabel *>(control(name("Label1", captionLabels[i])));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(descriptive->caption(i), caption);
        EXPECT_EQ(caption->text(), lists[std::size_t(i)].caption);
        EXPECT_EQ(caption->palette().color(QPalette::WindowText), QColor(Qt::white));
        EXPECT_EQ(caption->font().pointSizeF(), 10.8);
        EXPECT_TRUE(caption->alignment() & Qt::AlignRight);
        // Right-aligned against the list, on its row.
        EXPECT_LE(caption->geometry().right(), list->geometry().left());
        EXPECT_GE(caption->geometry().bottom(), list->geometry().center().y());
        EXPECT_LE(caption->geometry().top(), list->geometry().center().y());
        if (i > 0) {
            EXPECT_GT(list->y(), descriptive->Combo2(i - 1)->y()) << "one under the other";
        }
    }
    EXPECT_EQ(descriptive->palette().color(QPalette::Window), QColor(64, 0, 0));
}

TEST_F(DescriptiusPanel, LettersMarkTheThreeFramedGroups)
{
    struct Case {
        int letterLabel;
        const char *letter;
        int body;
        int cell;
        int firstList;
        int lastList;
    };
    // Three groups, lists 0–4, 5–8 and 9–18, cover all 19 lists. Each has a letter inside its cell
    // shape and its lists and captions inside its body shape.
    const Case cases[] = {{35, "A", 6, 7, 0, 4}, {48, "B", 8, 9, 5, 8}, {53, "C", 10, 11, 9, 18}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.letter);
        auto *letter = qobject_cast<QLabel *>(control(name("Label1", c.letterLabel)));
        ASSERT_NE(letter, nullptr);
        EXPECT_EQ(letter->text(), QString::fromLatin1(c.letter));
        EXPECT_EQ(letter->font().family(), QStringLiteral("Arial"));
        EXPECT_EQ(letter->font().pointSizeF(), 18.0);
        auto *body = qobject_cast<tavex::ShapeWidget *>(control(name("Shape1", c.body)));
        auto *cell = qobject_cast<tavex::ShapeWidget *>(control(name("Shape1", c.cell)));
        ASSERT_TRUE(body && cell);
        EXPECT_TRUE(cell->geometry().contains(letter->geometry()));
        for (int i = c.firstList; i <= c.lastList; ++i) {
            EXPECT_TRUE(body->geometry().contains(descriptive->Combo2(i)->geometry())) << i;
            EXPECT_TRUE(body->geometry().contains(descriptive->caption(i)->geometry())) << i;
        }
    }
    // Every control's design rectangle fits inside the panel's placement.
    for (const tavex::BoundControl &c : descriptive->design().controls()) {
        EXPECT_LE(c.geometry.left + c.geometry.width, descriptive->placement().width);
        EXPECT_LE(c.geometry.top + c.geometry.height, descriptive->placement().height);
    }
}

TEST_F(DescriptiusPanel, ShowReadAndClearByListIndex)
{
    tavex::LoadedCase last;
    // Chooses the last item of every list, the highest index each one allows.
    for (int i = 0; i < Descriptius::ListCount; ++i)
        last.descriptive[std::size_t(i)] = descriptive->Combo2(i)->count() - 1;
    last = withStoredRow(last);
    descriptive->showCase(last);
    tavex::CaseEntries e;
    descriptive->readEntries(e);
    EXPECT_EQ(e.descriptive, last.descriptive);
    // "13 Altres" is index 13 in list 5 but index 12 in list 7. Entries hold list indices, not
    // codes.
    EXPECT_EQ(descriptive->Combo2(5)->currentText(), QStringLiteral("13 Altres"));
    EXPECT_EQ(descriptive->Combo2(5)->currentIndex(), 13);
    EXPECT_EQ(descriptive->Combo2(7)->currentText(), QStringLiteral("13 Altres"));
    EXPECT_EQ(descriptive->Combo2(7)->currentIndex(), 12);

    // Index 1 is "02 Autisme" in a secondary diagnosis, "01 Cap" in the principal one.
    tavex::LoadedCase autism;
    autism.descriptive.fill(0);
    autism.descriptive[5] = 2;
    autism.descriptive[6] = 1;
    descriptive->showCase(withStoredRow(autism));
    EXPECT_EQ(descriptive->Combo2(5)->currentText(), QStringLiteral("02 Autisme"));
    EXPECT_EQ(descriptive->Combo2(6)->currentText(), QStringLiteral("02 Autisme"));
    EXPECT_EQ(descriptive->Combo2(0)->currentText(), QStringLiteral("0 No respost"));

    descriptive->showCase(last);
    // Clearing sets all 19 lists back to index 0. List 8's first item reads "00 No respost", while
    // list 0's reads "0 No respost".
    descriptive->clearEntries();
    descriptive->readEntries(e);
    EXPECT_EQ(e.descriptive, (std::array<int, 19>{}));
    EXPECT_EQ(descriptive->Combo2(8)->currentText(), QStringLiteral("00 No respost"));
}
