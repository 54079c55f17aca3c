// Each thing said once, in the order the eye reads it: what a screen reader
// reads of its own accord on entering a panel or a message box (the loose
// texts, those that label nothing), what a review of the window meets, what
// a cell of the case list says, and that every object a screen reader is
// told about is one its parent knows.
#include "base/gui/widgets/ReadingRow.h"
#include "base/gui/widgets/ShapeWidget.h"
#include "base/gui/widgets/TabLabel.h"
#include "forms/panels/DGenerals.h"
#include "forms/panels/Descriptius.h"
#include "forms/panels/Escales.h"
#include "results/panels/Perfil.h"
#include "support/AccessibleEventLog.h"
#include "support/CaseWindowFixture.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

using tavex::Principal;

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// What a screen reader walks: the showing part of the tree under `root`.
void walkShowing(QAccessibleInterface *root, const std::function<void(QAccessibleInterface *)> &f)
{
    if (!root || root->state().invisible || root->state().offscreen)
        return;
    f(root);
    for (int i = 0; i < root->childCount(); ++i)
        walkShowing(root->child(i), f);
}

QList<QAccessibleInterface *> labelled(QAccessibleInterface *caption)
{
    QList<QAccessibleInterface *> inputs;
    for (const auto &[other, relation] : caption->relations(QAccessible::Labelled))
        inputs << other;
    return inputs;
}

// The texts a screen reader reads on entering `panel` besides the focus:
// its captions that label nothing, of three words or more (Orca leaves out
// shorter ones in a panel, and the words of a table and a list).
QStringList looseTexts(QWidget *panel)
{
    QStringList texts;
    walkShowing(QAccessible::queryAccessibleInterface(panel), [&](QAccessibleInterface *node) {
        if (node->role() != QAccessible::StaticText || !node->relations().isEmpty())
            return;
        const QString text = node->text(QAccessible::Name);
        if (text.split(u' ', Qt::SkipEmptyParts).size() >= 3)
            texts << text;
    });
    return texts;
}

class AccessibilityClutter : public CaseWindowFixture {
protected:
    void saveCase(const QString &name)
    {
        pressCommand(*window, Principal::IntrodueixCasNou);
        window->dGenerals().T1()->setText(name);
        pressCommand(*window, Principal::Desa);
    }
};

} // namespace

TEST_F(AccessibilityClutter, EnteringAPanelReadsNoLooseCaption)
{
    saveCase(u8("Anna Puig"));
    openCaseFromList(1);
    for (int tab : {Principal::TabDGenerals, Principal::TabDescriptius, Principal::TabEscales,
                    Principal::TabPerfil}) {
        window->showTab(tab);
        EXPECT_EQ(looseTexts(window->tabPanel(tab)).join(" | ").toStdString(), "")
            << window->tabLabel(tab)->text().toStdString();
    }
}

TEST_F(AccessibilityClutter, ACaptionBesideAnInputLabelsItAndAGroupsCaptionIsAHeading)
{
    saveCase(u8("Anna Puig"));
    openCaseFromList(1);
    for (int tab : {Principal::TabDGenerals, Principal::TabDescriptius, Principal::TabEscales}) {
        window->showTab(tab);
        QStringList headings;
        walkShowing(QAccessible::queryAccessibleInterface(window->tabPanel(tab)),
                    [&](QAccessibleInterface *node) {
                        const QString text = node->text(QAccessible::Name);
                        if (node->role() == QAccessible::Heading)
                            headings << text;
                        if (node->role() != QAccessible::StaticText)
                            return;
                        const auto inputs = labelled(node);
                        if (inputs.isEmpty()) {
                            // The letters down a group's side, read one by one as seen.
                            EXPECT_EQ(text.size(), 1)
                                << "a caption that labels nothing: " << text.toStdString();
                            return;
                        }
                        ASSERT_EQ(inputs.size(), 1) << text.toStdString();
                        // The input is named as the caption reads, and says it is labelled by it.
                        EXPECT_EQ(inputs[0]->text(QAccessible::Name), text);
                        bool labelledBy = false;
                        for (const auto &[other, relation] :
                             inputs[0]->relations(QAccessible::Label))
                            labelledBy = labelledBy || other->object() == node->object();
                        EXPECT_TRUE(labelledBy) << text.toStdString();
                    });
        if (tab == Principal::TabDGenerals) {
            EXPECT_EQ(headings,
                      (QStringList{u8("RECURSOS (en minuts per setmana)"), u8("GESTIÓ DEL CAS"),
                                   u8("Mòduls d'atenció"), u8("EAP"), u8("Psicopedagog"),
                                   u8("Treballador social"), u8("Ajuts"), u8("Transport"),
                                   u8("Menjador")}));
        }
    }
}

