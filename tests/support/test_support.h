// SPDX-License-Identifier: MIT
#pragma once

// What the tests share: the application object, the main window as the
// program creates it, a look inside its board, a generator whose values
// are known, a hand that answers message boxes, and (in expected.h) the
// facts they check the program against.

#include "expected.h"
#include "ktw305u1.h"
#include "platform/application.h"
#include "platform/random.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Runs a QtTest class with the program's own application object.
#define KTW305_TEST_MAIN(TestClass)                                                                \
    int main(int argc, char* argv[])                                                               \
    {                                                                                              \
        TApplication application(argc, argv);                                                      \
        application.Initialize();                                                                  \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

// The board of a window, read and written past its privacy.
class TBoardProbe {
public:
    explicit TBoardProbe(TKTW305f1& form) : fForm(form) {}

    int WhichLED() const { return fForm.bWhichLED; }
    void SetWhichLED(int led) { fForm.bWhichLED = std::uint8_t(led); }
    TGraphicsColor Color(int led) const { return fForm.clCellColor[led]; }
    void SetColor(int led, TGraphicsColor color) { fForm.clCellColor[led] = color; }
    int X(int led) const { return fForm.iPosX[led]; }
    int Y(int led) const { return fForm.iPosY[led]; }

private:
    TKTW305f1& fForm;
};

// The main window, created as the program creates it, and deleted with the
// test that asked for it.
inline std::unique_ptr<TKTW305f1> CreateMainWindow()
{
    Application->CreateForm(KTW305f1);
    return std::unique_ptr<TKTW305f1>(KTW305f1);
}

// Random gives these values, in order, while the object lives, and records
// the range of every call. `failFirst`, when given, runs in place of the
// first call, to make the generator fail there.
class TScriptedRandom {
public:
    explicit TScriptedRandom(std::vector<std::int32_t> values, std::function<void()> failFirst = {})
        : fValues(values.begin(), values.end())
        , fFailFirst(std::move(failFirst))
    {
        SetRandomSource([this](std::int32_t range) {
            Ranges.push_back(range);
            if (fFailFirst)
                std::exchange(fFailFirst, {})();
            if (fValues.empty())
                return std::int32_t(0);
            const std::int32_t value = fValues.front();
            fValues.pop_front();
            return value;
        });
    }
    ~TScriptedRandom() { SetRandomSource({}); }
    TScriptedRandom(const TScriptedRandom&) = delete;
    TScriptedRandom& operator=(const TScriptedRandom&) = delete;

    std::vector<std::int32_t> Ranges;

private:
    std::deque<std::int32_t> fValues;
    std::function<void()> fFailFirst;
};

// A box as it stood when it was answered.
struct TSeenBox {
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    int ButtonCount = 0;
    bool OkButton = false;
    Qt::WindowModality Modality = Qt::NonModal;
};

// Answers every modal message box that opens while it lives: records it and
// presses its OK button once `closeWhen` says so (at once, by default).
// `whileOpen` runs each time it looks at an open box.
class TMessageBoxHand : public QObject {
public:
    std::function<bool()> closeWhen = [] { return true; };
    std::function<void(QMessageBox&)> whileOpen;
    std::vector<TSeenBox> Seen;

    TMessageBoxHand()
    {
        connect(&fPoll, &QTimer::timeout, this, &TMessageBoxHand::Look);
        fPoll.start(10);
    }

private:
    void Look()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (whileOpen)
            whileOpen(*box);
        if (!closeWhen())
            return;
        TSeenBox seen;
        seen.Title = box->windowTitle();
        seen.Text = box->text();
        seen.Icon = box->icon();
        seen.ButtonCount = int(box->buttons().size());
        seen.OkButton = box->button(QMessageBox::Ok) != nullptr;
        seen.Modality = box->windowModality();
        Seen.push_back(seen);
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
    }

    QTimer fPoll;
};

// A colour of the expected values (0xRRGGBB) as the board keeps it.
inline TGraphicsColor BoardColour(std::uint32_t rgb)
{
    return RGBToColor(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb));
}

// The colour a pixel of a widget has on screen, as a board colour.
inline TGraphicsColor ScreenColor(const QImage& screen, QPoint at)
{
    const QRgb rgb = screen.pixel(at);
    return RGBToColor(std::uint8_t(qRed(rgb)), std::uint8_t(qGreen(rgb)), std::uint8_t(qBlue(rgb)));
}

// A board as it should look: white, with squares drawn over it in order.
class TExpectedBoard {
public:
    static constexpr int cSize = Expected::cBoardSize;

    TExpectedBoard() { fPixels.fill(clWhite); }

    void Square(int x, int y, TGraphicsColor color)
    {
        for (int c = 0; c < Expected::cLEDSize; ++c)
            for (int r = 0; r < Expected::cLEDSize; ++r)
                fPixels[std::size_t((y + r) * cSize + x + c)] = color;
    }

    TGraphicsColor At(int x, int y) const { return fPixels[std::size_t(y * cSize + x)]; }

private:
    std::array<TGraphicsColor, std::size_t(cSize) * cSize> fPixels;
};

// Where a board differs from the expected one: its first wrong pixel, or
// nothing. `pixelAt(x, y)` is the colour the board has there.
template <class TPixelAt>
QString FirstDifference(const TExpectedBoard& expected, TPixelAt pixelAt, const QString& what)
{
    const auto describe = [](TGraphicsColor color) {
        return QStringLiteral("(%1, %2, %3)").arg(Red(color)).arg(Green(color)).arg(Blue(color));
    };
    for (int y = 0; y < TExpectedBoard::cSize; ++y)
        for (int x = 0; x < TExpectedBoard::cSize; ++x)
            if (pixelAt(x, y) != expected.At(x, y))
                return QStringLiteral("%1 (%2, %3) is %4, not %5")
                    .arg(what).arg(x).arg(y).arg(describe(pixelAt(x, y)), describe(expected.At(x, y)));
    return {};
}

// The window's drawing area against the expected board.
inline QString DrawingAreaDifference(TKTW305f1& form, const TExpectedBoard& expected)
{
    TCanvas& canvas = form.imgIm->Canvas();
    if (canvas.Width() != TExpectedBoard::cSize || canvas.Height() != TExpectedBoard::cSize)
        return QStringLiteral("drawing area is %1 x %2").arg(canvas.Width()).arg(canvas.Height());
    return FirstDifference(expected, [&](int x, int y) { return canvas.Pixel(x, y); }, QStringLiteral("pixel"));
}

// What the window shows of its board against the expected board.
inline QString ScreenDifference(TKTW305f1& form, const TExpectedBoard& expected)
{
    const QImage screen = form.imgIm->grab().toImage();
    return FirstDifference(expected, [&](int x, int y) { return ScreenColor(screen, QPoint(x, y)); },
                           QStringLiteral("screen pixel"));
}
