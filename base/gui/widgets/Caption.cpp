/*
 * Builds panel captions and headings with one shared look. A heading carries a dynamic property,
 * and an accessibility factory checks it to give the label a heading interface. The first heading
 * made installs that factory. Plain captions keep the toolkit's default interface.
 */
#include "base/gui/widgets/Caption.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace tavex {
namespace {

// Set only by makeHeading and read by headingInterface.
constexpr char HeadingProperty[] = "tavexHeading";

// A heading caption as assistive technology sees it: its text, the role of
// a heading.
class AccessibleHeading : public QAccessibleWidget {
public:
    explicit AccessibleHeading(QLabel *label) : QAccessibleWidget(label, QAccessible::Heading) {}

    QString text(QAccessible::Text t) const override
    {
        // An explicit accessible name wins; otherwise the label's own text is the name.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<QLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *headingInterface(const QString &className, QObject *object)
{
    // Only a QLabel carrying the mark; returning null leaves every other object to the other
    // factories or the toolkit's default.
    if (className == QLatin1String("QLabel") && object
        && object->property(HeadingProperty).toBool())
        return new AccessibleHeading(static_cast<QLabel *>(object));
    return nullptr;
}

} // namespace

QLabel *makeCaption(const QString &text, const QColor &colour, bool bold, Qt::Alignment alignment,
                    QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    styleCaption(label, colour, bold, alignment);
    return label;
}

QLabel *makeHeading(const QString &text, const QColor &colour, bool bold, Qt::Alignment alignment,
                    QWidget *parent)
{
    // Runs once per process, on the first heading, however many headings follow.
    static const bool installed = [] {
        QAccessible::installFactory(headingInterface);
        return true;
    }();
    Q_UNUSED(installed);
    // Marked before its text is set: a text change may ask for its
    // interface, which is made once.
    auto *label = new QLabel(parent);
    label->setProperty(HeadingProperty, true);
    label->setText(text);
    styleCaption(label, colour, bold, alignment);
    return label;
}

void styleCaption(QLabel *label, const QColor &colour, bool bold, Qt::Alignment alignment)
{
    // Only the family is given, so the point size is the font's default.
    QFont font(QStringLiteral("Arial"));
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(alignment);
    // A copy of the label's palette is edited so that only the text colour changes.
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}

} // namespace tavex
