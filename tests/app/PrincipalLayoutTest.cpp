// The main window before and after its one layout pass.
#include "app/Principal.h"
#include "base/datafolder/Session.h"
#include "base/gui/Panel.h"
#include "base/gui/widgets/CommandButton.h"
#include "base/gui/widgets/LineControl.h"
#include "base/gui/widgets/ShapeWidget.h"
#include "base/gui/widgets/TabLabel.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using tavex::Panel;
using tavex::Principal;
using tavex::layout::ControlGeometry;

namespace {

// A panel of another design size with a drop-down list, a label and a line.
class SamplePanel : public Panel {
public:
    // A design size different from the main window's working area, so its scale factors differ
    // from the window's.
    SamplePanel(QWidget &host, tavex::Session &shared)
        : Panel(host, shared, QStringLiteral("Mostra"))
    {
        setDesignSize(8000, 6000);
        combo = new QComboBox(this);
        combo->addItems({"B01", "B02"});
        // bind takes name, left, top, width, height and font size in design units, as the checks
        // after the pass read them back.
        design().bind(combo, QStringLiteral("Combo1(0)"), 1200, 600, 2000, 315, 10);
        label = new QLabel(QStringLiteral("EAP"), this);
        design().bind(label, QStringLiteral("Label1(0)"), 240, 600, 900, 252, 10);
        line = new tavex::LineControl(this);
        // A horizontal line across the whole design width, at 2520 down.
        design().bindLine(line, QStringLiteral("Line1(0)"), 0, 2520, 8000, 2520);
    }
    QComboBox *combo;
    QLabel *label;
    tavex::LineControl *line;
};

// Each test builds a fresh session and main window, so no earlier layout pass carries over.
class Layout : public ::testing::Test {
protected:
    tavex::Session state;
    std::unique_ptr<Principal> window = std::make_unique<Principal>(state);

    // Looks up a bound control's geometry by name in the main window's design.
    const ControlGeometry &g(const QString &name) const { return window->design().geometry(name); }
};

} // namespace

TEST_F(Layout, BeforeThePassNothingShowsAndTheTabsLieOnTheirEdges)
{
    for (const tavex::BoundControl &control : window->design().controls())
        EXPECT_TRUE(control.widget->isHidden()) << control.geometry.name.toStdString();
    for (int i = 0; i < Principal::TabCount; ++i)
        EXPECT_FALSE(window->isTabEnabled(i));
    for (Panel *p : window->panels())
        EXPECT_TRUE(p->isHidden());
    // The first pass has not run yet.
    EXPECT_FALSE(window->disposicioFeta());

    // One pixel (15 twips at 96 dpi) right of and below the edge.
    for (int i = 0; i < Principal::TabCount; ++i) {
        // For each tab: Shape1 is the edge, Shape2 the face and Label1 the caption, which sits on
        // the face.
        const auto &edge = g(QStringLiteral("Shape1(%1)").arg(i));
        const auto &face = g(QStringLiteral("Shape2(%1)").arg(i));
        const auto &caption = g(QStringLiteral("Label1(%1)").arg(i));
        EXPECT_EQ(face.left, edge.left + 15);
        EXPECT_EQ(face.top, edge.top + 15);
        EXPECT_EQ(face.width, edge.width);
        EXPECT_EQ(caption.left, face.left);
        EXPECT_EQ(caption.top, face.top);
        EXPECT_EQ(caption.width, 3132);
        // The same 15-twip offset seen as widget positions: one pixel each way.
        EXPECT_EQ(window->tabFace(i)->pos(), window->tabEdge(i)->pos() + QPoint(1, 1));
    }
    EXPECT_EQ(g("Shape1(5)").width, 3252);
    EXPECT_EQ(g("Shape4").left, 2640);
    EXPECT_EQ(g("Shape4").top, 840);
    EXPECT_EQ(g("C1(5)").height, 228);
    EXPECT_EQ(g("C1(6)").top, 7800);
}

