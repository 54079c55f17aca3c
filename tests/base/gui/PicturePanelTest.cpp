// A panel's persistent picture: what is drawn lands on the right pixels
// (15 twips to the pixel at the 96 dpi of the test screen) and is painted
// back on every repaint.
#include "base/gui/PicturePanel.h"
#include "base/drawing/FontMetrics.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace tavex::drawing;

namespace {

const ColorValue Purple = RGB(64, 0, 64);
const ColorValue Cyan = RGB(192, 255, 255);

QImage snapshot(QWidget &w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

ColorValue pixel(const QImage &image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    return RGB(c.red(), c.green(), c.blue());
}

// A panel 200 x 100 pixels with a cyan box from pixel (20, 30) to (100, 60).
struct BoxPanel : ::testing::Test {
    PicturePanel panel;
    void SetUp() override
    {
        panel.resize(200, 100);
        panel.setBackColor(Purple);
        PictureSurface &s = panel.picture();
        s.AutoRedraw = true;
        s.Cls();
        s.Line(20 * 15, 30 * 15, 100 * 15, 60 * 15, Cyan, LineMode::FilledBox);
        s.AutoRedraw = false;
    }
    void expectBox(const QImage &image)
    {
        for (auto [x, y] : {std::pair{21, 31}, {99, 31}, {21, 59}, {99, 59}, {60, 45}})
            EXPECT_EQ(pixel(image, x, y), Cyan) << x << "," << y;
        for (auto [x, y] : {std::pair{18, 45}, {102, 45}, {60, 28}, {60, 62}, {150, 80}, {0, 0}})
            EXPECT_EQ(pixel(image, x, y), Purple) << x << "," << y;
    }
};

} // namespace

TEST_F(BoxPanel, SizeIsTheWidgetsInTwips)
{
    EXPECT_EQ(panel.logicalDpiX(), 96);
    EXPECT_EQ(panel.picture().ScaleWidth(), 3000);
    EXPECT_EQ(panel.picture().ScaleHeight(), 1500);
    // A hidden panel resized by the layout pass measures its new size at once.
    panel.resize(300, 150);
    EXPECT_EQ(panel.picture().ScaleWidth(), 4500);
    EXPECT_EQ(panel.picture().ScaleHeight(), 2250);
}

TEST_F(BoxPanel, FilledBoxLandsOnItsPixelsAndSurvivesRepaints)
{
    expectBox(snapshot(panel));

    panel.show();
    panel.repaint();
    expectBox(snapshot(panel));
    panel.hide();
    panel.show();
    expectBox(snapshot(panel));

    // Growing keeps the picture; the new area is background.
    panel.resize(300, 150);
    const QImage grown = snapshot(panel);
    expectBox(grown);
    EXPECT_EQ(pixel(grown, 290, 140), Purple);
}

TEST_F(BoxPanel, ClsClearsThePicture)
{
    panel.picture().CurrentX = 100;
    panel.picture().Cls();
    const QImage image = snapshot(panel);
    EXPECT_EQ(pixel(image, 60, 45), Purple);
    EXPECT_EQ(panel.picture().CurrentX, 0);
}

TEST_F(BoxPanel, OutlineLineAndDotCoverTheirPixels)
{
    PictureSurface &s = panel.picture();
    s.Cls();
    s.Line(150 * 15, 10 * 15, 190 * 15, 40 * 15, RGB(255, 0, 0), LineMode::Box);
    s.DrawWidth = 3;
    s.Line(10 * 15, 80 * 15, 100 * 15, 80 * 15, RGB(0, 255, 0));
    s.DrawWidth = 1;
    s.PSet(120 * 15 + 7, 90 * 15 + 7, RGB(255, 255, 0));
    const QImage image = snapshot(panel);

    EXPECT_EQ(pixel(image, 150, 25), RGB(255, 0, 0)); // left edge
    EXPECT_EQ(pixel(image, 170, 10), RGB(255, 0, 0)); // top edge
    EXPECT_EQ(pixel(image, 170, 25), Purple);         // inside stays unpainted
    // Three pixels thick, centred on the line.
    EXPECT_EQ(pixel(image, 50, 79), RGB(0, 255, 0));
    EXPECT_EQ(pixel(image, 50, 80), RGB(0, 255, 0));
    EXPECT_EQ(pixel(image, 50, 81), RGB(0, 255, 0));
    EXPECT_EQ(pixel(image, 50, 77), Purple);
    EXPECT_EQ(pixel(image, 50, 83), Purple);
    // One pixel: the one that holds the point.
    EXPECT_EQ(pixel(image, 120, 90), RGB(255, 255, 0));
    for (auto [x, y] : {std::pair{119, 90}, {121, 90}, {120, 89}, {120, 91}})
        EXPECT_EQ(pixel(image, x, y), Purple) << x << "," << y;
}

TEST_F(BoxPanel, PrintedTextFillsItsMeasuredBox)
{
    PictureSurface &s = panel.picture();
    s.Cls();
    s.Font = {"Arial", 12, false};
    s.ForeColor = White;
    s.CurrentX = 300;
    s.CurrentY = 150;
    const QString text = QStringLiteral("MMMM Àg");
    const QRectF box(20, 10, s.TextWidth(text) / 15, s.TextHeight(text) / 15);
    s.Print(text);
    const QImage image = snapshot(panel);

    QRect inked;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pixel(image, x, y) != Purple)
                inked |= QRect(x, y, 1, 1);
    ASSERT_FALSE(inked.isEmpty());
    EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(QRectF(inked))) << box.width();
    // The text is drawn at the measured size, not a fraction of it.
    EXPECT_GT(inked.width(), 0.85 * box.width());
    EXPECT_GT(inked.height(), 0.75 * box.height());
}
