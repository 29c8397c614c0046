// SPDX-License-Identifier: MIT
// The board: its start table, how LEDs are drawn, and the colour scheme
// that recolours the ring, judged by the pixels of the drawing area and of
// the window on screen.

#include "board_words.h"
#include "expected.h"
#include "expected_board.h"
#include "ktw305u1.h"
#include "platform/random.h"
#include "test_support.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr int cSize = Expected::cBoardSize;
using Expected::cStartBoard;
using Expected::TLED;

} // namespace

class TestBoard : public QObject {
    Q_OBJECT

private slots:
    void startTable();
    void drawingAreaIsWhiteUntilShown();
    void shownBoardIsTheStartTable();
    void drawRectWritesOneLEDSquare_data();
    void drawRectWritesOneLEDSquare();
    void schemeAStoresThenAdvancesThenDraws_data();
    void schemeAStoresThenAdvancesThenDraws();
    void schemeAAsksForComponentsBelow255();
    void generatorStaysBelowItsRange();
    void drawAllShowsStoredColoursAtOnce();
    void aTickRepaintsOnlyItsSquare();
};

void TestBoard::startTable()
{
    auto form = CreateMainWindow();
    TBoardProbe board(*form);
    QCOMPARE(board.WhichLED(), Expected::RingLED(0));
    QCOMPARE(std::size_t(bLEDIndexMax) + 1, Expected::cLEDs);
    for (int led = 0; led < int(Expected::cLEDs); ++led) {
        const TLED shown = board.LED(led);
        QCOMPARE(shown.Corner, Expected::StartLED(led).Corner);
        QCOMPARE(Hex(shown.Colour), Hex(Expected::StartLED(led).Colour));
        // Every square lies inside the drawing area.
        QVERIFY2(QRect(0, 0, cSize, cSize).contains(Expected::LEDSquare(shown.Corner)),
                 qPrintable(QStringLiteral("%1 at (%2, %3) reaches past the drawing area")
                                .arg(Board::LEDName(led))
                                .arg(shown.Corner.x())
                                .arg(shown.Corner.y())));
    }
}

