// What assistive technology and a Catalan user meet: a name on every input,
// the tabs as page tabs, the toolkit's own texts in Catalan, the manual.
#include "app/HelpWindow.h"
#include "app/Translation.h"
#include "app/Version.h"
#include "base/gui/widgets/TabLabel.h"
#include "forms/panels/DGenerals.h"
#include "forms/panels/Descriptius.h"
#include "forms/panels/Escales.h"
#include "results/panels/Grafics.h"
#include "results/panels/Perfil.h"
#include "results/panels/Resultats.h"
#include "support/CaseWindowFixture.h"

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextBrowser>
#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

using tavex::Principal;

namespace {

// Turns a UTF-8 literal into a QString, so that the accented captions below compare exactly with
// the texts the widgets report.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// Readable in a failure message.
std::vector<std::string> sorted(QStringList names)
{
    // Sorting makes the comparisons ignore the order of widgets in the tree but keep their count:
    // a name that appears twice must be expected twice. std::string is used so that gtest prints
    // each name in a failure.
    names.sort();
    std::vector<std::string> texts;
    for (const QString &name : names)
        texts.push_back(name.toStdString());
    return texts;
}

// The roles counted as a control a user can act on. Text, labels and panes are walked through but
// never collected.
bool isInput(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::Button:
    case QAccessible::ButtonMenu:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::PageTab: return true;
    default: return false;
    }
}

// The names of every visible input under `root`, as assistive technology
// reads them, sorted; an input without a name fails the test.
std::vector<std::string> inputNames(QWidget *root)
{
    // The names are collected in the order the tree is walked and sorted only at the end. A
    // missing name adds an empty entry as well as failing its own expectation, so the list
    // comparison fails too.
    QStringList names;
    std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
        // An invisible node is dropped with its whole subtree. A panel lying behind the front one
        // is only offscreen, so each caller brings its panel to the front first.
        if (!node || node->state().invisible)
            return;
        if (isInput(node->role())) {
            const QString name = node->text(QAccessible::Name);
            QObject *object = node->object();
            EXPECT_FALSE(name.trimmed().isEmpty())
                << "an input without a name: " << (object ? object->objectName().toStdString() : "")
                << " of role " << int(node->role());
            names << name;
            // Because the walk stops at an input, a table counts once, by its own name. The case
            // list, for example, gives "Llista de casos" and none of its cells.
            return; // a list's items and cells are its content, not inputs
        }
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(root));
    return sorted(names);
}

// Adds to the window fixture a one-step way to create and store a named case through the window's
// own commands.
class Accessibility : public CaseWindowFixture {
protected:
    // Only the name is set before saving, so every other field keeps the value a new case starts
    // with, including the team "B01".
    void saveCase(const QString &name)
    {
        pressCommand(*window, Principal::IntrodueixCasNou);
        window->dGenerals().T1()->setText(name);
        pressCommand(*window, Principal::Desa);
    }
};

// "Fisioterapeuta" is listed twice on purpose. Two controls carry that caption, and the sorted
// comparison counts duplicates.
const QStringList generalEntryNames = {
    u8("Nom de l'alumne/a"),
    u8("Any de naixement"),
    u8("EAP"),
    u8("Tipus d'escolarització"),
    u8("Tipologia del cas"),
    u8("Mestre de suport"),
    u8("Mestre d'educació especial"),
    u8("Educador"),
    u8("Auxiliar d'EE / monitor"),
    u8("Mestre d'audició i lleng. / Logopeda"),
    u8("Mestre de pedagogia terapèutica"),
    u8("Professor de psicologia i pedagogia"),
    u8("Fisioterapeuta"),
    u8("ATS"),
    u8("CREDA / Logopeda"),
    u8("Fisioterapeuta"),
    u8("Mestre itin. prog. Deficient Visual"),
    u8("Mestre del prog. de Compensatòria"),
    u8("Altres"),
    u8("Psicopedagog 1"),
    u8("Psicopedagog 2"),
    u8("Psicopedagog 3"),
    u8("Psicopedagog 4"),
    u8("Treballador social 1"),
    u8("Treballador social 2"),
    u8("Treballador social 3"),
    u8("Treballador social 4"),
    u8("Transport sí"),
    u8("Transport no"),
    u8("Menjador sí"),
    u8("Menjador no"),
};

