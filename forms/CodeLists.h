#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace tavex::codes {

// The fixed lists of the general and descriptive data panels, as plain data
// in list order. A case stores the list index of the schooling type, the
// typology and the descriptive answers, the text of the team code and the
// number of the birth year.

// Team codes, 82 items: B01..B48, "DVI", G01..G10, L01..L11, T01..T12.
QStringList teamCodes();
// Schooling types, 5 items, "1 Aula ordinària en CO" first.
QStringList schoolingTypes();
// Case typologies, 6 items, "01 Sense dèficit" first.
QStringList typologies();

// Birth years offered in `currentYear`: currentYear − 3 down to
// currentYear − 100, newest first, each as its plain decimal text.
inline constexpr int YoungestAge = 3;
inline constexpr int OldestAge = 100;
QStringList birthYears(int currentYear);

// The captions beside the resource boxes of the general data panel: the
// nine internal ones (Text2, stored in Alumne's columns 6 to 14), then the
// five external ones (Text3, columns 15 to 19).
const QStringList &internalResourceCaptions();
const QStringList &externalResourceCaptions();

// One list of the descriptive data panel with the caption beside it.
struct DescriptiveList {
    QString caption;
    QStringList items;
};
inline constexpr int DescriptiveListCount = 19;
// The nineteen lists, Combo2(0) to Combo2(18) in order. The three
// secondary-diagnosis lists lack "01 Cap", so from index 1 on their code is
// one more than the index.
const std::array<DescriptiveList, DescriptiveListCount> &descriptiveLists();

// The keystroke rule of the resource boxes: whether the character with code
// `c` may be typed into a box that now holds `text`. Control characters
// (below 32) always pass; any other non-digit is refused, and so is a digit
// when the box already holds three characters (selected or not).
bool resourceKeyAccepted(const QString &text, char16_t c);
// Why resourceKeyAccepted() refuses the character with code `c`, in words.
QString resourceKeyRefusal(char16_t c);

} // namespace tavex::codes