void TestBoard::drawingAreaIsWhiteUntilShown()
{
    auto form = CreateMainWindow();
    QCOMPARE(form->imgIm->size(), QSize(cSize, cSize));
    const QString difference = DrawingAreaDifference(*form, TExpectedBoard());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestBoard::shownBoardIsTheStartTable()
{
    auto form = ShowMainWindow();
    QVERIFY(form);
    const TExpectedBoard& expected = StartBoard();
    QString difference = DrawingAreaDifference(*form, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    difference = ScreenDifference(*form, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestBoard::drawRectWritesOneLEDSquare_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::newRow("right-hand LED") << 290 << 150;
    QTest::newRow("top-left corner") << 0 << 0;
    QTest::newRow("bottom-right corner") << cSize - Expected::cLEDSize << cSize - Expected::cLEDSize;
    QTest::newRow("centre") << 150 << 150;
}

void TestBoard::drawRectWritesOneLEDSquare()
{
    QFETCH(int, x);
    QFETCH(int, y);
    auto form = CreateMainWindow();
    const std::uint32_t colour = 0x010203;
    form->DrawRect(x, y, BoardColour(colour));
    TExpectedBoard expected;
    expected.LED(QPoint(x, y), colour);
    const QString difference = DrawingAreaDifference(*form, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestBoard::schemeAStoresThenAdvancesThenDraws_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("storedAt");
    QTest::addColumn<int>("drawn");
    QTest::addColumn<int>("drawnColourOfStep"); // 0: still the start colour
    // Through the first revolution each step stores a colour at the ring
    // LED it leaves and draws the next one in its start colour; the step
    // back at the top draws the first colour chosen.
    using Expected::RingLED;
    const int ring = int(Expected::cRingLEDs);
    const int last = RingLED(std::size_t(ring - 1));
    for (int step = 1; step < ring; ++step)
        QTest::addRow("step %d", step) << step << RingLED(std::size_t(step - 1)) << RingLED(std::size_t(step)) << 0;
    QTest::addRow("step %d: first visible change", ring) << ring << last << RingLED(0) << 1;
    QTest::addRow("step %d", ring + 1) << ring + 1 << RingLED(0) << RingLED(1) << 2;
    QTest::addRow("step %d", 2 * ring) << 2 * ring << last << RingLED(0) << ring + 1;
}

namespace {

// Step n draws blue 3n, green 3n + 1 and red 3n + 2, in that order, so a
// colour tells which step made it and whether its components were swapped.
std::uint32_t ColourOfStep(int step)
{
    return std::uint32_t(3 * step + 2) << 16 | std::uint32_t(3 * step + 1) << 8 | std::uint32_t(3 * step);
}

} // namespace

void TestBoard::schemeAStoresThenAdvancesThenDraws()
{
    QFETCH(int, steps);
    QFETCH(int, storedAt);
    QFETCH(int, drawn);
    QFETCH(int, drawnColourOfStep);

    std::vector<std::int32_t> values;
    for (int step = 1; step <= steps; ++step)
        values.insert(values.end(), {3 * step, 3 * step + 1, 3 * step + 2});
    TScriptedRandom random(values);

    auto form = ShowMainWindow();
    QVERIFY(form);
    TBoardProbe board(*form);

    // What the board must look like after each step, built step by step
    // from the rule itself: store, move on by two, draw the LED moved to.
    std::array<TLED, Expected::cLEDs> model = cStartBoard;
    TExpectedBoard expected = BoardOf(model);
    int which = Expected::RingLED(0);
    for (int step = 1; step <= steps; ++step) {
        form->SchemeA();
        model[std::size_t(which)].Colour = ColourOfStep(step);
        which = Expected::NextRingLED(which);
        expected.LED(model[std::size_t(which)]);
        const QString difference = DrawingAreaDifference(*form, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("after step %1: ").arg(step) + difference));
    }

    QCOMPARE(board.WhichLED(), drawn);
    QCOMPARE(Hex(board.Colour(storedAt)), Hex(ColourOfStep(steps)));
    const std::uint32_t shown = drawnColourOfStep ? ColourOfStep(drawnColourOfStep) : Expected::StartLED(drawn).Colour;
    const QPoint middle = Expected::LEDMiddle(Expected::StartLED(drawn).Corner);
    QTRY_COMPARE(Hex(ShownPixel(*form, middle)), Hex(shown));
    const QString difference = ScreenDifference(*form, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    // The centre never changes.
    for (int led = 0; led < int(Expected::cLEDs); ++led)
        if (!Expected::IsRingLED(led))
            QCOMPARE(Hex(board.Colour(led)), Hex(Expected::StartLED(led).Colour));
}

void TestBoard::schemeAAsksForComponentsBelow255()
{
    TScriptedRandom random({254, 254, 254});
    auto form = CreateMainWindow();
    form->SchemeA();
    QCOMPARE(random.Ranges, std::vector<std::int32_t>({255, 255, 255}));
    QCOMPARE(Hex(TBoardProbe(*form).Colour(0)), Hex(0xFEFEFE));
}

void TestBoard::generatorStaysBelowItsRange()
{
    // Every value of 0 .. 254 comes, and none outside it: the generator is
    // asked for a value below 255, so no component is ever 255.
    Randomize();
    std::array<bool, 255> seen{};
    for (int i = 0; i < 20000; ++i) {
        const std::int32_t value = Random(255);
        QVERIFY2(value >= 0 && value < 255, qPrintable(QString::number(value)));
        seen[std::size_t(value)] = true;
    }
    const auto missing = std::find(seen.begin(), seen.end(), false);
    QVERIFY2(missing == seen.end(), qPrintable(QStringLiteral("%1 never came").arg(missing - seen.begin())));
}

void TestBoard::drawAllShowsStoredColoursAtOnce()
{
    TScriptedRandom random({10, 20, 30, 40, 50, 60});
    auto form = ShowMainWindow();
    QVERIFY(form);
    form->SchemeA();
    form->SchemeA();
    // Stored at the ring's first two LEDs, drawn nowhere yet.
    QString difference = DrawingAreaDifference(*form, StartBoard());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    form->DrawAll();
    std::array<TLED, Expected::cLEDs> model = cStartBoard;
    model[std::size_t(Expected::RingLED(0))].Colour = 0x1E140A; // red 30, green 20, blue 10
    model[std::size_t(Expected::RingLED(1))].Colour = 0x3C3228; // red 60, green 50, blue 40
    difference = DrawingAreaDifference(*form, BoardOf(model, StartBoard()));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

namespace {

// Collects the regions that a widget paints.
class TPaintRecorder : public QObject {
public:
    QRegion Painted;
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            Painted += static_cast<QPaintEvent*>(event)->region();
            ++Paints;
        }
        return false;
    }
};

} // namespace

void TestBoard::aTickRepaintsOnlyItsSquare()
{
    TScriptedRandom random({});
    auto form = ShowMainWindow();
    QVERIFY(form);
    QTest::qWait(50);

    TPaintRecorder recorder;
    form->imgIm->installEventFilter(&recorder);
    form->Timer1Timer();
    QTRY_VERIFY(recorder.Paints > 0);
    QTest::qWait(50);
    // The first tick draws the ring's second LED.
    QCOMPARE(recorder.Painted, QRegion(Expected::LEDSquare(Expected::StartLED(Expected::RingLED(1)).Corner)));
}

KTW305_TEST_MAIN(TestBoard)
#include "tst_board.moc"
