// SPDX-License-Identifier: MIT
#include "ktw305u1.h"

#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/graphics_color.h"
#include "platform/handler.h"
#include "platform/image_control.h"
#include "platform/message.h"
#include "platform/random.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

TKTW305f1* KTW305f1 = nullptr;

// The icon's sizes are those that the build puts among the resources
// (src/CMakeLists.txt), handed over as KTW305_WINDOW_ICON_SIZES.
const TProgramIdentity KTW305Identity{
    .Name = QByteArrayLiteral("KTW305"),
    .DesktopFileName = QStringLiteral("ktw305"),
    .IconFile = QStringLiteral(":/icons/hicolor/%1x%1/apps/ktw305.png"),
    .IconSizes = {KTW305_WINDOW_ICON_SIZES},
};

namespace {

// The publisher's web site, named at the end of the window's caption; CMake
// hands it over from KTW305_PUBLISHER.
const QString cPublisherSite = QStringLiteral(KTW305_PUBLISHER);

// buByTimer's captions, which name what its next click does. The layout
// gives it the first.
const QString cStartCaption = QStringLiteral("Start Timer");
const QString cStopCaption = QStringLiteral("Stop Timer");

// The size of the drawing area. The LED positions are fixed for it.
std::int32_t iImWidth = 0;
std::int32_t iImHeight = 0;

// Every LED is a square of this many pixels each way.
constexpr std::int32_t cLEDSize = 9;

struct TRingLED {
    int Index;
    TGraphicsColor Color;
    std::int32_t X;
    std::int32_t Y;
    const char* Place; // as a screen reader names it
};

// The ring at start, clockwise from the top. It is not quite round: the
// right-hand LED stands 5 pixels further out than the left-hand one.
// clang-format off
constexpr TRingLED cStartRing[] = {
    {0, clGreen, 150, 15, "top"},
    {2, clBlack, 245, 50, "upper right"},
    {4, clBlack, 290, 150, "right"},
    {6, clBlack, 245, 255, "lower right"},
    {8, clBlack, 150, 285, "bottom"},
    {10, clBlack, 60, 255, "lower left"},
    {12, clBlack, 15, 150, "left"},
    {14, clBlack, 60, 50, "upper left"},
};
// clang-format on

// The LED of the centre that shows: the last of the eight drawn there.
constexpr int cShownCentreLED = bLEDIndexMax;

} // namespace

void TKTW305f1::FormCreate()
{
    Guarded([this] {
        Application->SetTitle(QStringLiteral("KTW305"));
        setWindowTitle(QStringLiteral("KTW305, ver 18 Jul 18 from ") + cPublisherSite);
        SetTop(20);
        SetLeft(20);
        FillStartTable();
        PrepareDrawingArea();
        DescribeBoard();
        Randomize();
    });
}

void TKTW305f1::FillStartTable()
{
    bWhichLED = 0;
    for (int i = 0; i <= bLEDIndexMax; ++i) {
        clCellColor[i] = clRed;
        iPosX[i] = 150;
        iPosY[i] = 150;
    }
    for (const TRingLED& led : cStartRing) {
        clCellColor[led.Index] = led.Color;
        iPosX[led.Index] = led.X;
        iPosY[led.Index] = led.Y;
    }
}

void TKTW305f1::PrepareDrawingArea()
{
    iImWidth = 320;
    iImHeight = 320;
    imgIm->resize(iImWidth, imgIm->height());
    imgIm->resize(imgIm->width(), iImHeight);
    if (imgIm->width() != iImWidth || imgIm->height() != iImHeight)
        ShowMessage(QStringLiteral("Size of hardcoded drawing area was changed. See code."));
    // The canvas's first use creates the drawing area at the control's size.
    TCanvas& canvas = imgIm->Canvas();
    canvas.Pen.Color = clWhite;
    canvas.Rectangle(0, 0, iImWidth, iImHeight);
}

// What a screen reader reads of the board: a sentence on what it shows and
// how often it changes, at the timer's period; then each LED that can be
// seen, by its place, with the colour that the screen shows there.
void TKTW305f1::DescribeBoard()
{
    imgIm->setAccessibleDescription(QStringLiteral("Eight LEDs on a ring around a red centre, which take random "
                                                   "colours one at a time, clockwise, one every %1 milliseconds "
                                                   "while the timer runs; each LED tells its colour in hex and by "
                                                   "a name that is approximate.")
                                        .arg(Timer1->Interval()));
    const auto square = [this](int led) { return QRect(iPosX[led], iPosY[led], cLEDSize, cLEDSize); };
    std::vector<TImagePart> parts;
    std::transform(std::begin(cStartRing), std::end(cStartRing), std::back_inserter(parts),
                   [&](const TRingLED& led) { return TImagePart{QString::fromLatin1(led.Place), square(led.Index)}; });
    parts.push_back({QStringLiteral("centre"), square(cShownCentreLED)});
    imgIm->SetParts(std::move(parts));
}

void TKTW305f1::FormShow()
{
    Guarded([this] { DrawAll(); });
}

void TKTW305f1::DrawRect(std::int32_t iX, std::int32_t iY, TGraphicsColor clDot)
{
    TCanvas& canvas = imgIm->Canvas();
    for (std::int32_t c = 0; c < cLEDSize; ++c) {
        for (std::int32_t r = 0; r < cLEDSize; ++r)
            canvas.SetPixel(iX + c, iY + r, clDot);
    }
}

void TKTW305f1::DrawAll()
{
    for (int i = 0; i <= bLEDIndexMax; ++i)
        DrawRect(iPosX[i], iPosY[i], clCellColor[i]);
}

void TKTW305f1::SchemeA()
{
    const auto blue = std::uint8_t(Random(255));
    const auto green = std::uint8_t(Random(255));
    const auto red = std::uint8_t(Random(255));
    clCellColor[bWhichLED] = RGBToColor(red, green, blue);

    bWhichLED = bWhichLED + 2;
    if (bWhichLED > bLEDIndexMax)
        bWhichLED = 0;

    DrawRect(iPosX[bWhichLED], iPosY[bWhichLED], clCellColor[bWhichLED]);
}

void TKTW305f1::Timer1Timer()
{
    // A tick that failed would fail again on the next tick: its error box
    // would come back after every OK, and the window would never get a
    // click in. So a failure stops the animation before it is shown,
    // and the caption goes with the timer.
    Guarded([this] { SchemeA(); },
            [this] {
                StopAnimation();
                return QStringLiteral("The animation was stopped.");
            });
}

void TKTW305f1::buByTimerClick()
{
    Guarded([this] {
        if (buByTimer->text() != cStopCaption) {
            buByTimer->setText(cStopCaption);
            Timer1->SetEnabled(true);
        } else {
            StopAnimation();
        }
    });
}

void TKTW305f1::StopAnimation()
{
    buByTimer->setText(cStartCaption);
    Timer1->SetEnabled(false);
}

void TKTW305f1::Button1Click()
{
    Guarded([this] {
        ShowMessage(QStringLiteral("Button1 does nothing... yet. Revise code!"));
        DrawAll();
    });
}

void TKTW305f1::Button2Click()
{
    Guarded([this] {
        ShowMessage(QStringLiteral("Button2 does nothing... yet. Revise code!"));
        DrawAll();
    });
}

void TKTW305f1::buQuitClick()
{
    Guarded([] { Application->Terminate(); });
}