TEST_F(AccessibilityClutter, TheProfilesRowsLabelTheirFiguresAndItsColumnsHaveHeadings)
{
    saveCase(u8("Anna Puig"));
    openCaseFromList(1);
    window->showTab(Principal::TabPerfil);
    tavex::Perfil &p = window->perfil();
    for (int row = 0; row < 5; ++row) {
        QAccessibleInterface *caption = QAccessible::queryAccessibleInterface(p.row(row));
        QList<QObject *> figures;
        for (QAccessibleInterface *figure : labelled(caption))
            figures << figure->object();
        const QList<QObject *> beside = {p.Text1(row), p.Label2(row), p.Label3(row)};
        EXPECT_EQ(figures, beside) << row;
    }
    QStringList headings;
    walkShowing(QAccessible::queryAccessibleInterface(&p), [&](QAccessibleInterface *node) {
        if (node->role() == QAccessible::Heading)
            headings << node->text(QAccessible::Name);
    });
    EXPECT_EQ(headings, (QStringList{u8("Tipologia d'excepcionalitat"), u8("Índex de predicció"),
                                     u8("Pronòstic"), u8("Error de predicció")}));
}

TEST_F(AccessibilityClutter, AReviewOfTheWindowMeetsEachTabOnceAndNoShape)
{
    saveCase(u8("Anna Puig"));
    openCaseFromList(1);
    // The edges and faces of the tabs, the frames of the groups: drawn, not read.
    const auto shapes = window->findChildren<tavex::ShapeWidget *>();
    ASSERT_GT(shapes.size(), 12);
    for (tavex::ShapeWidget *shape : shapes)
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(shape)->state().invisible)
            << shape->objectName().toStdString();

    QStringList reviewed;
    walkShowing(QAccessible::queryAccessibleInterface(window.get()),
                [&](QAccessibleInterface *node) { reviewed << node->text(QAccessible::Name); });
    for (int tab = 0; tab < Principal::TabCount; ++tab) {
        const QString caption = window->tabLabel(tab)->text();
        // The front panel is named by its tab too.
        const bool front = window->tabPanel(tab) == window->frontPanel();
        EXPECT_EQ(reviewed.count(caption), front ? 2 : 1) << caption.toStdString();
        EXPECT_EQ(reviewed.filter(caption).size(), reviewed.count(caption))
            << caption.toStdString() << " within another name";
    }
}

TEST_F(AccessibilityClutter, ACellOfTheCaseListSaysItsValueAndTheTableItsColumn)
{
    saveCase(u8("Maria Puig"));
    pressCommand(*window, Principal::VeuLlista);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(window->llistats().LV1());
    QAccessibleTableInterface *table = list->tableInterface();
    ASSERT_NE(table, nullptr);
    const QStringList values = {"B01", u8("Maria Puig"), "2023", "1", "23/11/2026"};
    ASSERT_EQ(table->columnCount(), values.size());
    for (int c = 0; c < table->columnCount(); ++c) {
        QAccessibleInterface *cell = table->cellAt(0, c);
        EXPECT_EQ(cell->text(QAccessible::Name), values[c]);
        const QList<QAccessibleInterface *> headers =
            cell->tableCellInterface()->columnHeaderCells();
        ASSERT_EQ(headers.size(), 1);
        EXPECT_EQ(headers[0]->text(QAccessible::Name),
                  tavex::caselist::CaseListModel::headerText(c));
    }
}