// In search mode the general panel shows one criterion check per searchable field, the five fields
// themselves, and the two command buttons.
const QStringList searchNames = {
    u8("Criteri: Nom de l'alumne/a"),
    u8("Criteri: Any de naixement"),
    u8("Criteri: EAP"),
    u8("Criteri: Tipus d'escolarització"),
    u8("Criteri: Tipologia del cas"),
    u8("Nom de l'alumne/a"),
    u8("Any de naixement"),
    u8("EAP"),
    u8("Tipus d'escolarització"),
    u8("Tipologia del cas"),
    u8("Procedir"),
    u8("Cancel·lar"),
};

const QStringList descriptiveNames = {
    u8("Gènere"),
    u8("Idioma que millor comprèn"),
    u8("Forma principal d'expressió"),
    u8("Estat civil"),
    u8("Estat legal"),
    u8("Diagnòstic principal"),
    u8("Diagnòstic secundari 1"),
    u8("Diagnòstic secundari 2"),
    u8("Diagnòstic secundari 3"),
    u8("Nivell de retardament mental"),
    u8("Visió"),
    u8("Audició"),
    u8("Freqüència d'atacs epilèptics"),
    u8("Salut"),
    u8("Atenció mèdica"),
    u8("Medicació actual"),
    u8("Mobilitat braç / mà"),
    u8("Mobilitat"),
    u8("Ajuts per a moure's"),
};

// The five answer lines, each followed by its "Posició" box, which is why that caption appears
// five times.
const QStringList answerNames = {
    u8("Habilitats motores"),
    u8("Habilitats socials i comunicatives"),
    u8("Habilitats per a la vida personal"),
    u8("Habilitats per a la vida a la comunitat"),
    u8("Problemes de conducta"),
    u8("Posició"),
    u8("Posició"),
    u8("Posició"),
    u8("Posició"),
    u8("Posició"),
};

// Each profile row is named by its deficit caption followed by the caption of its prediction
// index.
const QStringList profileNames = {
    u8("Dèficit INTEL·LECTUAL Índex de predicció"),
    u8("Dèficit VISUAL Índex de predicció"),
    u8("Dèficit AUDICIÓ/LLENG. Índex de predicció"),
    u8("Dèficit MOTRIU Índex de predicció"),
    u8("ALTRES Índex de predicció"),
};

} // namespace

