#include "app/Principal.h"

#include "app/DiscardQuestions.h"
#include "app/FocusChain.h"
#include "app/HelpWindow.h"
#include "app/WindowKeys.h"
#include "base/datafolder/Session.h"
#include "base/gui/Panel.h"
#include "base/gui/widgets/CommandButton.h"
#include "base/gui/widgets/ShapeWidget.h"
#include "base/gui/widgets/TabLabel.h"
#include "caselist/panels/Llistats.h"
#include "forms/panels/DGenerals.h"
#include "forms/panels/Descriptius.h"
#include "forms/panels/Escales.h"
#include "results/panels/Grafics.h"
#include "results/panels/Perfil.h"
#include "results/panels/Resultats.h"

#include <QCloseEvent>

namespace tavex {

Principal::Principal(Session &state, QWidget *parent)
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

    // Stacking follows creation: the working area at the bottom, then the
    // tabs, then the commands; panels come last.
    buildWorkArea();
    m_tabs = new TabRows(*this, m_design);
    connect(m_tabs, &TabRows::clicked, this, &Principal::showTab);
    m_commands = new CommandColumn(*this, m_design);
    connect(m_commands, &CommandColumn::pressed, this, &Principal::runCommand);
    installWindowKeys(*this, *m_commands,
                      {.stepTab = [this](int direction) { stepTab(direction); },
                       .escape = [this] { escape(); },
                       .help = [this] { showHelp(); }});
    loadPanels();

    m_tabs->placeFacesOnEdges();
    // The panels' reference area starts where the working area starts.
    const auto &area = m_design.geometry(QStringLiteral("Shape3"));
    m_design.move(QStringLiteral("Shape4"), area.left, area.top);

    // Nothing shows until the first layout pass.
    for (const BoundControl &control : m_design.controls())
        control.widget->hide();
    m_tabs->enableOnly(0);

    m_disposicioFeta = false;
}

Principal::~Principal() = default;

void Principal::buildWorkArea()
{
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
    m_drawnPanels = {m_resultats, m_perfil, m_grafics};
    // A screen reader names a panel as its tab does; the object names stay
    // the forms' own.
    for (int tab = 0; tab < TabCount; ++tab)
        tabPanel(tab)->setAccessibleName(m_tabs->label(tab)->text());
    connectPanels();
}

void Principal::connectPanels()
{
    // What the panels report; the mode is decided here.
    connect(m_llistats, &Llistats::caseChosen, this, &Principal::openCase);
    connect(m_dGenerals, &DGenerals::matchShown, this,
            [this](qint64 reference) { m_searchMatch = reference; });
    connect(m_dGenerals, &DGenerals::matchesFound, this, [this] { enterMode(Mode::SearchFound); });
    connect(m_dGenerals, &DGenerals::noMatchFound, this, [this] { enterMode(Mode::Search); });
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

void Principal::setCaseSource(const OpenCaseSource &source)
{
    m_resultats->setCaseSource(source);
    m_grafics->setCaseSource(source);
    m_perfil->setCaseSource(source);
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
    return Panel::frontOf(*this);
}

QString Principal::modeMarker() const
{
    return m_dGenerals->tag();
}

void Principal::showTab(int tab)
{
    if (tab < 0 || tab >= TabCount)
        return;
    m_tabs->markChosen(tab);
    // Other visible panels stay where they are, behind this one.
    tabPanel(tab)->bringToFront();
}

void Principal::stepTab(int direction)
{
    const int tab = m_tabs->neighbour(direction);
    if (tab >= 0)
        m_tabs->label(tab)->press();
}

void Principal::escape()
{
    // The centile graph lies over the results: Esc closes it as "Tancar" does.
    if (frontPanel() == m_grafics) {
        m_grafics->C1()->click();
        return;
    }
    if (command(Cancella)->isVisible()) {
        m_commands->pressIfOffered(Cancella);
        return;
    }
    QPushButton *cancelSearch = m_dGenerals->Command2();
    if (modeMarker() == mode::cercar() && frontPanel() == m_dGenerals && cancelSearch->isVisible())
        cancelSearch->click();
}

bool Principal::focusNextPrevChild(bool next)
{
    return stepFocusPastCoveredPanels(*this, frontPanel(), next)
           || QWidget::focusNextPrevChild(next);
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
    const bool entering = !command(Desa)->isHidden();
    return entering && m_procedures.DadesSenseDesar && m_procedures.DadesSenseDesar();
}

void Principal::closeEvent(QCloseEvent *event)
{
    if (hasUnsavedEntries() && !mayCloseWithEntries(this)) {
        event->ignore(); // the window and its entries stay
        return;
    }
    if (m_unload)
        m_unload();
    event->accept();
}

} // namespace tavex