TEST_F(AccessibilityClutter, EveryPartOfTheListAScreenReaderIsToldAboutIsKnownToItsParent)
{
    ASSERT_TRUE(AccessibleEventLog::available());
    // More cases than the list shows: it scrolls.
    for (int i = 1; i <= 60; ++i)
        database->execute("INSERT INTO \"Alumne\" (\"Referència\", \"EAP\", \"Inicials\", "
                          "\"AnyNaix\", \"Edat\") VALUES (?, 'B01', ?, 2015, 11)",
                          {i, QStringLiteral("Alumne %1").arg(i)});
    AccessibleEventLog log;
    pressCommand(*window, Principal::VeuLlista);
    QTableView *view = window->llistats().LV1();
    ASSERT_TRUE(view->hasFocus());
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_End);
    QTest::keyClick(view, Qt::Key_Home);
    QTest::keyClick(view, Qt::Key_2, Qt::ControlModifier); // ordered by name
    QTest::keyClick(view, Qt::Key_PageDown);
    QTest::keyClick(view, Qt::Key_Return); // the case opens, the list goes
    pressCommand(*window, Principal::Cancella);
    pressCommand(*window, Principal::VeuLlista);
    QCoreApplication::processEvents();

    // A screen reader asks each object it is told about where it lies in
    // its parent (Orca, to tell a live object from a dead one).
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler before = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { warnings << text; });
    int asked = 0;
    for (const AccessibleEventLog::Entry &e : log.entries) {
        QAccessibleInterface *node =
            e.object ? QAccessible::queryAccessibleInterface(e.object) : nullptr;
        if (node && e.child >= 0)
            node = node->child(e.child);
        QAccessibleInterface *parent = node ? node->parent() : nullptr;
        if (!parent)
            continue;
        const int index = parent->indexOfChild(node);
        if (e.object != view && !view->isAncestorOf(qobject_cast<QWidget *>(e.object)))
            continue;
        ++asked;
        EXPECT_GE(index, 0) << e.object->metaObject()->className() << " "
                            << e.object->objectName().toStdString() << ", event " << int(e.type);
    }
    qInstallMessageHandler(before);
    EXPECT_GT(asked, 40);
    EXPECT_EQ(warnings.join('\n').toStdString(), "");
}

TEST_F(AccessibilityClutter, ALeftPanelIsToldHiddenNotEachControlOnIt)
{
    ASSERT_TRUE(AccessibleEventLog::available());
    saveCase(u8("Anna Puig"));
    pressCommand(*window, Principal::VeuLlista);
    AccessibleEventLog log;
    QTest::keyClick(window->llistats().LV1(), Qt::Key_Return); // the case opens, the list goes
    QCoreApplication::processEvents();
    QStringList hidden;
    for (const AccessibleEventLog::Entry &e : log.of(QAccessible::ObjectHide))
        if (e.object)
            hidden << QString::fromLatin1(e.object->metaObject()->className());
    EXPECT_TRUE(hidden.contains("tavex::Llistats")) << hidden.join(' ').toStdString();
    EXPECT_FALSE(hidden.contains("QTableView")) << hidden.join(' ').toStdString();

    // A description set again to the same text is no news.
    log.clear();
    QWidget *box = window->dGenerals().Text2(0);
    box->setAccessibleDescription(u8("Recursos interns"));
    box->setAccessibleDescription(u8("Recursos interns"));
    EXPECT_EQ(log.of(QAccessible::DescriptionChanged).size(), 1u);
}

TEST_F(AccessibilityClutter, AnAnswerLinesCountIsToldOnceTheKeysPause)
{
    ASSERT_TRUE(AccessibleEventLog::available());
    pressCommand(*window, Principal::IntrodueixCasNou);
    window->showTab(Principal::TabEscales);
    QLineEdit *line = window->escales().Text1(0);
    line->setFocus();
    ASSERT_TRUE(line->hasFocus());
    AccessibleEventLog log;
    const auto told = [&] {
        QStringList descriptions;
        for (const AccessibleEventLog::Entry &e : log.of(QAccessible::DescriptionChanged))
            if (e.object == line)
                descriptions << QAccessible::queryAccessibleInterface(line)->text(
                    QAccessible::Description);
        return descriptions;
    };
    QTest::keyClicks(line, "0123");
    EXPECT_TRUE(told().isEmpty()) << "told while typing";
    // What the box says when asked is up to date all along.
    EXPECT_EQ(line->accessibleDescription(), u8("4 de 18 ítems, incompleta"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !told().isEmpty(); }, 2000));
    EXPECT_EQ(told().size(), 1);

    // Leaving the line before the pause: its count goes before the focus.
    log.clear();
    QTest::keyClick(line, '1');
    QTest::keyClick(line, Qt::Key_Tab);
    QCoreApplication::processEvents();
    ASSERT_FALSE(line->hasFocus());
    int description = -1;
    int focus = -1;
    for (int i = 0; i < int(log.entries.size()); ++i) {
        const AccessibleEventLog::Entry &e = log.entries[std::size_t(i)];
        if (e.type == QAccessible::DescriptionChanged && e.object == line)
            description = i;
        if (e.type == QAccessible::Focus && focus < 0)
            focus = i;
    }
    EXPECT_GE(description, 0);
    EXPECT_LT(description, focus);
}