TEST_F(Accessibility, EveryInputOfEveryPanelHasTheNameOfItsCaption)
{
    saveCase("Anna");
    // The panels are checked with a saved case open, so they are in edit mode with the values of
    // that case loaded.
    openCaseFromList(1);

    EXPECT_EQ(inputNames(&window->dGenerals()), sorted(generalEntryNames));
    // A list is named by its caption; the chosen item is its value.
    QAccessibleInterface *team = QAccessible::queryAccessibleInterface(
        window->dGenerals().Combo1(tavex::DGenerals::TeamList));
    EXPECT_EQ(team->role(), QAccessible::ComboBox);
    EXPECT_EQ(team->text(QAccessible::Name), "EAP");
    EXPECT_EQ(team->text(QAccessible::Value), "B01");
    window->showTab(Principal::TabDescriptius);
    EXPECT_EQ(inputNames(&window->descriptius()), sorted(descriptiveNames));
    window->showTab(Principal::TabEscales);
    // Each panel is shown before it is walked, because the walk skips whatever is not visible.
    EXPECT_EQ(inputNames(&window->escales()), sorted(answerNames));
    window->showTab(Principal::TabPerfil);
    EXPECT_EQ(inputNames(&window->perfil()), sorted(profileNames));
    window->showTab(Principal::TabResultats);
    // The sheet is a list of its lines, named by its tab.
    EXPECT_EQ(inputNames(&window->resultats()), sorted({"Resultats"}));
    // Asking for the centile graph brings its panel to the front. Its only control is the button
    // that closes it.
    emit window->resultats().graphRequested(2);
    EXPECT_EQ(inputNames(&window->grafics()), sorted({"Tancar"}));

    // The commands and tabs of the window, in edit mode.
    const QStringList windowNames = {
        u8("Cancel·la"),
        u8("Desa"),
        u8("Esborra el cas"),
        u8("Imprimeix resultats"),
        u8("Exporta respostes"),
        u8("Imprimeix respostes"),
        u8("Llistats"),
        u8("Resultats"),
        u8("Perfils i semblances"),
        u8("Dades generals"),
        u8("Descriptius TAVEX"),
        u8("EscalesTAVEX"),
    };
    // The whole window also holds every panel's inputs. So each command and tab name is only
    // checked to be present, not checked against an exact list.
    const std::vector<std::string> all = inputNames(window.get());
    for (const QString &name : windowNames)
        EXPECT_NE(std::find(all.begin(), all.end(), name.toStdString()), all.end())
            << name.toStdString();

    // Cancelling leaves edit mode first. That lets the list command show the list panel, and then
    // the search command set the general panel up for a search.
    pressCommand(*window, Principal::Cancella);
    pressCommand(*window, Principal::VeuLlista);
    EXPECT_EQ(inputNames(&window->llistats()),
              sorted({u8("Exporta la llista…"), u8("Importa casos…"), u8("Llista de casos")}));
    pressCommand(*window, Principal::CercaCas);
    EXPECT_EQ(inputNames(&window->dGenerals()), sorted(searchNames));
}

TEST_F(Accessibility, TabsArePageTabsSelectedWhileChosen)
{
    saveCase("Anna");
    openCaseFromList(1);
    tavex::TabLabel *resultats = window->tabLabel(Principal::TabResultats);
    QAccessibleInterface *tab = QAccessible::queryAccessibleInterface(resultats);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->role(), QAccessible::PageTab);
    EXPECT_EQ(tab->text(QAccessible::Name), "Resultats");
    // Before the press, the tab reports that it can be selected but is not yet selected.
    EXPECT_TRUE(tab->state().selectable);
    EXPECT_FALSE(tab->state().selected);

    // Pressed through assistive technology, as a click.
    ASSERT_NE(tab->actionInterface(), nullptr);
    tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(window->currentTab(), Principal::TabResultats);
    EXPECT_EQ(window->frontPanel(), &window->resultats());
    EXPECT_TRUE(tab->state().selected);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(window->tabLabel(Principal::TabDGenerals))
                     ->state()
                     .selected);

    // A disabled tab cannot be pressed.
    QAccessibleInterface *llistats =
        QAccessible::queryAccessibleInterface(window->tabLabel(Principal::TabLlistats));
    // The current tab is checked again after the press. Staying on Resultats shows the press on
    // the disabled tab had no effect.
    llistats->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(window->currentTab(), Principal::TabResultats);
}

TEST_F(Accessibility, ATextBoxContextMenuReadsInCatalan)
{
    // The test stops here when the translation cannot be installed. Otherwise the English texts
    // would only give misleading failures.
    ASSERT_TRUE(tavex::installCatalanTranslation(*qApp))
        << "Qt's Catalan translation (qt6-translations-l10n) is not installed";
    pressCommand(*window, Principal::IntrodueixCasNou);
    std::unique_ptr<QMenu> menu(window->dGenerals().T1()->createStandardContextMenu());
    QStringList texts;
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            texts << action->text().section(QLatin1Char('\t'), 0, 0); // less the shortcut
    EXPECT_TRUE(texts.contains(u8("&Desfés"))) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains(u8("&Copia"))) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains(u8("Selecciona-ho tot"))) << texts.join(" | ").toStdString();
    // Checking that the English texts are absent shows the translation is actually applied to the
    // menu, not merely loaded.
    EXPECT_FALSE(texts.contains("&Undo"));
    EXPECT_FALSE(texts.contains("&Paste"));
}

