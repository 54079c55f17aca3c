// The three pictures on a real panel picture (15 twips to the pixel): a few
// pixels where the drawing puts known colours, and the same picture as when
// every shading and curve is drawn one twip at a time.
#include "DrawFixtures.h"
#include "base/drawing/PictureSurface.h"
#include "results/CentilGraph.h"
#include "results/ProfileChart.h"
#include "results/ResultsSheet.h"

#include <functional>
#include <gtest/gtest.h>

using namespace tavex::scoring;
using namespace tavex::results;
using namespace tavex::drawing;
using namespace fixtures;
using Kind = DrawOp::Kind;

namespace {

constexpr double Px = 15;
const QSize PanelPixels(617, 489); // 9252 x 7332 twips

// A picture that refuses to thin anything out: every twip line is drawn.
struct TwipByTwipPicture : PictureSurface {
    double twipsPerPixelX() const override { return 1; }
    double twipsPerPixelY() const override { return 1; }
};

using Drawing = std::function<void(Surface &)>;

QImage render(const Drawing &draw, bool everyTwip = false)
{
    TwipByTwipPicture slow;
    PictureSurface fast(Px);
    PictureSurface &s = everyTwip ? slow : fast;
    s.resize(PanelPixels);
    draw(s);
    return s.picture().copy();
}

ColorValue at(const QImage &image, double xTwips, double yTwips)
{
    return pixel(image, int(xTwips / Px), int(yTwips / Px));
}

void expectSameAsTwipByTwip(const Drawing &draw)
{
    const QImage fast = render(draw);
    const QImage slow = render(draw, true);
    int differing = 0;
    for (int y = 0; y < fast.height(); ++y)
        for (int x = 0; x < fast.width(); ++x)
            differing += pixel(fast, x, y) != pixel(slow, x, y);
    EXPECT_EQ(differing, 0);
}

const Drawing resultsSheet = [](Surface &s) {
    prepareResultatsSurface(s);
    DibuixaResultats(
        s, {{QStringLiteral("Anna Puig"), 12, 2014}, samplePuntuacions(), sampleCentilsPerEdat()});
};

DadesGrafics graphInput()
{
    std::vector<int> rises(55, 1);
    rises[10] = 20;
    return {{QStringLiteral("Pau"), 12, 2014}, 2, 5.0, {rises, 30, 6}, {rises, 28, 7}};
}

const Drawing centilGraph = [](Surface &s) {
    prepareGraficsSurface(s);
    s.Cls();
    DibuixaGrafics(s, graphInput(), GraficsLayout::design());
};

const Drawing profile = [](Surface &s) {
    preparePerfilSurface(s);
    s.Cls();
    const Prediccions p = samplePrediccions();
    drawProfile(s, PerfilDesignArea, p, profileBarFactors(p));
};

// The same drawing on the recording surface, to find where things went.
RecordingSurface recorded(const Drawing &draw)
{
    RecordingSurface s(PanelPixels.width() * Px, PanelPixels.height() * Px);
    draw(s);
    return s;
}

} // namespace

TEST(Pictures, ResultsSheetPixels)
{
    const QImage image = render(resultsSheet);
    const RecordingSurface r = recorded(resultsSheet);
    EXPECT_EQ(at(image, 9252 - 5, 7332 - 5), ResultatsBackColor);
    // Inside the HM name box, clear of its text.
    DrawOp hmBox;
    for (const DrawOp &op : r.ops(Kind::FilledBox))
        if (op.colour == RGB(255, 255, 192) && hmBox.x1 == 0 && op.y1 > 1500)
            hmBox = op;
    EXPECT_EQ(at(image, hmBox.x1 + 40, hmBox.y1 + 40), RGB(255, 255, 192));
    // The TOTAL bar's brightest line.
    for (const DrawOp &op : r.ops(Kind::Line))
        if (op.colour == RGB(0, 255, 0) && op.width == 1 && isHorizontal(op)) {
            EXPECT_EQ(at(image, op.x1 + 3 * Px, op.y1), RGB(0, 255, 0));
            break;
        }
    // The magenta population line of the first small chart.
    for (const DrawOp &op : r.ops(Kind::Line))
        if (op.colour == RGB(255, 0, 255)) {
            EXPECT_EQ(at(image, op.x1 + 5 * Px, op.y1), RGB(255, 0, 255));
            break;
        }
}

TEST(Pictures, CentilGraphPixels)
{
    const QImage image = render(centilGraph);
    const RecordingSurface r = recorded(centilGraph);
    EXPECT_EQ(at(image, 9252 - 5, 7332 - 5), GraficsBackColor);
    // The marker at score 5, near the top of the first box: blue.
    const QList<DrawOp> boxes = r.ops(Kind::Box);
    ASSERT_EQ(boxes.size(), 2);
    const DrawOp &box = boxes[0];
    const double markerX = box.x1 + 5 * (box.x2 - box.x1) / 54;
    EXPECT_EQ(at(image, markerX, box.y1 + 4 * Px), RGB(0, 0, 255));
    // The top of the normal curve: yellow.
    double topDotX = 0, topDotY = 1e9;
    for (const DrawOp &op : r.ops(Kind::Dot))
        if (op.y1 < topDotY) {
            topDotY = op.y1;
            topDotX = op.x1;
        }
    EXPECT_EQ(at(image, topDotX, topDotY), RGB(255, 255, 0));
}

TEST(Pictures, ProfilePixels)
{
    const QImage image = render(profile);
    const TwipsBox area = PerfilDesignArea;
    EXPECT_EQ(at(image, area.left + 30, area.top + 30), PerfilBackColor);
    const RecordingSurface r = recorded(profile);
    const QList<DrawOp> quarters = r.ops(Kind::Box);
    ASSERT_EQ(quarters.size(), 4);
    const double gap = area.top + 0.5 * area.height / 11; // band 0 holds no bar
    // Just right of the left mark: red; of the middle: yellow; near the ends: white.
    const ColorValue red = at(image, quarters[1].x1 + 3 * Px, gap);
    EXPECT_EQ(redOf(red), 255);
    EXPECT_LT(greenOf(red), 30);
    const ColorValue yellow = at(image, quarters[2].x1 + 3 * Px, gap);
    EXPECT_GT(redOf(yellow), 225);
    EXPECT_EQ(greenOf(yellow), 255);
    EXPECT_EQ(blueOf(yellow), 0);
    EXPECT_GT(greenOf(at(image, quarters[0].x1 + 2 * Px, gap)), 240);
    // The clamped bar of type 2, in the middle of its band: full blue.
    const double middle = area.top + area.height * 3 / 11 + area.height / 22;
    const ColorValue blue = at(image, quarters[0].x1 + 10 * Px, middle);
    EXPECT_EQ(redOf(blue) + greenOf(blue), 0);
    EXPECT_GT(blueOf(blue), 240);
}

TEST(Pictures, SameAsDrawingEveryTwip)
{
    for (const auto &[name, draw] :
         {std::pair{"results", resultsSheet}, {"graph", centilGraph}, {"profile", profile}}) {
        SCOPED_TRACE(name);
        expectSameAsTwipByTwip(draw);
    }
}
