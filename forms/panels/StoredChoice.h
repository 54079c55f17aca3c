#pragma once

#include <QVariant>
#include <optional>

class QComboBox;
class QWidget;

namespace tavex::storedchoice {

// A list shows a stored value that none of its entries stands for as an
// extra entry at its end, "EAP7 (valor desat)", chosen until the user picks
// another entry: the user sees what is stored, and a save keeps it.

// Chooses entry `index` of `list`; with -1 (no entry stands for `stored`),
// chooses the extra entry for `stored` instead. An earlier extra entry goes.
void show(QComboBox *list, int index, const QVariant &stored);

// Chooses the entry a stored list index stands for; the extra entry for
// `stored` when it stands for none (past the end, negative, not whole,
// Null, a text). The extra entry of the case shown before goes first.
void showIndex(QComboBox *list, const QVariant &stored);

// Removes the extra entry, if the list has one; the choice stays where it
// was unless it was on that entry.
void drop(QComboBox *list);

// The stored value whose extra entry is chosen; empty when an ordinary
// entry is.
std::optional<QVariant> chosen(const QComboBox *list);

// Marks a control that shows no stored value of its own (a row of boxes
// none of whose states stands for it) with the value as stored: `caption`
// reads "Psicopedagog (desat: 5)" and the boxes tell why. An empty
// `stored` takes the mark away again.
void markCaption(QWidget *caption, const QString &plainCaption,
                 const std::optional<QVariant> &stored);

} // namespace tavex::storedchoice
