#include "app/Principal.h"

#include "app/HelpWindow.h"
#include "caselist/panels/Llistats.h"
#include "forms/panels/DGenerals.h"
#include "forms/panels/Descriptius.h"
#include "forms/panels/Escales.h"
#include "results/panels/Grafics.h"
#include "results/panels/Perfil.h"
#include "results/panels/Resultats.h"
#include "shell/ModeMarker.h"
#include "shell/PubSub.h"
#include "shell/gui/MessageBox.h"
#include "shell/gui/Panel.h"
#include "shell/gui/widgets/CommandButton.h"
#include "shell/gui/widgets/ShapeWidget.h"
#include "shell/gui/widgets/TabLabel.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

namespace tavex {
namespace {

struct CommandDesign {
    const char *caption;
    double top;
    double height;
};

// C1(i): caption and place in the column; all share left 120 and width 2292.
const CommandDesign commandDesigns[Principal::CommandCount] = {
    {"Introdueix un cas nou", 3600, 372},
    {"Cerca un cas", 3120, 372},
    {"Cancel·la", 5280, 372},
    {"Desa", 4800, 372},
    {"Esborra el cas", 6000, 372},
    {"", 2280, 228},
    {"Imprimeix resultats", 7800, 372},
    {"Edita el cas", 4080, 372},
    {"Veu la llista", 2640, 372},
    {"Exporta respostes", 6720, 372},
    {"Imprimeix respostes", 7200, 372},
};
constexpr double CommandLeft = 120;
constexpr double CommandWidth = 2292;
constexpr double CommandFont = 10.2;

struct TabDesign {
    const char *caption;
    double left;
    double top;
    double width; // of the shapes; the caption is always TabLabelWidth wide
};

const TabDesign tabDesigns[Principal::TabCount] = {
    {"Llistats", 2760, 120, 3132},
    {"Resultats", 5880, 120, 3132},
    {"Perfils i semblances", 9000, 120, 3132},
    {"Dades generals", 2640, 480, 3132},
    {"Descriptius TAVEX", 5760, 480, 3132},
    {"EscalesTAVEX", 8880, 480, 3252},
};
// The commands top to bottom, the order Tab visits them.
constexpr int commandsInPlaceOrder[] = {
    Principal::VeuLlista,
    Principal::CercaCas,
    Principal::IntrodueixCasNou,
    Principal::EditaCas,
    Principal::Desa,
    Principal::Cancella,
    Principal::EsborraCas,
    Principal::ExportaRespostes,
    Principal::ImprimeixRespostes,
    Principal::ImprimeixResultats,
};

// The keys of the commands that have one, as users read them.
struct CommandKey {
    int command;
    QKeyCombination key;
    const char *text;
};
const CommandKey commandKeys[] = {
    {Principal::Desa, Qt::CTRL | Qt::Key_S, "Ctrl+S"},
    {Principal::Cancella, QKeyCombination(Qt::Key_Escape), "Esc"},
    {Principal::CercaCas, Qt::CTRL | Qt::Key_F, "Ctrl+F"},
    {Principal::VeuLlista, Qt::CTRL | Qt::Key_L, "Ctrl+L"},
};

// The saved-case notice: in the command column, above the first command,
// where nothing else lies.
constexpr double NoticeLeft = 120;
constexpr double NoticeTop = 840;
constexpr double NoticeWidth = 2292;
constexpr double NoticeHeight = 1320;
constexpr double NoticeFont = 10.2;

constexpr double TabHeight = 372;
constexpr double TabLabelWidth = 3132;
constexpr double TabFont = 12;

} // namespace

Principal::Principal(PubSub &state, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint),
      m_state(state), m_design(this)
{
    setObjectName(QStringLiteral("Principal"));
    setWindowTitle(QStringLiteral("TAVEX Anàlisi"));
    setAccessibleName(QStringLiteral("TAVEX Anàlisi"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(7, 30, 2));
    setPalette(pal);
    setAutoFillBackground(true);

    const layout::TwipsScale scale = m_design.twipsScale();
    resize(scale.toPixelsX(DesignWidth), scale.toPixelsY(DesignHeight));

    buildControls();
    loadPanels();

    // The tab faces lie one screen pixel right of and below their edges, and
    // each caption on its face.
    for (int i = 0; i < TabCount; ++i) {
        const auto &edge = m_design.geometry(indexed("Shape1", i));
        const double left = edge.left + scale.twipsPerPixelX();
        const double top = edge.top + scale.twipsPerPixelY();
        m_design.move(indexed("Shape2", i), left, top);
        m_design.move(indexed("Label1", i), left, top);
    }
    // The panels' reference area starts where the working area starts.
    const auto &area = m_design.geometry(QStringLiteral("Shape3"));
    m_design.move(QStringLiteral("Shape4"), area.left, area.top);

    // Nothing shows until the first layout pass.
    for (const BoundControl &control : m_design.controls())
        control.widget->hide();
    disableAllTabs();

    m_disposicioFeta = false;
}

Principal::~Principal() = default;

void Principal::buildControls()
{
    // Stacking follows creation: the working area at the bottom, then the
    // tab edges, faces and captions, then the commands; panels come last.
    m_workArea = new ShapeWidget(ShapeWidget::Rectangle, this);
    m_workArea->setFillColour(tabColour());
    m_workArea->setBorderVisible(false);
    m_workArea->setAccessibleName(QStringLiteral("Àrea de treball"));
    m_design.bind(m_workArea, QStringLiteral("Shape3"), 2640, 840, 9492, 7332);

    m_panelArea = new ShapeWidget(ShapeWidget::Rectangle, this);
    m_panelArea->setFillColour(tabColour());
    m_panelArea->setBorderColour(Qt::black);
    m_panelArea->setAccessibleName(QStringLiteral("Marc de l'àrea de treball"));
    m_design.bind(m_panelArea, QStringLiteral("Shape4"), 0, 0, 9492, 7332);

    for (int i = 0; i < TabCount; ++i) {
        const TabDesign &d = tabDesigns[i];
        const QString caption = QString::fromUtf8(d.caption);
        auto *edge = new ShapeWidget(ShapeWidget::RoundedRectangle, this);
        edge->setFillColour(tabColour());
        edge->setBorderColour(QColor(192, 255, 192));
        edge->setAccessibleName(QStringLiteral("Vora de la pestanya %1").arg(caption));
        m_design.bind(edge, indexed("Shape1", i), d.left, d.top, d.width, TabHeight);
        m_tabEdges[i] = edge;
    }
    for (int i = 0; i < TabCount; ++i) {
        const TabDesign &d = tabDesigns[i];
        const QString caption = QString::fromUtf8(d.caption);
        auto *face = new ShapeWidget(ShapeWidget::RoundedRectangle, this);
        face->setFillColour(tabColour());
        face->setBorderColour(Qt::black);
        face->setAccessibleName(QStringLiteral("Pestanya %1").arg(caption));
        m_design.bind(face, indexed("Shape2", i), d.left, d.top, d.width, TabHeight);
        m_tabFaces[i] = face;
    }
    for (int i = 0; i < TabCount; ++i) {
        const TabDesign &d = tabDesigns[i];
        auto *label = new TabLabel(QString::fromUtf8(d.caption), this);
        m_design.bind(label, indexed("Label1", i), d.left, d.top, TabLabelWidth, TabHeight,
                      TabFont);
        connect(label, &TabLabel::clicked, this, [this, i] { showTab(i); });
        connect(label, &TabLabel::hovered, this, [this, i] { onTabHovered(i); });
        m_tabLabels[i] = label;
    }
    for (int i = 0; i < CommandCount; ++i) {
        const CommandDesign &d = commandDesigns[i];
        auto *button = new CommandButton(QString::fromUtf8(d.caption), this);
        if (i == Reservat)
            button->setAccessibleName(QStringLiteral("Botó reservat"));
        m_design.bind(button, indexed("C1", i), CommandLeft, d.top, CommandWidth, d.height,
                      CommandFont);
        connect(button, &QPushButton::clicked, this, [this, i] { runCommand(i); });
        m_commands[i] = button;
    }
    for (std::size_t k = 1; k < std::size(commandsInPlaceOrder); ++k)
        setTabOrder(m_commands[commandsInPlaceOrder[k - 1]], m_commands[commandsInPlaceOrder[k]]);
    m_commands[Reservat]->setFocusPolicy(Qt::NoFocus);

    m_notice = new QLabel(this);
    m_notice->setWordWrap(true);
    m_notice->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    QFont noticeFont(QStringLiteral("Arial"));
    noticeFont.setBold(true);
    m_notice->setFont(noticeFont);
    QPalette noticePalette = m_notice->palette();
    noticePalette.setColor(QPalette::WindowText, QColor(192, 255, 192));
    m_notice->setPalette(noticePalette);
    m_design.bind(m_notice, QStringLiteral("Avis"), NoticeLeft, NoticeTop, NoticeWidth,
                  NoticeHeight, NoticeFont);
    m_noticeTimer = new QTimer(this);
    m_noticeTimer->setSingleShot(true);
    connect(m_noticeTimer, &QTimer::timeout, m_notice, &QLabel::clear);

    buildShortcuts();
}

void Principal::buildShortcuts()
{
    auto add = [this](const QList<QKeySequence> &keys, const std::function<void()> &action) {
        auto *shortcut = new QShortcut(this);
        shortcut->setKeys(keys);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
        // Two of its own keys matching one press is still this shortcut.
        connect(shortcut, &QShortcut::activatedAmbiguously, this, action);
    };
    add({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
        [this] { stepTab(+1); });
    // Ctrl+Shift+Tab comes as Tab with Shift held from X11, as Backtab
    // from elsewhere.
    add({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
         QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
        [this] { stepTab(-1); });
    for (const CommandKey &k : commandKeys) {
        const int command = k.command;
        add(
            {QKeySequence(k.key)}, command == Cancella
                                       ? std::function<void()>([this] { escape(); })
                                       : [this, command] { pressIfOffered(command); });
        m_commands[command]->setShortcutText(QString::fromLatin1(k.text));
    }
    add({QKeySequence(Qt::Key_F1)}, [this] { showHelp(); });
}

void Principal::pressIfOffered(int index)
{
    CommandButton *button = m_commands.at(index);
    if (button->isVisible() && button->isEnabled())
        button->click();
}

void Principal::escape()
{
    // The centile graph lies over the results: Esc closes it as "Tancar" does.
    if (frontPanel() == m_grafics) {
        m_grafics->C1()->click();
        return;
    }
    if (m_commands[Cancella]->isVisible()) {
        pressIfOffered(Cancella);
        return;
    }
    QPushButton *cancelSearch = m_dGenerals->Command2();
    if (modeMarker() == mode::cercar() && frontPanel() == m_dGenerals && cancelSearch->isVisible())
        cancelSearch->click();
}

void Principal::loadPanels()
{
    // Load order; every panel starts hidden.
    m_dGenerals = new DGenerals(*this, m_state);
    m_descriptius = new Descriptius(*this, m_state);
    m_escales = new Escales(*this, m_state);
    m_grafics = new Grafics(*this, m_state);
    m_llistats = new Llistats(*this, m_state);
    m_perfil = new Perfil(*this, m_state);
    m_resultats = new Resultats(*this, m_state);
    m_panels = {m_dGenerals, m_descriptius, m_escales,  m_grafics,
                m_llistats,  m_perfil,      m_resultats};
    connectPanels();
}

void Principal::connectPanels()
{
    // What the panels report; the mode is decided here.
    connect(m_llistats, &Llistats::caseChosen, this, &Principal::editaCas);
    connect(m_dGenerals, &DGenerals::matchesFound, this,
            [this] { setCommandVisible(EditaCas, true); });
    connect(m_dGenerals, &DGenerals::noMatchFound, this,
            [this] { setCommandVisible(EditaCas, false); });
    connect(m_dGenerals, &DGenerals::searchCancelled, this, &Principal::cancella);

    // A scale chosen on the results sheet: its centile graph over the
    // working area.
    connect(m_resultats, &Resultats::graphRequested, this, [this](int escala) {
        m_grafics->setEscala(escala);
        m_grafics->bringToFront();
    });
    // "Tancar" on the graph: the keys go back to the panel it covered.
    connect(m_grafics, &Grafics::closed, this, [this] {
        if (Panel *front = frontPanel())
            front->setFocus(Qt::OtherFocusReason);
    });
}

Panel *Principal::panel(const QString &formName) const
{
    for (Panel *p : m_panels)
        if (p->formName() == formName)
            return p;
    return nullptr;
}

Panel *Principal::tabPanel(int tab) const
{
    switch (tab) {
    case TabLlistats: return m_llistats;
    case TabResultats: return m_resultats;
    case TabPerfil: return m_perfil;
    case TabDGenerals: return m_dGenerals;
    case TabDescriptius: return m_descriptius;
    case TabEscales: return m_escales;
    }
    return nullptr;
}

Panel *Principal::frontPanel() const
{
    // Children are kept in stacking order, the topmost last.
    const QObjectList &kids = children();
    for (auto it = kids.crbegin(); it != kids.crend(); ++it) {
        auto *p = qobject_cast<Panel *>(*it);
        if (p && !p->isHidden())
            return p;
    }
    return nullptr;
}

QString Principal::modeMarker() const
{
    return m_dGenerals->tag();
}

void Principal::setModeMarker(const QString &marker)
{
    m_dGenerals->setTag(marker);
}

// ---- tabs and commands --------------------------------------------------

void Principal::setCaseSource(const OpenCaseSource &source)
{
    m_resultats->setCaseSource(source);
    m_grafics->setCaseSource(source);
    m_perfil->setCaseSource(source);
}

void Principal::showTab(int tab)
{
    if (tab < 0 || tab >= TabCount)
        return;
    clearTabFaces();
    m_tabFaces[tab]->setFillColour(chosenTabColour());
    m_currentTab = tab;
    m_tabLabels[tab]->setChosen(true);
    // Other visible panels stay where they are, behind this one.
    tabPanel(tab)->bringToFront();
}

void Principal::stepTab(int direction)
{
    const int step = direction < 0 ? -1 : 1;
    const int from = m_currentTab >= 0 ? m_currentTab : (step > 0 ? -1 : TabCount);
    for (int k = 1; k <= TabCount; ++k) {
        const int tab = ((from + step * k) % TabCount + TabCount) % TabCount;
        if (tab == m_currentTab)
            return; // no other tab is enabled
        if (isTabEnabled(tab)) {
            m_tabLabels[tab]->press();
            return;
        }
    }
}

void Principal::onTabHovered(int tab)
{
    TabLabel *label = m_tabLabels[tab];
    if (!label->isEnabled() || label->textColour() == hoverTextColour())
        return;
    for (TabLabel *other : m_tabLabels)
        other->setTextColour(Qt::black);
    label->setTextColour(hoverTextColour());
}

void Principal::setTabEnabled(int tab, bool enabled)
{
    m_tabLabels.at(tab)->setEnabled(enabled);
}

bool Principal::isTabEnabled(int tab) const
{
    return m_tabLabels.at(tab)->isEnabled();
}

void Principal::disableAllTabs()
{
    for (TabLabel *label : m_tabLabels)
        label->setEnabled(false);
}

void Principal::setCommandVisible(int index, bool visible)
{
    m_commands.at(index)->setVisible(visible);
}

void Principal::hideAllCommands()
{
    for (CommandButton *button : m_commands)
        button->hide();
}

void Principal::clearTabFaces()
{
    for (ShapeWidget *face : m_tabFaces)
        face->setFillColour(tabColour());
    for (TabLabel *label : m_tabLabels)
        label->setChosen(false);
    m_currentTab = -1;
}

void Principal::hideVisiblePanels()
{
    for (Panel *p : m_panels)
        if (!p->isHidden())
            p->hide();
}

void Principal::forgetPanelFocus()
{
    for (Panel *p : m_panels)
        p->forgetFocus();
}

void Principal::run(const std::function<void()> &procedure)
{
    if (procedure)
        procedure();
}

void Principal::runCommand(int index)
{
    switch (index) {
    case IntrodueixCasNou: introdueixCasNou(); break;
    case CercaCas: cercaCas(); break;
    case Cancella:
        if (confirmDiscard())
            cancella();
        break;
    case Desa: desa(); break;
    case EsborraCas: esborraCas(); break;
    case ImprimeixResultats: run(m_procedures.ImprimeixResultats); break;
    case EditaCas: editaCas(); break;
    case VeuLlista: veuLlista(); break;
    case ExportaRespostes: run(m_procedures.ExportaRespostes); break;
    case ImprimeixRespostes: run(m_procedures.ImprimeixRespostes); break;
    default: break; // C1(5) has no command
    }
}

void Principal::introdueixCasNou()
{
    for (int tab : {TabLlistats, TabResultats, TabPerfil})
        setTabEnabled(tab, false);
    for (int tab : {TabDGenerals, TabDescriptius, TabEscales})
        setTabEnabled(tab, true);
    hideAllCommands();
    setCommandVisible(Cancella, true);
    setCommandVisible(Desa, true);
    setModeMarker(mode::casNou());
    forgetPanelFocus();
    showTab(TabDGenerals);
}

void Principal::cercaCas()
{
    disableAllTabs();
    setTabEnabled(TabDGenerals, true);
    hideAllCommands();
    setModeMarker(mode::cercar());
    showTab(TabDGenerals);
}

void Principal::cancella()
{
    run(m_procedures.NetejaCas);
    clearTabFaces();
    disableAllTabs();
    hideAllCommands();
    for (int c : {IntrodueixCasNou, CercaCas, VeuLlista})
        setCommandVisible(c, true);
    hideVisiblePanels();
    // After the panels are hidden: hiding moves the focus among them.
    forgetPanelFocus();
}

void Principal::desa()
{
    // A refused or failed save leaves the entries on screen, in their mode.
    const QString marker = modeMarker();
    bool saved = false;
    if (marker == mode::casNou() && m_procedures.DesaCasNou)
        saved = m_procedures.DesaCasNou();
    else if (marker == mode::editar() && m_procedures.DesaCasEditat)
        saved = m_procedures.DesaCasEditat();
    if (saved)
        cancella();
}

void Principal::esborraCas()
{
    // A refused or failed delete leaves the case on screen, in edit mode.
    if (m_procedures.EsborraCas && m_procedures.EsborraCas())
        cancella();
}

void Principal::editaCas()
{
    // A case that cannot be read leaves the window as it was.
    if (m_procedures.CarregaCas && !m_procedures.CarregaCas())
        return;
    for (int tab : {TabLlistats})
        setTabEnabled(tab, false);
    for (int tab : {TabResultats, TabPerfil, TabDGenerals, TabDescriptius, TabEscales})
        setTabEnabled(tab, true);
    hideAllCommands();
    for (int c :
         {Cancella, Desa, EsborraCas, ImprimeixResultats, ExportaRespostes, ImprimeixRespostes})
        setCommandVisible(c, true);
    setModeMarker(mode::editar());
    forgetPanelFocus();
    showTab(TabDGenerals);
}

void Principal::veuLlista()
{
    for (int tab = TabResultats; tab < TabCount; ++tab)
        setTabEnabled(tab, false);
    setTabEnabled(TabLlistats, true);
    showTab(TabLlistats);
}

// ---- layout pass --------------------------------------------------------

void Principal::runLayoutPass(double clientWidthTwips, double clientHeightTwips)
{
    const bool first = !m_disposicioFeta;
    m_ratios =
        layout::windowRatios(layout::roundTwips(DesignWidth), layout::roundTwips(DesignHeight),
                             clientWidthTwips, clientHeightTwips);
    const layout::WindowRatios &ratios = m_ratios;

    m_design.scaleAsMainWindow(ratios);
    if (first) {
        for (const BoundControl &control : m_design.controls())
            if (control.widget != m_commands[Reservat])
                control.widget->show();
    }

    // Panels are children of this window, so the working area's scaled
    // place is their place.
    const layout::ControlGeometry &area = m_design.geometry(QStringLiteral("Shape4"));
    for (Panel *p : m_panels)
        p->placeOver(area.left, area.top, area.width, area.height);

    if (first) {
        hideAllCommands();
        for (int c : {IntrodueixCasNou, CercaCas, VeuLlista})
            setCommandVisible(c, true);
    }
    m_disposicioFeta = true;
    m_laidOutSize = size();

    // A drawn panel in front is drawn again at its new size.
    Panel *front = frontPanel();
    if (!first && (front == m_resultats || front == m_perfil || front == m_grafics))
        front->bringToFront();
}

void Principal::runLayoutPassNow()
{
    const layout::TwipsScale scale = m_design.twipsScale();
    const QSize client = size();
    runLayoutPass(scale.toTwipsX(client.width()), scale.toTwipsY(client.height()));
}

void Principal::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The resize Qt delivers just before showing carries the old size; the
    // first one of the shown window carries the real one. From then on every
    // change of size lays the window out again.
    if (isVisible() && (!m_disposicioFeta || event->size() != m_laidOutSize))
        runLayoutPassNow();
}

void Principal::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_disposicioFeta || m_fallbackArmed)
        return;
    // A window manager that does not maximise the window (or none at all)
    // sends no resize: then the pass runs on its own a moment later, with
    // the size a maximised window would have had.
    m_fallbackArmed = true;
    QTimer::singleShot(LayoutFallbackMs, this, [this] {
        if (m_disposicioFeta)
            return;
        if (isMaximized() && screen())
            setGeometry(screen()->availableGeometry()); // its resize lays the window out
        if (!m_disposicioFeta)
            runLayoutPassNow();
    });
}

bool Principal::focusNextPrevChild(bool next)
{
    QWidget *start = QApplication::focusWidget();
    if (!start || !isAncestorOf(start))
        return QWidget::focusNextPrevChild(next);
    Panel *front = frontPanel();
    auto panelOf = [this](QWidget *w) -> Panel * {
        for (QWidget *p = w; p && p != this; p = p->parentWidget())
            if (auto *panel = qobject_cast<Panel *>(p))
                return panel;
        return nullptr;
    };
    QWidget *w = start;
    while (true) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start)
            return true; // nothing else takes the focus: it stays
        if (w == this || !isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisible()
            || !w->isEnabled())
            continue;
        Panel *owner = panelOf(w);
        if (owner && owner != front)
            continue; // covered by the panel in front
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
}

