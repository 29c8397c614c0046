// SPDX-License-Identifier: MIT
#pragma once

#include "platform/application.h"
#include "platform/checked_array.h"
#include "platform/form.h"
#include "platform/graphics_color.h"
#include "ui_ktw305u1.h"

#include <cstdint>

// The highest LED index; LEDs are numbered 0 .. bLEDIndexMax.
constexpr std::uint8_t bLEDIndexMax = 15;

// The main window: the LED board and the four buttons under it.
//
// Its controls come from the layout in ktw305u1.ui, which also binds every
// handler below to its control by name; the window is built from that
// layout by Application->CreateForm. The board itself is sixteen LEDs,
// each a square of one colour (cLEDSize pixels a side) on a white
// 320 x 320 drawing area: the eight even-numbered ones on a ring, the eight
// odd-numbered ones stacked in the centre. While the timer runs, the ring
// is recoloured one LED a tick.
class TKTW305f1 : public TForm, public Ui::KTW305f1 {
    Q_OBJECT

    // The window's published methods, which its meta-object lists by name:
    // the handlers, which the layout binds to their controls by name; and
    // DrawRect and SchemeA, which no binding reaches, as the window calls
    // them itself. A new scheme goes beside SchemeA.
public slots:
    void buQuitClick();
    void Button1Click();
    void Button2Click();
    void buByTimerClick();
    void FormCreate();
    void FormShow();
    void DrawRect(std::int32_t iX, std::int32_t iY, TGraphicsColor clDot);
    void Timer1Timer();
    void SchemeA();

private:
    // The board: for every LED its colour and the top-left pixel of its
    // square, and the ring LED that SchemeA colours next.
    std::uint8_t bWhichLED = 0;
    TCheckedArray<TGraphicsColor, bLEDIndexMax + 1> clCellColor;
    TCheckedArray<std::int32_t, bLEDIndexMax + 1> iPosX;
    TCheckedArray<std::int32_t, bLEDIndexMax + 1> iPosY;

    void FillStartTable();
    void PrepareDrawingArea();
    void DescribeBoard();
    // The caption back to the start one, and the timer stopped with it.
    void StopAnimation();

    // Tests look at the board, and spoil it on purpose, through this.
    friend class TBoardProbe;

public:
    void DrawAll();
};

// The main window, created once at start and kept until the program ends.
extern TKTW305f1* KTW305f1;

// The program as the desktop knows it, for its application object: the
// name its error line begins with, its desktop entry, and the icon of its
// windows, which the resources built with this window hold.
extern const TProgramIdentity KTW305Identity;
