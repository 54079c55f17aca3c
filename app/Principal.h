#pragma once

#include "app/CaseProcedures.h"
#include "app/CommandColumn.h"
#include "app/Mode.h"
#include "app/TabRows.h"
#include "base/gui/DesignBinding.h"
#include "results/OpenCaseSource.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <functional>
#include <optional>

namespace tavex {

struct Session;
class Panel;
class CommandButton;
class TabLabel;
class ShapeWidget;
class DGenerals;
class Descriptius;
class Escales;
class Grafics;
class Llistats;
class Perfil;
class Resultats;
class HelpWindow;

// The main window: the command column C1(0..10) on the left, two rows of tabs
// Label1(0..5) on top, the working area (Shape3, Shape4) on which the seven
// panels lie, and the commands that move the window between its modes.
class Principal : public QWidget {
    Q_OBJECT
public:
    using Command = mainwindow::Command;
    using enum mainwindow::Command;
    static constexpr int CommandCount = mainwindow::CommandCount;
    using Tab = mainwindow::Tab;
    using enum mainwindow::Tab;
    static constexpr int TabCount = mainwindow::TabCount;

    // The window's outer size at design time, twips.
    static constexpr double DesignWidth = 12192;
    static constexpr double DesignHeight = 8376;

    static QColor tabColour() { return TabRows::tabColour(); }
    static QColor chosenTabColour() { return TabRows::chosenTabColour(); }
    static QColor hoverTextColour() { return TabRows::hoverTextColour(); }

    // Loads the seven panels hidden, places the tabs and the working area and
    // leaves every control hidden until the first layout pass.
    explicit Principal(Session &state, QWidget *parent = nullptr);
    ~Principal() override;

    Session &state() const { return m_state; }
    // The procedures the commands run; the composition root attaches them.
    CaseProcedures &procedures() { return m_procedures; }
    // Runs when the window closes. With unsaved entries on the panels the
    // user is asked first, and "No" keeps the window open.
    void setUnloadHandler(std::function<void()> handler) { m_unload = std::move(handler); }
    // Where the results panels read the open case's one scoring.
    void setCaseSource(const OpenCaseSource &source);

    // Controls.
    CommandButton *command(int index) const { return m_commands->button(index); }
    TabLabel *tabLabel(int index) const { return m_tabs->label(index); }
    ShapeWidget *tabEdge(int index) const { return m_tabs->edge(index); } // Shape1(i)
    ShapeWidget *tabFace(int index) const { return m_tabs->face(index); } // Shape2(i)
    ShapeWidget *workArea() const { return m_workArea; }                  // Shape3
    ShapeWidget *panelArea() const { return m_panelArea; }                // Shape4
    DesignBinding &design() { return m_design; }
    const DesignBinding &design() const { return m_design; }

    // Panels, in load order.
    const QList<Panel *> &panels() const { return m_panels; }
    Panel *panel(const QString &formName) const;
    Panel *tabPanel(int tab) const;
    // The visible panel lying on top of the others, or null.
    Panel *frontPanel() const;
    DGenerals &dGenerals() const { return *m_dGenerals; }
    Descriptius &descriptius() const { return *m_descriptius; }
    Escales &escales() const { return *m_escales; }
    Grafics &grafics() const { return *m_grafics; }
    Llistats &llistats() const { return *m_llistats; }
    Perfil &perfil() const { return *m_perfil; }
    Resultats &resultats() const { return *m_resultats; }

    // The mode entered last; Start until the first command.
    Mode mode() const { return m_mode; }
    // The mode marker, the tag of DGenerals: "", "CAS NOU", "EDITAR" or "CERCAR".
    QString modeMarker() const;

    // Chooses tab `tab`: marks its face and brings its panel to the front.
    void showTab(int tab);
    bool isTabEnabled(int tab) const { return m_tabs->isEnabled(tab); }
    // The tab chosen last, -1 when none is (start state, after "Cancel·la").
    int currentTab() const { return m_tabs->current(); }
    // Chooses the next (+1) or previous (-1) enabled tab after the current
    // one, round the six, as a click on it would; nothing when none is enabled.
    void stepTab(int direction);

    // The layout pass for a window whose working area (client size) is this
    // big, in twips. The first pass also shows the controls and sets the
    // start commands; a later one only scales again from the design
    // geometry, so it gives what a first pass at that size gives.
    void runLayoutPass(double clientWidthTwips, double clientHeightTwips);
    // The same with the window's present client size.
    void runLayoutPassNow();
    bool disposicioFeta() const { return m_disposicioFeta; }
    // The window's size and its ratios to the design size at the pass.
    const layout::WindowRatios &layoutRatios() const { return m_ratios; }

    // A short notice in the command column (CommandColumn::showNotice).
    void showNotice(const QString &text) { m_commands->showNotice(text); }
    NoticeLabel *notice() const { return m_commands->notice(); }
    static constexpr int NoticeMs = CommandColumn::NoticeMs;

    // F1: the user manual with the program's version.
    void showHelp();
    HelpWindow *helpWindow() const { return m_help; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Tab and Shift+Tab visit the commands and the panel in front only,
    // never the controls of a panel it covers.
    bool focusNextPrevChild(bool next) override;

private:
    void buildWorkArea();
    void loadPanels();
    void connectPanels();
    // Esc: closes the centile graph, else "Cancel·la" or the search's "Cancel·lar".
    void escape();
    void run(const std::function<void()> &procedure);
    bool hasUnsavedEntries() const;

    // The mode machine (PrincipalCommands.cpp): each command does its work
    // and enters its mode; the mode table says what each mode offers.
    void runCommand(int index);
    void enterMode(Mode mode);
    void hideVisiblePanels();
    // A case begins (new, cleared or opened): each panel, when it first
    // shows for it, takes the focus on its first control, not where the
    // case before left it.
    void forgetPanelFocus();

    void introdueixCasNou();
    void cercaCas();
    void cancella();
    void desa();
    void esborraCas();
    // "Edita el cas": opens the search match on show.
    void editaCas();
    // Opens the case of `reference` for editing; a case that cannot be read
    // leaves the window as it was.
    void openCase(qint64 reference);
    void veuLlista();

    Session &m_state;
    CaseProcedures m_procedures;
    std::function<void()> m_unload;
    DesignBinding m_design;
    layout::WindowRatios m_ratios;
    Mode m_mode = Mode::Start;
    // The search match on show, as the general data panel last said.
    std::optional<qint64> m_searchMatch;

    ShapeWidget *m_workArea = nullptr;
    ShapeWidget *m_panelArea = nullptr;
    TabRows *m_tabs = nullptr;
    CommandColumn *m_commands = nullptr;
    HelpWindow *m_help = nullptr; // made on the first F1

    QList<Panel *> m_panels;
    // The panels that draw their content for their size.
    QList<Panel *> m_drawnPanels;
    DGenerals *m_dGenerals = nullptr;
    Descriptius *m_descriptius = nullptr;
    Escales *m_escales = nullptr;
    Grafics *m_grafics = nullptr;
    Llistats *m_llistats = nullptr;
    Perfil *m_perfil = nullptr;
    Resultats *m_resultats = nullptr;

    bool m_disposicioFeta = false;
    // The client size, in pixels, the last pass was run for.
    QSize m_laidOutSize;
    // Milliseconds to wait for the maximised size before laying out anyway.
    static constexpr int LayoutFallbackMs = 400;
    bool m_fallbackArmed = false;
};

} // namespace tavex
