// SPDX-License-Identifier: MIT
// The board: its start table, how LEDs are drawn, and the colour scheme
// that recolours the ring, judged by the pixels of the drawing area and of
// the window on screen.

#include "test_support.h"

#include <algorithm>
#include <array>

namespace {

constexpr int cSize = Expected::cBoardSize;

struct TExpectedLED {
    int X;
    int Y;
    TGraphicsColor Color;
};

// The board at start, in the board's own colours.
std::array<TExpectedLED, 16> StartBoard()
{
    std::array<TExpectedLED, 16> board{};
    for (std::size_t led = 0; led < board.size(); ++led) {
        const Expected::TLED& expected = Expected::cStartBoard[led];
        board[led] = {expected.Corner.x(), expected.Corner.y(), BoardColour(expected.Colour)};
    }
    return board;
}
const std::array<TExpectedLED, 16> cStartBoard = StartBoard();

// The board that the LEDs make, each drawn over the last.
TExpectedBoard BoardOf(const std::array<TExpectedLED, 16>& leds, TExpectedBoard board = {})
{
    for (const TExpectedLED& led : leds)
        board.Square(led.X, led.Y, led.Color);
    return board;
}

} // namespace

class TestBoard : public QObject {
    Q_OBJECT

private slots:
    void startTable();
    void drawingAreaIsWhiteUntilShown();
    void shownBoardIsTheStartTable();
    void drawRectWritesNineByNine_data();
    void drawRectWritesNineByNine();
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
    QCOMPARE(board.WhichLED(), 0);
    for (int led = 0; led <= bLEDIndexMax; ++led) {
        QCOMPARE(board.X(led), cStartBoard[std::size_t(led)].X);
        QCOMPARE(board.Y(led), cStartBoard[std::size_t(led)].Y);
        QCOMPARE(board.Color(led), cStartBoard[std::size_t(led)].Color);
        // Every square lies inside the drawing area.
        QVERIFY(board.X(led) >= 0 && board.X(led) + 8 < cSize);
        QVERIFY(board.Y(led) >= 0 && board.Y(led) + 8 < cSize);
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
    auto form = CreateMainWindow();
    form->show();
    TExpectedBoard expected = BoardOf(cStartBoard);
    QString difference = DrawingAreaDifference(*form, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    difference = ScreenDifference(*form, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestBoard::drawRectWritesNineByNine_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::newRow("right-hand LED") << 290 << 150;
    QTest::newRow("top-left corner") << 0 << 0;
    QTest::newRow("bottom-right corner") << cSize - 9 << cSize - 9;
    QTest::newRow("centre") << 150 << 150;
}

void TestBoard::drawRectWritesNineByNine()
{
    QFETCH(int, x);
    QFETCH(int, y);
    auto form = CreateMainWindow();
    const TGraphicsColor color = RGBToColor(1, 2, 3);
    form->DrawRect(x, y, color);
    TExpectedBoard expected;
    expected.Square(x, y, color);
    const QString difference = DrawingAreaDifference(*form, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestBoard::schemeAStoresThenAdvancesThenDraws_data()
{
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("storedAt");
    QTest::addColumn<int>("drawn");
    QTest::addColumn<int>("drawnColourOfStep"); // 0: still the start colour
    for (int step = 1; step <= 7; ++step)
        QTest::addRow("step %d", step) << step << 2 * (step - 1) << 2 * step << 0;
    QTest::newRow("step 8: first visible change") << 8 << 14 << 0 << 1;
    QTest::newRow("step 9") << 9 << 0 << 2 << 2;
    QTest::newRow("step 16") << 16 << 14 << 0 << 9;
}

// Step n draws blue 3n, green 3n + 1 and red 3n + 2, in that order, so a
// colour tells which step made it and whether its components were swapped.
static TGraphicsColor ColourOfStep(int step)
{
    return RGBToColor(std::uint8_t(3 * step + 2), std::uint8_t(3 * step + 1), std::uint8_t(3 * step));
}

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

    auto form = CreateMainWindow();
    form->show();
    TBoardProbe board(*form);

    // What the board must look like after each step, built step by step
    // from the rule itself: store, move on by two, draw the LED moved to.
    std::array<TExpectedLED, 16> model = cStartBoard;
    TExpectedBoard expected = BoardOf(model);
    int which = 0;
    for (int step = 1; step <= steps; ++step) {
        form->SchemeA();
        model[std::size_t(which)].Color = ColourOfStep(step);
        which = (which + 2) % 16;
        const TExpectedLED& next = model[std::size_t(which)];
        expected.Square(next.X, next.Y, next.Color);
        const QString difference = DrawingAreaDifference(*form, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("after step %1: ").arg(step) + difference));
    }

    QCOMPARE(board.WhichLED(), drawn);
    QCOMPARE(board.Color(storedAt), ColourOfStep(steps));
    const TGraphicsColor shown
        = drawnColourOfStep ? ColourOfStep(drawnColourOfStep) : cStartBoard[std::size_t(drawn)].Color;
    const TExpectedLED& led = cStartBoard[std::size_t(drawn)];
    QTRY_COMPARE(ScreenColor(form->imgIm->grab().toImage(), Expected::LEDMiddle(QPoint(led.X, led.Y))), shown);
    const QString difference = ScreenDifference(*form, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    // The centre never changes.
    for (int centre = 1; centre <= bLEDIndexMax; centre += 2)
        QCOMPARE(board.Color(centre), clRed);
}

void TestBoard::schemeAAsksForComponentsBelow255()
{
    TScriptedRandom random({254, 254, 254});
    auto form = CreateMainWindow();
    form->SchemeA();
    QCOMPARE(random.Ranges, std::vector<std::int32_t>({255, 255, 255}));
    QCOMPARE(TBoardProbe(*form).Color(0), RGBToColor(254, 254, 254));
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
    QVERIFY(std::all_of(seen.begin(), seen.end(), [](bool came) { return came; }));
}

void TestBoard::drawAllShowsStoredColoursAtOnce()
{
    TScriptedRandom random({10, 20, 30, 40, 50, 60});
    auto form = CreateMainWindow();
    form->show();
    form->SchemeA();
    form->SchemeA();
    // Stored at LEDs 0 and 2, drawn nowhere yet.
    TExpectedBoard expected = BoardOf(cStartBoard);
    QVERIFY(DrawingAreaDifference(*form, expected).isEmpty());

    form->DrawAll();
    std::array<TExpectedLED, 16> model = cStartBoard;
    model[0].Color = RGBToColor(30, 20, 10);
    model[2].Color = RGBToColor(60, 50, 40);
    expected = BoardOf(model, expected);
    const QString difference = DrawingAreaDifference(*form, expected);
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
    auto form = CreateMainWindow();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTest::qWait(50);

    TPaintRecorder recorder;
    form->imgIm->installEventFilter(&recorder);
    form->Timer1Timer();
    QTRY_VERIFY(recorder.Paints > 0);
    QTest::qWait(50);
    // The first tick draws LED 2, top-left (245, 50).
    QCOMPARE(recorder.Painted, QRegion(245, 50, 9, 9));
}

KTW305_TEST_MAIN(TestBoard)
#include "tst_board.moc"
