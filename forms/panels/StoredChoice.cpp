/*
 * Keeps at most one extra entry at the end of a QComboBox for a stored value that no ordinary
 * entry represents, marked through custom item data roles. show and showIndex drop any earlier
 * extra entry before choosing. chosen reads the stored value back while that entry is current, and
 * tellChoice copies the hint onto the closed list's tooltip and accessible description. A dynamic
 * property records that the index-change connection exists, so it is made once per list.
 */
#include "forms/panels/StoredChoice.h"

#include "casestore/CaseRecord.h"
#include "casestore/StoredValueText.h"

#include <QComboBox>
#include <QLabel>

namespace tavex::storedchoice {
namespace {

// Marks the extra entry among the list's own.
constexpr int ExtraRole = Qt::UserRole + 41;
// Holds the stored value itself, so chosen returns it unchanged.
constexpr int StoredRole = Qt::UserRole + 42;
const char *const WatchedProperty = "tavexStoredChoiceWatched";

bool hasExtra(const QComboBox *list)
{
    // Only the last entry is checked, since show always appends the extra entry at the end.
    const int last = list->count() - 1;
    return last >= 0 && list->itemData(last, ExtraRole).toBool();
}

// The closed list tells the same as its extra entry while that is chosen.
void tellChoice(QComboBox *list)
{
    const bool extra = chosen(list).has_value();
    list->setToolTip(extra ? storedChoiceHint() : QString());
    list->setAccessibleDescription(extra ? storedChoiceHint() : QString());
}

} // namespace

void show(QComboBox *list, int index, const QVariant &stored)
{
    drop(list);
    // An index within the list chooses that ordinary entry; anything else, -1 included, adds the
    // extra entry.
    if (index >= 0 && index < list->count()) {
        list->setCurrentIndex(index);
    } else {
        list->addItem(storedChoiceText(stored));
        const int extra = list->count() - 1;
        list->setItemData(extra, true, ExtraRole);
        list->setItemData(extra, stored, StoredRole);
        list->setItemData(extra, storedChoiceHint(), Qt::ToolTipRole);
        list->setItemData(extra, storedChoiceHint(), Qt::AccessibleDescriptionRole);
        list->setCurrentIndex(extra);
    }
    if (!list->property(WatchedProperty).toBool()) {
        list->setProperty(WatchedProperty, true);
        // The list is the context object, so the connection goes when the list does.
        QObject::connect(list, &QComboBox::currentIndexChanged, list, [list] { tellChoice(list); });
    }
    tellChoice(list);
}

void showIndex(QComboBox *list, const QVariant &stored)
{
    drop(list);
    // The bound is taken after drop, so an old extra entry does not count: with five ordinary
    // entries the highest index is 4, and a stored 7 yields no index and so the extra entry.
    const auto index = storedWholeWithin(stored, list->count() - 1);
    show(list, index ? *index : -1, stored);
}

void drop(QComboBox *list)
{
    if (!hasExtra(list))
        return;
    // Read before removal, since removing the current item moves the current index.
    const bool wasChosen = list->currentIndex() == list->count() - 1;
    list->removeItem(list->count() - 1);
    if (wasChosen)
        list->setCurrentIndex(0);
    tellChoice(list);
}

std::optional<QVariant> chosen(const QComboBox *list)
{
    const int current = list->currentIndex();
    // An empty list has current index -1 and so no extra choice.
    if (current < 0 || !list->itemData(current, ExtraRole).toBool())
        return std::nullopt;
    return list->itemData(current, StoredRole);
}

void markCaption(QWidget *caption, const QString &plainCaption,
                 const std::optional<QVariant> &stored)
{
    auto *label = qobject_cast<QLabel *>(caption);
    // A caption that is no QLabel is left as it is.
    if (!label)
        return;
    if (!stored) {
        label->setText(plainCaption);
        label->setToolTip(QString());
        return;
    }
    label->setText(QStringLiteral("%1 (desat: %2)").arg(plainCaption, storedValueText(*stored)));
    label->setToolTip(QStringLiteral("Valor desat que aquestes caselles no poden mostrar: es "
                                     "conserva tal com és mentre no en marqueu cap."));
}

} // namespace tavex::storedchoice