TEST_F(Layout, ThePassScalesEveryControlAndPlacesEveryPanelOnTheWorkingArea)
{
    // Created before the pass so that the pass meets it; its combo geometry is kept to show it
    // grew.
    auto *sample = new SamplePanel(*window, state);
    const QRect comboBefore = sample->combo->geometry();
    // 12192 × 1.25 = 15240 and 8376 × 1.4 = 11726.4 twips.
    window->runLayoutPass(12192 * 1.25, 8376 * 1.4);

    EXPECT_EQ(window->layoutRatios().amplActual, 15240);
    // 11726.4 is kept as the whole number 11726.
    EXPECT_EQ(window->layoutRatios().alcActual, 11726);
    EXPECT_DOUBLE_EQ(window->layoutRatios().raoAmplada, 1.25);

    // Tab captions 12 → 15 points; command buttons 2292 → 2865 twips.
    for (int i = 0; i < Principal::TabCount; ++i) {
        EXPECT_DOUBLE_EQ(g(QStringLiteral("Label1(%1)").arg(i)).fontSize, 15);
        EXPECT_DOUBLE_EQ(window->tabLabel(i)->font().pointSizeF(), 15);
    }
    for (int i = 0; i < Principal::CommandCount; ++i) {
        EXPECT_DOUBLE_EQ(g(QStringLiteral("C1(%1)").arg(i)).width, 2865);
        // 2865 twips / 15 = 191 pixels.
        EXPECT_EQ(window->command(i)->width(), 191);
        EXPECT_DOUBLE_EQ(window->command(i)->font().pointSizeF(), 12.75);
    }

    // Every panel, whatever its design size, takes Shape4's scaled place and size.
    const ControlGeometry &area = g("Shape4");
    EXPECT_DOUBLE_EQ(area.width, 9492 * 1.25);
    // The height uses the ratio the window kept, not the literal 1.4, since the stored height was
    // rounded.
    EXPECT_DOUBLE_EQ(area.height, 7332 * window->layoutRatios().raoAlcada);
    ASSERT_EQ(window->panels().size(), 7);
    for (Panel *p : window->panels()) {
        SCOPED_TRACE(p->formName().toStdString());
        EXPECT_DOUBLE_EQ(p->placement().left, area.left);
        EXPECT_DOUBLE_EQ(p->placement().top, area.top);
        EXPECT_DOUBLE_EQ(p->placement().width, area.width);
        EXPECT_DOUBLE_EQ(p->placement().height, area.height);
        // Each panel's widget covers exactly the working-area widget.
        EXPECT_EQ(p->geometry(), window->panelArea()->geometry());
    }

    // A panel of another design size grows from it: 8000 × 6000 here.
    sample->placeOver(area.left, area.top, area.width, area.height);
    // With area 11865 × 10264.8, fx ≈ 1.483 and fy ≈ 1.711.
    const double fx = area.width / 8000;
    const double fy = area.height / 6000;
    EXPECT_DOUBLE_EQ(sample->layoutFactors().fx, fx);
    EXPECT_DOUBLE_EQ(sample->layoutFactors().fy, fy);
    const ControlGeometry &combo = sample->design().geometry("Combo1(0)");
    EXPECT_DOUBLE_EQ(combo.left, 1200 * fx);
    EXPECT_DOUBLE_EQ(combo.top, 600 * fy);
    EXPECT_DOUBLE_EQ(combo.width, 2000 * fx);
    // The combo keeps its design height, and its pixel height comes from its size hint (661).
    EXPECT_DOUBLE_EQ(combo.height, 315);
    EXPECT_DOUBLE_EQ(combo.fontSize, 10 * fx); // fx is the smaller factor here
    // Pixels are scaled twips / 15, rounded: 1779.75 / 15 rounds to 119.
    EXPECT_EQ(sample->combo->x(), qRound(1200 * fx / 15));
    // Width is the rounded right edge less the rounded left edge: 316 − 119 = 197 pixels, not the
    // rounded width itself.
    EXPECT_EQ(sample->combo->width(), qRound((1200 + 2000) * fx / 15) - qRound(1200 * fx / 15));
    EXPECT_EQ(sample->combo->height(), sample->combo->sizeHint().height());
    EXPECT_GT(sample->combo->width(), comboBefore.width());
    const ControlGeometry &label = sample->design().geometry("Label1(0)");
    EXPECT_DOUBLE_EQ(label.height, 252 * fy);
    EXPECT_DOUBLE_EQ(sample->label->font().pointSizeF(), 10 * fx);
    // The line's ends scale on each axis separately: x by fx, y by fy.
    EXPECT_EQ(sample->line->from(), QPoint(0, qRound(2520 * fy / 15)));
    EXPECT_EQ(sample->line->to(), QPoint(qRound(8000 * fx / 15), qRound(2520 * fy / 15)));

    // The start state: every control shows except the commands outside it.
    EXPECT_TRUE(window->disposicioFeta());
    // Only the three start commands show after the first pass.
    for (int i = 0; i < Principal::CommandCount; ++i)
        EXPECT_EQ(window->command(i)->isHidden(), i != Principal::IntrodueixCasNou
                                                      && i != Principal::CercaCas
                                                      && i != Principal::VeuLlista)
            << i;
    for (int i = 0; i < Principal::TabCount; ++i) {
        EXPECT_FALSE(window->tabLabel(i)->isHidden());
        // Tabs show but stay disabled until a mode opens them.
        EXPECT_FALSE(window->tabLabel(i)->isEnabled());
        EXPECT_FALSE(window->tabFace(i)->isHidden());
    }
    EXPECT_FALSE(window->panelArea()->isHidden());
    for (Panel *p : window->panels())
        EXPECT_TRUE(p->isHidden());
}

