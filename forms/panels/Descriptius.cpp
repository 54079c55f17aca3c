/*
 * Builds and runs a panel of 19 descriptive drop-down lists in three framed, lettered groups, A, B
 * and C. Each list takes its caption and items from codes::descriptiveLists(). The constructor
 * builds the controls and then fills them, so the lists exist before items are added. readEntries,
 * showCase and clearEntries then move each list's index to and from a case, with Combo2(i) always
 * standing for descriptive value i.
 */
#include "forms/panels/Descriptius.h"

#include "base/gui/widgets/Caption.h"
#include "base/gui/widgets/ShapeWidget.h"
#include "casestore/AlumneTable.h"
#include "casestore/CaseColumns.h"
#include "casestore/CaseEntries.h"
#include "forms/panels/StoredChoice.h"

#include <QComboBox>
#include <QLabel>

namespace tavex {
namespace {

const QColor Background(64, 0, 0);         // very dark red
const QColor CaptionColour(255, 255, 255); // white
const QColor ListTextColour(0, 0, 128);    // dark blue
const QColor FrameColour(255, 255, 255);

constexpr double CaptionFont = 10.8;
constexpr double ListFont = 9;
constexpr double LetterFont = 18;

// Twips at design size: a letter cell and a body per group, one list per row.
constexpr double LetterLeft = 120;
constexpr double LetterWidth = 600;
constexpr double BodyLeft = 720;
constexpr double BodyWidth = 8400;
constexpr double CaptionLeft = 840;
constexpr double CaptionWidth = 3600;
constexpr double ListLeft = 4560;
constexpr double ListWidth = 4440;
// Rows are 15 twips apart: 345 pitch against 330 height.
constexpr double RowPitch = 345;
constexpr double RowHeight = 330;
constexpr double GroupPadding = 60;
constexpr double GroupGap = 120;
// Group tops follow from their heights: A at 120, then B at 120 + 1845 + 120 = 2085 and C at 2085
// + 1500 + 120 = 3705.
constexpr double FirstGroupTop = 120;

struct Group {
    const char *letter;
    int letterLabel; // Label1 index of the letter
    int bodyShape;   // Shape1 index of the body; the letter cell is the next one
    // Each group holds consecutive lists, so A has Combo2(0) to (4), B (5) to (8) and C (9) to
    // (18).
    int firstList;
    int listCount;
};

const Group groups[3] = {
    {"A", 35, 6, 0, 5},
    {"B", 48, 8, 5, 4},
    {"C", 53, 10, 9, 10},
};

// Label1 index of the caption of Combo2(i).
const int captionLabels[Descriptius::ListCount] = {44, 43, 38, 37, 36, 52, 51, 50, 49, 63,
                                                   62, 61, 60, 59, 58, 57, 56, 55, 54};

} // namespace

Descriptius::Descriptius(QWidget &host, Session &shared)
    : Panel(host, shared, QStringLiteral("Descriptius"))
{
    setBackgroundColour(Background);
    buildControls();
    fillLists();
}

void Descriptius::buildControls()
{
    const auto &lists = codes::descriptiveLists();

    // Frames first, so that the letters, captions and lists lie on them.
    double top = FirstGroupTop;
    // The tops are kept so that the second pass lays letters and rows on the frames without
    // recounting.
    double groupTops[3];
    for (int g = 0; g < 3; ++g) {
        const Group &group = groups[g];
        // Height is one pitch per list plus padding: group A is 5*345 + 120 = 1845 twips.
        const double height = group.listCount * RowPitch + 2 * GroupPadding;
        groupTops[g] = top;
        design().bind(ShapeWidget::frame(FrameColour, this), indexed("Shape1", group.bodyShape),
                      BodyLeft, top, BodyWidth, height);
        design().bind(ShapeWidget::frame(FrameColour, this), indexed("Shape1", group.bodyShape + 1),
                      LetterLeft, top, LetterWidth, height);
        top += height + GroupGap;
    }

    // A second pass, so that every frame exists before anything that lies on it.
    for (int g = 0; g < 3; ++g) {
        const Group &group = groups[g];
        const double height = group.listCount * RowPitch + 2 * GroupPadding;
        auto *letter = makeCaption(QString::fromLatin1(group.letter), CaptionColour, false,
                                   Qt::AlignCenter, this);
        design().bind(letter, indexed("Label1", group.letterLabel), LetterLeft, groupTops[g],
                      LetterWidth, height, LetterFont);

        for (int k = 0; k < group.listCount; ++k) {
            const int i = group.firstList + k;
            // Group B's second row starts at 2085 + 60 + 345 = 2490.
            const double rowTop = groupTops[g] + GroupPadding + k * RowPitch;
            // descriptiveLists() needs an entry for each of the 19 lists, in Combo2 order.
            const QString caption = lists[std::size_t(i)].caption;

            auto *label =
                makeCaption(caption, CaptionColour, false, Qt::AlignRight | Qt::AlignVCenter, this);
            design().bind(label, indexed("Label1", captionLabels[i]), CaptionLeft, rowTop,
                          CaptionWidth, RowHeight, CaptionFont);
            m_captions[std::size_t(i)] = label;

            auto *list = new QComboBox(this);
            list->setEditable(false); // a choice from the list only
            list->setMaxVisibleItems(14);
            list->setFont(QFont(QStringLiteral("Arial")));
            QPalette pal = list->palette();
            pal.setColor(QPalette::Text, ListTextColour);
            pal.setColor(QPalette::ButtonText, ListTextColour);
            pal.setColor(QPalette::Base, Qt::white);
            list->setPalette(pal);
            list->setAccessibleName(caption);
            design().bind(list, indexed("Combo2", i), ListLeft, rowTop, ListWidth, RowHeight,
                          ListFont);
            label->setBuddy(list);
            m_lists[std::size_t(i)] = list;
        }
    }
}

void Descriptius::fillLists()
{
    const auto &lists = codes::descriptiveLists();
    for (int i = 0; i < ListCount; ++i)
        Combo2(i)->addItems(lists[std::size_t(i)].items);
    for (QComboBox *list : m_lists)
        list->setCurrentIndex(0);
}

void Descriptius::readEntries(CaseEntries &entries) const
{
    // Copies plain current indexes, so position i of entries.descriptive is Combo2(i)'s choice.
    for (int i = 0; i < ListCount; ++i)
        entries.descriptive[std::size_t(i)] = Combo2(i)->currentIndex();
}

void Descriptius::showCase(const LoadedCase &loaded)
{
    for (int i = 0; i < ListCount; ++i) {
        // List i shows the stored column FirstDescriptive + i through storedchoice, which can show
        // a value that no entry stands for.
        storedchoice::showIndex(Combo2(i), storedColumn(loaded.row, alumne::FirstDescriptive + i));
    }
}

void Descriptius::clearEntries()
{
    for (QComboBox *list : m_lists) {
        // The stored choice is dropped before the reset, so no loaded value is left behind.
        storedchoice::drop(list);
        list->setCurrentIndex(0);
    }
}

} // namespace tavex
