// SPDX-License-Identifier: MIT
#pragma once

// What the tests share: the application object, the main window as the
// program creates it, a look inside its board, a generator whose values
// are known, a hand that answers message boxes, the error box that every
// build can show, and (in expected.h) the facts they check the program
// against.

#include "board_words.h"
#include "expected.h"
#include "expected_board.h"
#include "ktw305u1.h"
#include "platform/application.h"
#include "platform/random.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

// Runs a QtTest class with the program's own application object, on Qt's
// offscreen platform unless QT_QPA_PLATFORM names another.
#define KTW305_TEST_MAIN(TestClass)                                                                                    \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))                                                             \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                                   \
        TApplication application(argc, argv, KTW305Identity);                                                          \
        application.Initialize();                                                                                      \
        TestClass test;                                                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

using Board::Hex;
using Board::NearLED;

// Colours in the tests are 0xRRGGBB, as in expected.h. These two carry
// them to the board's own colours and back. A board colour's top byte,
// which the board never sets, is kept, so that a comparison shows it.
inline TGraphicsColor BoardColour(std::uint32_t rgb)
{
    return RGBToColor(std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb));
}
inline std::uint32_t RGBOf(TGraphicsColor color)
{
    return (color & 0xFF000000u) | std::uint32_t(Red(color)) << 16 | std::uint32_t(Green(color)) << 8 | Blue(color);
}

// The colour of a pixel of a grabbed widget, as 0xRRGGBB.
inline std::uint32_t ScreenColour(const QImage& screen, QPoint at)
{
    return screen.pixel(at) & 0xFFFFFFu;
}

// The board of a window, read and written past its privacy: its LEDs in
// the type of expected.h, and the ring LED that the scheme colours next.
class TBoardProbe {
public:
    explicit TBoardProbe(TKTW305f1& form)
        : fForm(form)
    {
    }

    int WhichLED() const { return fForm.bWhichLED; }
    void SetWhichLED(int led) { fForm.bWhichLED = std::uint8_t(led); }
    Expected::TLED LED(int led) const
    {
        return {QPoint(fForm.iPosX[led], fForm.iPosY[led]), RGBOf(fForm.clCellColor[led])};
    }
    std::uint32_t Colour(int led) const { return RGBOf(fForm.clCellColor[led]); }
    void SetColour(int led, std::uint32_t rgb) { fForm.clCellColor[led] = BoardColour(rgb); }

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

// The main window, created and shown, once it is on the screen; null if it
// never gets there.
inline std::unique_ptr<TKTW305f1> ShowMainWindow()
{
    auto form = CreateMainWindow();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        return nullptr;
    return form;
}

// Random gives these values, in order, while the object lives, and records
// the range of every call. `failFirst`, when given, runs in place of the
// first call, to make the generator fail there.
class TScriptedRandom {
public:
    explicit TScriptedRandom(const std::vector<std::int32_t>& values, std::function<void()> failFirst = {})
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

// The message box that every build shows, whatever its buttons do: the
// error of a tick that fails. The tick stops the animation, then the box
// opens, with the application's title, the Critical icon and the text
// Expected::cFailingTickBoxText.
//
// Opens that box over a window whose timer is stopped: starts the timer, as
// buByTimer does, with a generator that fails at the tick's first call.
// Returns once `hand` has answered the box, or false if none came. The
// program's own generator is back afterwards.
inline bool OpenTickErrorBox(TKTW305f1& form, const TMessageBoxHand& hand)
{
    const std::size_t seen = hand.Seen.size();
    TScriptedRandom failing({}, [] { throw std::runtime_error(Expected::cFailingTickError.toStdString()); });
    form.buByTimer->click();
    return QTest::qWaitFor([&] { return hand.Seen.size() > seen; }, 5000);
}

// The middle pixel of a start board's LED.
inline QPoint MiddleOf(int led)
{
    return Expected::LEDMiddle(Expected::StartLED(led).Corner);
}

// A pixel of the window's drawing area, and as the screen shows it.
inline std::uint32_t BoardPixel(TKTW305f1& form, QPoint at)
{
    return RGBOf(form.imgIm->Canvas().Pixel(at.x(), at.y()));
}
inline std::uint32_t ShownPixel(TKTW305f1& form, QPoint at)
{
    return ScreenColour(form.imgIm->grab().toImage(), at);
}

// The window's drawing area against the expected board.
inline QString DrawingAreaDifference(TKTW305f1& form, const TExpectedBoard& expected)
{
    TCanvas& canvas = form.imgIm->Canvas();
    if (canvas.Width() != TExpectedBoard::cSize || canvas.Height() != TExpectedBoard::cSize)
        return QStringLiteral("drawing area is %1 x %2").arg(canvas.Width()).arg(canvas.Height());
    return FirstDifference(expected, [&](int x, int y) { return RGBOf(canvas.Pixel(x, y)); }, QStringLiteral("pixel"));
}

// What the window shows of its board against the expected board.
inline QString ScreenDifference(TKTW305f1& form, const TExpectedBoard& expected)
{
    const QImage screen = form.imgIm->grab().toImage();
    return FirstDifference(
        expected, [&](int x, int y) { return ScreenColour(screen, QPoint(x, y)); }, QStringLiteral("screen pixel"));
}