TEST_F(Layout, AResizeLaysOutAgainAsAFirstPassAtThatSize)
{
    // A first pass at one size, then a resize while shown; qWait lets the resize's layout run.
    window->runLayoutPass(12192 * 1.25, 8376 * 1.4);
    window->show();
    window->resize(1100, 640);
    QTest::qWait(20);

    // A window laid out once, at 1100 × 640 pixels.
    tavex::Session freshState;
    Principal fresh(freshState);
    fresh.resize(1100, 640);
    // A second window laid out only once, at 1100 × 640, is the reference.
    fresh.runLayoutPassNow();

    // 1100 × 15 = 16500 and 640 × 15 = 9600 twips.
    EXPECT_EQ(window->layoutRatios().amplActual, 1100 * 15);
    EXPECT_EQ(window->layoutRatios().alcActual, 640 * 15);
    const auto &controls = window->design().controls();
    const auto &freshControls = fresh.design().controls();
    ASSERT_EQ(controls.size(), freshControls.size());
    // Compared index by index, so both windows must bind their controls in the same order.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(controls[i].geometry.name.toStdString());
        EXPECT_DOUBLE_EQ(controls[i].geometry.left, freshControls[i].geometry.left);
        EXPECT_DOUBLE_EQ(controls[i].geometry.width, freshControls[i].geometry.width);
        EXPECT_DOUBLE_EQ(controls[i].geometry.fontSize, freshControls[i].geometry.fontSize);
        EXPECT_EQ(controls[i].widget->geometry(), freshControls[i].widget->geometry());
    }
    for (int p = 0; p < window->panels().size(); ++p) {
        Panel *panel = window->panels()[p];
        Panel *freshPanel = fresh.panels()[p];
        SCOPED_TRACE(panel->formName().toStdString());
        EXPECT_EQ(panel->geometry(), freshPanel->geometry());
        const auto &mine = panel->design().controls();
        const auto &theirs = freshPanel->design().controls();
        for (std::size_t i = 0; i < mine.size(); ++i)
            EXPECT_EQ(mine[i].widget->geometry(), theirs[i].widget->geometry())
                << mine[i].geometry.name.toStdString();
    }
    // Only the first pass sets the start commands: the mode stays.
    EXPECT_FALSE(window->command(Principal::Desa)->isVisible());
    EXPECT_TRUE(window->command(Principal::VeuLlista)->isVisible());
}

TEST_F(Layout, AtCommonScreenSizesEveryControlLiesInsideTheWindow)
{
    // Client areas of a maximised window: whole screens, and screens less a
    // title bar and a task bar.
    const QSize clients[] = {{1366, 768},  {1366, 705}, {1920, 1080},
                             {1920, 1017}, {1024, 700}, {1280, 680}};
    for (const QSize client : clients) {
        SCOPED_TRACE(
            QStringLiteral("%1x%2").arg(client.width()).arg(client.height()).toStdString());
        // A fresh window for each size, so every check follows a first pass.
        tavex::Session s;
        Principal w(s);
        w.resize(client);
        w.runLayoutPassNow();
        const QRect inside = w.rect();
        // Every main-window control must fit inside the client rectangle.
        for (const tavex::BoundControl &control : w.design().controls())
            EXPECT_TRUE(inside.contains(control.widget->geometry()))
                << control.geometry.name.toStdString();
        for (Panel *p : w.panels()) {
            EXPECT_TRUE(inside.contains(p->geometry())) << p->formName().toStdString();
            for (const tavex::BoundControl &control : p->design().controls()) {
                // A drop-down list is as high as its font: allow its last pixel row.
                const QRect box = control.widget->geometry().adjusted(0, 0, 0, -1);
                EXPECT_TRUE(p->rect().contains(box))
                    << p->formName().toStdString() << " " << control.geometry.name.toStdString();
            }
        }
    }
}

TEST_F(Layout, ShowingTheWindowMaximisedRunsThePassWithItsClientSize)
{
    window->showMaximized();
    // The pass runs after the show, so the test waits up to two seconds for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->disposicioFeta(); }, 2000));
    const QSize client = window->size();
    EXPECT_EQ(window->layoutRatios().amplActual, client.width() * 15);
    EXPECT_EQ(window->layoutRatios().alcActual, client.height() * 15);
    EXPECT_TRUE(window->command(Principal::VeuLlista)->isVisible());
    EXPECT_FALSE(window->command(Principal::Desa)->isVisible());
    // The first panel sits exactly on the working area.
    EXPECT_EQ(window->panels().front()->geometry(), window->panelArea()->geometry());
}