TEST_F(Accessibility, F1ShowsTheManualWithTheVersion)
{
    // The data folder is set before F1, because the manual is expected to show that folder in its
    // text.
    state.paths.dataFolder = QStringLiteral("/dades/TAVEXAnàlisi");
    QTest::keyClick(window.get(), Qt::Key_F1);
    tavex::HelpWindow *help = window->helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle(), "Ajuda de TAVEX Anàlisi");
    const QString text = help->text()->toPlainText();
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("TAVEX Anàlisi, versió %1").arg(QLatin1String(tavex::ProgramVersion))))
        << text.left(80).toStdString();
    // The version shown in the manual must be the one the build declares for the project.
    EXPECT_EQ(QLatin1String(tavex::ProgramVersion), QLatin1String(TAVEX_PROJECT_VERSION));
    // What each tab and command does, what the figures mean, where the
    // files are, how a backup comes back, and the commands for a terminal.
    for (const char *part :
         {"Llistats", "Perfils i semblances", "EscalesTAVEX", "Desa", "Imprimeix resultats",
          "Puntuació directa", "Centil", "Z", "Índex de predicció", "Pronòstic",
          "Còpies de seguretat", "Com es recupera una còpia de seguretat", "/dades/TAVEXAnàlisi",
          "tavex --check", "tavex-clau --copies"})
        EXPECT_TRUE(text.contains(u8(part))) << part;

    // It comes to the front with the keys; Esc closes it and only it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(help));
    // The text browser holding the focus is what lets the following Esc reach the help window and
    // close only it.
    EXPECT_EQ(QApplication::focusWidget(), help->text());
    QTest::keyClick(help->text(), Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(Accessibility, TextBoxesOfThePanelsReadAValueWholeAtTheCaret)
{
    // Where typing leaves the caret: at the end of the value. A word move of a
    // screen reader asks for the word there; it must come back, and whole.
    pressCommand(*window, Principal::IntrodueixCasNou);
    QLineEdit *name = window->dGenerals().T1();
    QLineEdit *position = window->escales().Text4(0);
    name->setText(u8("Pere"));
    position->setText(u8("19"));
    for (QLineEdit *box : {name, position}) {
        // The caret is put at the end, where typing would have left it.
        box->setCursorPosition(int(box->text().size()));
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(node, nullptr);
        QAccessibleTextInterface *text = node->textInterface();
        ASSERT_NE(text, nullptr);
        const int length = int(box->text().size());
        // These sentinels cannot come back from a real query. A call that leaves them unset
        // therefore fails the comparison below.
        int start = -9;
        int end = -9;
        // Querying the attributes at the last character must report one run covering the whole
        // text. For "19", that is start 0 and end 2.
        text->attributes(length - 1, &start, &end);
        EXPECT_EQ(std::pair(start, end), std::pair(0, length)) << box->text().toStdString();
        // The result and the promise live in shared pointers. If the wait below times out, the
        // detached thread may outlive this loop, and it still writes into memory that exists.
        auto wordAtCaret = std::make_shared<QString>();
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> answered = done->get_future();
        // The word is asked for from another thread, and the future bounds the wait. A request
        // that never returns then fails after ten seconds instead of hanging the run.
        std::thread([text, wordAtCaret, done] {
            int from = 0;
            int to = 0;
            *wordAtCaret = text->textAtOffset(-2, QAccessible::WordBoundary, &from, &to);
            done->set_value();
        }).detach();
        ASSERT_EQ(answered.wait_for(std::chrono::seconds(10)), std::future_status::ready)
            << "the word at the caret of " << box->text().toStdString() << " never came";
        // For "Pere" or "19", the word at the end must be the whole value, not an empty word or
        // only part of it.
        EXPECT_EQ(*wordAtCaret, box->text());
    }
}
