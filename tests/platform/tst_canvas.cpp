// SPDX-License-Identifier: MIT
// The canvas over a plain buffer: where pixels land, in which byte order,
// what a rectangle covers, and what it reports as changed.

#include "platform/canvas.h"
#include "platform/graphics_color.h"

#include <QtTest>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// A 20 x 10 surface inside a buffer with a border of 2 pixels all round,
// so that a write beside the surface shows in the border.
class TGuardedSurface {
public:
    static constexpr int cWidth = 20;
    static constexpr int cHeight = 10;
    static constexpr int cBorder = 2;
    static constexpr int cRow = cWidth + 2 * cBorder;
    static constexpr std::uint32_t cUnwritten = 0x12345678;

    TGuardedSurface()
        : fBuffer(std::size_t(cRow) * (cHeight + 2 * cBorder), cUnwritten)
        , Canvas(&fBuffer[cBorder * cRow + cBorder], cWidth, cHeight, cRow)
    {
    }

    std::uint32_t Raw(int x, int y) const { return fBuffer[(y + cBorder) * cRow + x + cBorder]; }

    int CountWritten() const
    {
        return int(
            std::count_if(fBuffer.begin(), fBuffer.end(), [](std::uint32_t pixel) { return pixel != cUnwritten; }));
    }

private:
    std::vector<std::uint32_t> fBuffer;

public:
    TCanvas Canvas;
};

} // namespace

class TestCanvas : public QObject {
    Q_OBJECT

private slots:
    void pixelIsStoredAsRgb32_data();
    void pixelIsStoredAsRgb32();
    void writesOutsideTheSurfaceAreDropped_data();
    void writesOutsideTheSurfaceAreDropped();
    void rectangleCoversUpToButNotIncludingItsEnd();
    void changedRectangleHoldsEveryWrite();
};

void TestCanvas::pixelIsStoredAsRgb32_data()
{
    QTest::addColumn<TGraphicsColor>("color");
    QTest::addColumn<uint>("rgb32");
    QTest::newRow("red") << clRed << 0xFFFF0000u;
    QTest::newRow("green") << clGreen << 0xFF008000u;
    QTest::newRow("blue") << RGBToColor(0, 0, 255) << 0xFF0000FFu;
    QTest::newRow("mixed") << RGBToColor(0x12, 0x34, 0x56) << 0xFF123456u;
    QTest::newRow("black") << clBlack << 0xFF000000u;
    QTest::newRow("white") << clWhite << 0xFFFFFFFFu;
}

void TestCanvas::pixelIsStoredAsRgb32()
{
    QFETCH(TGraphicsColor, color);
    QFETCH(uint, rgb32);
    TGuardedSurface surface;
    surface.Canvas.SetPixel(3, 4, color);
    QCOMPARE(surface.Raw(3, 4), rgb32);
    QCOMPARE(surface.Canvas.Pixel(3, 4), color);
    QCOMPARE(surface.CountWritten(), 1);
}

void TestCanvas::writesOutsideTheSurfaceAreDropped_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::newRow("left of it") << -1 << 0;
    QTest::newRow("above it") << 0 << -1;
    QTest::newRow("right of it") << TGuardedSurface::cWidth << 0;
    QTest::newRow("below it") << 0 << TGuardedSurface::cHeight;
    QTest::newRow("far off") << -100000 << 100000;
}

void TestCanvas::writesOutsideTheSurfaceAreDropped()
{
    QFETCH(int, x);
    QFETCH(int, y);
    TGuardedSurface surface;
    surface.Canvas.SetPixel(x, y, clRed);
    QCOMPARE(surface.CountWritten(), 0);
    QVERIFY(surface.Canvas.TakeChanged().isEmpty());
}

void TestCanvas::rectangleCoversUpToButNotIncludingItsEnd()
{
    TGuardedSurface surface;
    TCanvas& canvas = surface.Canvas;
    canvas.Pen.Color = clRed;
    canvas.Brush.Color = clGreen;
    canvas.Rectangle(2, 1, 7, 5);

    for (int y = 0; y < TGuardedSurface::cHeight; ++y) {
        for (int x = 0; x < TGuardedSurface::cWidth; ++x) {
            const bool inside = x >= 2 && x <= 6 && y >= 1 && y <= 4;
            const bool outline = inside && (x == 2 || x == 6 || y == 1 || y == 4);
            if (!inside)
                QCOMPARE(surface.Raw(x, y), TGuardedSurface::cUnwritten);
            else
                QCOMPARE(canvas.Pixel(x, y), outline ? clRed : clGreen);
        }
    }

    // A rectangle larger than the surface is cut at its edges: its top and
    // left outline show, its right and bottom lie beyond the surface.
    TGuardedSurface clipped;
    clipped.Canvas.Pen.Color = clRed;
    clipped.Canvas.Brush.Color = clGreen;
    clipped.Canvas.Rectangle(0, 0, 320, 320);
    QCOMPARE(clipped.CountWritten(), TGuardedSurface::cWidth * TGuardedSurface::cHeight);
    QCOMPARE(clipped.Canvas.Pixel(5, 0), clRed);
    QCOMPARE(clipped.Canvas.Pixel(0, 5), clRed);
    QCOMPARE(clipped.Canvas.Pixel(TGuardedSurface::cWidth - 1, TGuardedSurface::cHeight - 1), clGreen);
    QCOMPARE(clipped.Canvas.TakeChanged(), QRect(0, 0, TGuardedSurface::cWidth, TGuardedSurface::cHeight));
}

void TestCanvas::changedRectangleHoldsEveryWrite()
{
    TGuardedSurface surface;
    TCanvas& canvas = surface.Canvas;
    QVERIFY(canvas.TakeChanged().isEmpty());

    canvas.SetPixel(5, 6, clRed);
    canvas.SetPixel(9, 2, clRed);
    canvas.SetPixel(7, 8, clRed);
    QCOMPARE(canvas.TakeChanged(), QRect(QPoint(5, 2), QPoint(9, 8)));
    QVERIFY(canvas.TakeChanged().isEmpty());

    // Taken, the rectangle starts again from the next write; a pixel
    // written again inside it, or one beside a rectangle drawn, adds
    // nothing more than itself.
    canvas.SetPixel(0, 0, clRed);
    canvas.SetPixel(0, 0, clGreen);
    QCOMPARE(canvas.TakeChanged(), QRect(0, 0, 1, 1));
    canvas.Rectangle(2, 3, 6, 5);
    canvas.SetPixel(4, 4, clRed);
    canvas.SetPixel(6, 4, clRed);
    QCOMPARE(canvas.TakeChanged(), QRect(QPoint(2, 3), QPoint(6, 4)));
}

QTEST_APPLESS_MAIN(TestCanvas)
#include "tst_canvas.moc"