void Principal::showNotice(const QString &text)
{
    m_notice->setText(text);
    m_noticeTimer->start(NoticeMs);
    QAccessibleEvent changed(m_notice, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

void Principal::showHelp()
{
    if (!m_help)
        m_help = new HelpWindow(m_state.paths, this);
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
    m_help->setFocus(Qt::ShortcutFocusReason);
}

bool Principal::hasUnsavedEntries() const
{
    // Only a new or opened case on the panels can hold unsaved entries.
    const bool entering = !m_commands[Desa]->isHidden();
    return entering && m_procedures.DadesSenseDesar && m_procedures.DadesSenseDesar();
}

bool Principal::confirmDiscard()
{
    if (!hasUnsavedEntries())
        return true;
    return MessageBox::question(this, QStringLiteral("Cancel·la"),
                                QStringLiteral("Hi ha dades del cas sense desar. "
                                               "Voleu descartar-les?"),
                                MessageBox::No)
           == MessageBox::Yes;
}

bool Principal::confirmClose()
{
    if (!hasUnsavedEntries())
        return true;
    return MessageBox::question(this, QStringLiteral("TAVEX Anàlisi"),
                                QStringLiteral("Hi ha dades del cas sense desar. "
                                               "Voleu sortir igualment?"),
                                MessageBox::No)
           == MessageBox::Yes;
}

void Principal::closeEvent(QCloseEvent *event)
{
    if (!confirmClose()) {
        event->ignore(); // the window and its entries stay
        return;
    }
    if (m_unload)
        m_unload();
    event->accept();
}

} // namespace tavex
