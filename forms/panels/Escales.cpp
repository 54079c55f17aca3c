/*
 * Builds the scales answer panel at fixed design positions in twips and keeps each answer line's
 * position box and completeness colour in step with its text. buildControls lays the frames first,
 * then the letters and captions, then each answer line with its read-only position box, and routes
 * each line's change, click and key-down signals to handlers keyed by row. The handlers ask the
 * answers rules for the position and state, and showCompleteness paints the position box and sets
 * the line's screen-reader description and tooltip. showCase fills m_storedNotes before
 * showAnswers sets the texts, because setting a text runs onChanged and so showCompleteness, which
 * reads those notes.
 */
#include "forms/panels/Escales.h"

#include "base/gui/widgets/Announcement.h"
#include "base/gui/widgets/Caption.h"
#include "base/gui/widgets/ShapeWidget.h"
#include "casestore/CaseColumns.h"
#include "casestore/StoredValueText.h"
#include "forms/AnswerEntryRules.h"
#include "forms/panels/AnswerBox.h"

#include <QLabel>
#include <QLineEdit>

namespace tavex {

namespace {

// Where the controls lie at design size, twips.
constexpr double LetterLeft = 240; // the letter cells
constexpr double LetterWidth = 960;
// The letter cells end where the block frames begin: 240 + 960 = 1200.
constexpr double BlockLeft = 1200; // the frames of the two blocks
constexpr double BlockWidth = 7800;
constexpr double AnswerLeft = 1440;
constexpr double AnswerWidth = 6000; // about 45 digits of Arial 12
constexpr double PositionLeft = 7800;
constexpr double PositionWidth = 900;
// The position caption sticks out 120 twips on each side of its box, spanning 7680 to 8820 around
// the box's 7800 to 8700, so its centred text sits over the box.
constexpr double PositionLabelLeft = 7680;
constexpr double PositionLabelWidth = 1140;
constexpr double CaptionHeight = 300;
constexpr double BoxHeight = 420;

// The adaptive frame runs from 240 to 4680 and the behaviour frame from 5040 to 6240.
constexpr double AdaptiveTop = 240; // frame of the four adaptive-behaviour rows
constexpr double AdaptiveHeight = 4440;
constexpr double BehaviourTop = 5040; // frame of the problem-behaviour row
constexpr double BehaviourHeight = 1200;
// One row takes a caption of 300 and a box of 420, 720 in all, leaving 360 before the next row;
// the last adaptive row, at rowTop(3) = 3720, ends at 4440, inside its frame's 4680.
constexpr double RowPitch = 1080;

// Top of the caption of each row; its boxes lie right below it.
constexpr double rowTop(int row)
{
    // Rows 0 to 3 step down the adaptive frame, row 2 at 240 + 240 + 2160 = 2640; any later row
    // sits 240 into the behaviour frame, at 5280.
    return row < 4 ? AdaptiveTop + 240 + row * RowPitch : BehaviourTop + 240;
}

// Caption labels Label1(70) down to Label1(66) for rows 0 to 4.
constexpr int captionLabelIndex(int row)
{
    // Row 0 takes Label1(70) and row 4 Label1(66), clear of the letters' 65 and 64.
    return 70 - row;
}

constexpr double AnswerFont = 12;
constexpr double CaptionFont = 10;
constexpr double PositionLabelFont = 8;
constexpr double LetterFont = 28;

const QColor Background(128, 0, 0);
const QColor CaptionColour(224, 224, 224);
const QColor AnswerTextColour(0, 0, 128);
const QColor PositionTextColour(255, 255, 255);

} // namespace

Escales::Escales(QWidget &host, Session &shared) : Panel(host, shared, QStringLiteral("Escales"))
{
    setBackgroundColour(Background);
    buildControls();
}

void Escales::buildControls()
{
    // Frames first, so that the letters, captions and boxes lie on them:
    // Shape1(12) and (13) the adaptive block and its letter cell, (14) and
    // (15) the problem-behaviour block and its letter cell.
    const struct {
        int index;
        double left, top, width, height;
    } frames[] = {
        {12, BlockLeft, AdaptiveTop, BlockWidth, AdaptiveHeight},
        {13, LetterLeft, AdaptiveTop, LetterWidth, AdaptiveHeight},
        {14, BlockLeft, BehaviourTop, BlockWidth, BehaviourHeight},
        {15, LetterLeft, BehaviourTop, LetterWidth, BehaviourHeight},
    };
    for (const auto &f : frames) {
        auto *frame = ShapeWidget::frame(CaptionColour, this);
        design().bind(frame, indexed("Shape1", f.index), f.left, f.top, f.width, f.height);
    }

    // Each letter fills its whole cell, centred, at 28 points.
    auto *letterD = makeCaption(QStringLiteral("D"), CaptionColour, true, Qt::AlignCenter, this);
    design().bind(letterD, indexed("Label1", 65), LetterLeft, AdaptiveTop, LetterWidth,
                  AdaptiveHeight, LetterFont);
    auto *letterE = makeCaption(QStringLiteral("E"), CaptionColour, true, Qt::AlignCenter, this);
    design().bind(letterE, indexed("Label1", 64), LetterLeft, BehaviourTop, LetterWidth,
                  BehaviourHeight, LetterFont);

    const QString posicio = QStringLiteral("Posició");
    // Kept so that the boxes, created in the later loops, can be made each caption's buddy.
    std::array<QLabel *, AnswerRowCount> answerCaptions{};
    std::array<QLabel *, AnswerRowCount> positionCaptions{};
    for (int row = 0; row < AnswerRowCount; ++row) {
        const QString caption = QString::fromUtf8(AnswerRows[std::size_t(row)].caption);
        const double top = rowTop(row);
        auto *label =
            makeCaption(caption, CaptionColour, true, Qt::AlignLeft | Qt::AlignBottom, this);
        design().bind(label, indexed("Label1", captionLabelIndex(row)), AnswerLeft, top,
                      AnswerWidth, CaptionHeight, CaptionFont);
        answerCaptions[std::size_t(row)] = label;
        auto *positionLabel =
            makeCaption(posicio, CaptionColour, false, Qt::AlignHCenter | Qt::AlignBottom, this);
        design().bind(positionLabel, indexed("Label2", row), PositionLabelLeft, top,
                      PositionLabelWidth, CaptionHeight, PositionLabelFont);
        positionCaptions[std::size_t(row)] = positionLabel;
    }

    // The answer lines, then the position boxes: creation gives the tab order.
    for (int row = 0; row < AnswerRowCount; ++row) {
        const QString caption = QString::fromUtf8(AnswerRows[std::size_t(row)].caption);
        auto *box = new AnswerBox(row, this);
        box->setFont(QFont(QStringLiteral("Arial")));
        QPalette pal = box->palette();
        pal.setColor(QPalette::Text, AnswerTextColour);
        box->setPalette(pal);
        // A screen reader names the line by its scale's caption.
        box->setAccessibleName(caption);
        // No length limit of our own (32767 is the line's default): too long only shows red.
        design().bind(box, indexed("Text1", row), AnswerLeft, rowTop(row) + CaptionHeight,
                      AnswerWidth, BoxHeight, AnswerFont);
        // textChanged also fires for setText and clear, so loading and clearing reach onChanged
        // just as typing does.
        connect(box, &QLineEdit::textChanged, this, [this, row] { onChanged(row); });
        connect(box, &AnswerBox::clicked, this, [this, row] { onClicked(row); });
        connect(box, &AnswerBox::keyDown, this, [this, row](int key) { onKeyDown(row, key); });
        answerCaptions[std::size_t(row)]->setBuddy(box);
        m_answers[std::size_t(row)] = box;
    }
    for (int row = 0; row < AnswerRowCount; ++row) {
        const QString caption = QString::fromUtf8(AnswerRows[std::size_t(row)].caption);
        // The position box starts at 0 on the short colour; the pass at the end of buildControls
        // repaints it for the empty line.
        auto *position = new QLineEdit(QStringLiteral("0"), this);
        position->setReadOnly(true);
        position->setAlignment(Qt::AlignCenter);
        position->setFont(QFont(QStringLiteral("Arial")));
        QPalette pal = position->palette();
        pal.setColor(QPalette::Text, PositionTextColour);
        pal.setColor(QPalette::Base, answers::completenessColour(answers::Completeness::Short));
        position->setPalette(pal);
        position->setAccessibleName(posicio);
        position->setAccessibleDescription(caption);
        design().bind(position, indexed("Text4", row), PositionLeft, rowTop(row) + CaptionHeight,
                      PositionWidth, BoxHeight, AnswerFont);
        positionCaptions[std::size_t(row)]->setBuddy(position);
        m_positions[std::size_t(row)] = position;
    }
    // The chain is set explicitly: every answer line in row order, then every position box in row
    // order.
    for (int row = 0; row + 1 < AnswerRowCount; ++row)
        setTabOrder(m_answers[std::size_t(row)], m_answers[std::size_t(row) + 1]);
    setTabOrder(m_answers.back(), m_positions.front());
    for (int row = 0; row + 1 < AnswerRowCount; ++row)
        setTabOrder(m_positions[std::size_t(row)], m_positions[std::size_t(row) + 1]);
    // Paints each position box and sets each description for the still-empty lines.
    for (int row = 0; row < AnswerRowCount; ++row)
        showCompleteness(row);
}

QLineEdit *Escales::Text1(int row) const
{
    return m_answers.at(std::size_t(row));
}

QLineEdit *Escales::Text4(int row) const
{
    return m_positions.at(std::size_t(row));
}

QColor Escales::positionColour(int row) const
{
    // Read back from the palette, so it is whatever setPositionColour last set.
    return Text4(row)->palette().color(QPalette::Base);
}

void Escales::readEntries(CaseEntries &entries) const
{
    for (int row = 0; row < AnswerRowCount; ++row)
        entries.answers[std::size_t(row)] = Text1(row)->text();
}

void Escales::showAnswers(const std::array<QString, AnswerRowCount> &strings)
{
    // Setting a line leaves its caret at the end, so a loaded string already
    // shows its length + 1; the item counts below settle every box.
    for (int row = 0; row < AnswerRowCount; ++row)
        Text1(row)->setText(strings[std::size_t(row)]);
    // Every box is set to its scale's item count + 1 on the complete colour, whatever the loaded
    // length; showCase repaints each row afterwards from its real length.
    for (int row = 0; row < AnswerRowCount; ++row) {
        showPosition(row, AnswerRows[std::size_t(row)].items + 1);
        setPositionColour(row, answers::completenessColour(answers::Completeness::Complete));
    }
}

void Escales::showCase(const LoadedCase &loaded)
{
    for (int row = 0; row < AnswerRowCount; ++row) {
        const AnswerRow &scale = AnswerRows[std::size_t(row)];
        const QString &line = loaded.answers[std::size_t(row)];
        QStringList odd;
        // Only items present in both the scale and the line are checked: with 10 items and a line
        // of 4 characters, items 0 to 3.
        for (int item = 0; item < scale.items && item < line.size(); ++item) {
            const int column = scale.firstColumn + item;
            // A mark at item i stands for column firstColumn + i of the stored row; with
            // firstColumn 20 and item 3 the note reads ítem 4 with the value from column 23. A
            // column past the row's end adds nothing.
            if (line[item] == StoredAnswerMark && column < int(loaded.row.size()))
                odd << QStringLiteral("ítem %1, %2")
                           .arg(item + 1)
                           .arg(storedValueText(loaded.row[std::size_t(column)]));
        }
        // No marks leave an empty note, which showCompleteness then adds to nothing.
        m_storedNotes[std::size_t(row)] =
            odd.isEmpty() ? QString()
                          : QStringLiteral("Valors desats que no són cap resposta (es conserven "
                                           "mentre hi quedi el %1): %2")
                                .arg(QString(StoredAnswerMark), odd.join(QStringLiteral("; ")));
    }
    // The notes are in place before this call because each setText runs onChanged and so
    // showCompleteness, which reads them.
    showAnswers(loaded.answers);
    // Replaces the complete colour showAnswers set with each line's real state.
    for (int row = 0; row < AnswerRowCount; ++row)
        showCompleteness(row);
}

void Escales::clearAnswers()
{
    // The notes go first, so no emptied line keeps one.
    m_storedNotes = {};
    for (int row = 0; row < AnswerRowCount; ++row) {
        // clear() on an empty line emits no textChanged, so that case is noted beforehand.
        const bool changes = !Text1(row)->text().isEmpty();
        Text1(row)->clear();
        // A line that was already empty gets no change; show it as empty all the same.
        if (!changes)
            onChanged(row);
    }
}

void Escales::focusAnswer(int row, int caret)
{
    // The panel comes to the front before the line takes the focus.
    bringToFront();
    QLineEdit *box = Text1(row);
    box->setFocus(Qt::OtherFocusReason);
    // With a negative caret the caret stays where setFocus leaves it.
    if (caret >= 0)
        box->setCursorPosition(caret);
}

void Escales::activate()
{
    // clear() here also runs onChanged, which repaints the position and colour.
    for (int row = 0; row < AnswerRowCount; ++row)
        if (answers::isUnansweredLine(row, Text1(row)->text()))
            Text1(row)->clear();
}

void Escales::onChanged(int row)
{
    // The position comes from where the caret now stands.
    showPosition(row, answers::positionOfCaret(answerBox(row)->caretIndex()));
    showCompleteness(row);
}

void Escales::onClicked(int row)
{
    // A click moves only the caret; the text, and so the colour, stay as they were.
    showPosition(row, answers::positionOfCaret(answerBox(row)->caretIndex()));
}

void Escales::onKeyDown(int row, int key)
{
    AnswerBox *box = answerBox(row);
    // The position now shown, read back from the box; the initial text reads as 0.
    const int shown = Text4(row)->text().toInt();
    // Runs before the key moves the caret, from the key, the shown position, the length and the
    // caret; an empty result leaves the box as it is.
    if (const auto next = answers::positionBeforeKeyMoves(
            answers::caretKeyOf(key), shown, int(box->text().size()), box->caretIndex()))
        showPosition(row, *next);
    showCompleteness(row);
}

void Escales::showPosition(int row, int position)
{
    Text4(row)->setText(QString::number(position));
}

void Escales::showCompleteness(int row)
{
    // The colour for the eye, the description for a screen reader.
    const int length = int(Text1(row)->text().size());
    const answers::Completeness state = answers::completeness(row, length);
    const QColor colour = answers::completenessColour(state);
    // The line turning red under the user's keys is spoken as it is seen.
    const bool turnsTooLong = state == answers::Completeness::Long && Text1(row)->hasFocus()
                              && Text4(row)->palette().color(QPalette::Base) != colour;
    setPositionColour(row, colour);
    QString description = answers::lineDescription(row, length, state);
    if (turnsTooLong)
        Announcement::say(description, Announcement::Moment::AtOnce);
    // The note is added only while the line still holds the mark; once the user removes every
    // mark, the description and tooltip drop it.
    const QString &note = m_storedNotes[std::size_t(row)];
    const bool marked = Text1(row)->text().contains(StoredAnswerMark);
    if (marked && !note.isEmpty())
        description += QStringLiteral(". ") + note;
    Text1(row)->setAccessibleDescription(description);
    Text1(row)->setToolTip(marked ? note : QString());
}

void Escales::setPositionColour(int row, const QColor &colour)
{
    QLineEdit *position = Text4(row);
    // An equal colour leaves the palette untouched.
    if (position->palette().color(QPalette::Base) == colour)
        return;
    QPalette pal = position->palette();
    pal.setColor(QPalette::Base, colour);
    position->setPalette(pal);
}

} // namespace tavex
