// SPDX-License-Identifier: MIT
// The Windows program as a screen reader reads it on Windows, through UI
// Automation: KTW305.exe under Wine on an X server of the test's own
// (x_window_system.h), its windows read by the reader of the Windows build
// (uia_tree.h), and what they say checked against what the screen shows.
//
// It runs the program that KTW305_PROGRAM names through the launcher that
// KTW305_LAUNCHER names (wine), in the Wine prefix that the environment
// names, with the reader that KTW305_UIA_READER names; for the box of a
// failing tick, the program that KTW305_FAILING_TICK_PROGRAM names.
//
// Wine's UI Automation gives no patterns (Invoke, so no press through the
// tree) and no localized control type, which Windows itself fills in: the
// buttons are pressed from the keyboard, as the reader presses keys.

#include "board_words.h"
#include "expected.h"
#include "launched_program.h"
#include "shown_board.h"
#include "uia_tree.h"
#include "wait_for.h"
#include "x_session.h"
#include "x_window_system.h"

#include <QFileInfo>
#include <QPointF>
#include <QRegularExpression>
#include <QtTest>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

using Board::Hex;
using Expected::cShownLEDs;

const QString cWindow = QStringLiteral("Window");
const QString cImage = QStringLiteral("Image");
const QString cButton = QStringLiteral("Button");
const QString cText = QStringLiteral("Text");

// Where a rectangle read and one expected may differ, in screen pixels: at
// a whole scale not at all; at a fractional one, the window's place in
// Qt's own pixels is rounded, and the rectangle's edges too.
int Slack(const TShownBoard& board)
{
    return board.WholeScale() ? 0 : 2;
}

bool Near(const QRect& read, const QRect& expected, int slack)
{
    return std::abs(read.left() - expected.left()) <= slack && std::abs(read.top() - expected.top()) <= slack
        && std::abs(read.right() - expected.right()) <= slack && std::abs(read.bottom() - expected.bottom()) <= slack;
}

QString Said(const QRect& area)
{
    return QStringLiteral("(%1, %2), %3 x %4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
}

// Where an area of the window, in its own pixels, is on the screen.
QRect OnScreen(const TShownBoard& board, const QRect& inWindow)
{
    const QPoint end = board.OnScreen(inWindow.topLeft() + QPoint(inWindow.width(), inWindow.height()));
    return QRect(board.OnScreen(inWindow.topLeft()), end - QPoint(1, 1));
}

// The square of the i-th LED that can be seen, in the window.
QRect LEDSquare(std::size_t i)
{
    return Expected::LEDSquare(Expected::cBoardOrigin + Expected::StartLED(cShownLEDs[i].LED).Corner);
}

// Whether the LED read at `place` on the screen, its square at any scale,
// covers the screen pixel `pixel`.
bool Covers(const QRect& place, QPoint pixel)
{
    const QPointF inSquare = (QPointF(pixel - place.topLeft()) + QPointF(0.5, 0.5)) * Expected::cLEDSize
        / double(place.width());
    return Expected::LEDCovers(QPoint(int(std::floor(inSquare.x())), int(std::floor(inSquare.y()))));
}

// The colour of every pixel of `area` on the screen that the LED read at
// `place` covers; none if they are not all one.
std::optional<std::uint32_t> OneColour(const TXSession& screen, const QRect& place, const QRect& area)
{
    const TScreenArea pixels = screen.Grab(area);
    if (pixels.Pixels.empty())
        return std::nullopt;
    std::optional<std::uint32_t> colour;
    for (int y = 0; y < pixels.Height; ++y)
        for (int x = 0; x < pixels.Width; ++x) {
            if (!Covers(place, area.topLeft() + QPoint(x, y)))
                continue;
            if (colour && *colour != pixels.At(x, y))
                return std::nullopt;
            colour = pixels.At(x, y);
        }
    return colour;
}

} // namespace

class TestUia : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void treeReadsAsTheScreenShows_data();
    void treeReadsAsTheScreenShows();
    void focusFollowsTabRoundTheButtons();
    void boxReadsItsTitleTextAndOK_data();
    void boxReadsItsTitleTextAndOK();

private:
    // The main window's tree, once the reader reads one; none, with the
    // reason, if it never does.
    std::optional<TUiaTree> ReadWindow(QString* why) const;
    // Reads the main window until `holds` is true of its tree; the last
    // tree read, or none.
    template <class TCondition>
    std::optional<TUiaTree> ReadUntil(TCondition holds, QString* why) const;
    // The main window's tree as the screen shows it now: the window by its
    // caption, the board, each LED that can be seen on its square in the
    // colour the screen shows there (at start, the start board's), and the
    // buttons by their captions, Start Timer's `byTimer`.
    void CheckTree(const TUiaTree& tree, bool atStart, const QString& byTimer) const;

    const TProgramUnderTest fUnderTest = TProgramUnderTest::Named("KTW305_PROGRAM", QString());
    const TProgramUnderTest fFailingTick = TProgramUnderTest::Named("KTW305_FAILING_TICK_PROGRAM", QString());
    TXWindowSystem fDesktop{TXWindowSystem::FromEnvironment(true, fUnderTest.Launcher)};
    TUiaReader fReader{qEnvironmentVariable("KTW305_UIA_READER"), fUnderTest.Launcher, fDesktop};
    TLaunchedProgram fProgram{fDesktop};
};

void TestUia::initTestCase()
{
    for (const char* variable : {"KTW305_PROGRAM", "KTW305_FAILING_TICK_PROGRAM", "KTW305_UIA_READER"})
        QVERIFY2(QFileInfo(qEnvironmentVariable(variable)).isFile(),
                 qPrintable(QStringLiteral("%1 names no Windows program: \"%2\"")
                                .arg(QLatin1String(variable), qEnvironmentVariable(variable))));
    QVERIFY2(!fUnderTest.Launcher.isEmpty(), "KTW305_LAUNCHER names no launcher (wine)");
    QString why;
    QVERIFY2(fDesktop.Start(&why), qPrintable(why));
}

void TestUia::cleanup()
{
    fProgram.End();
}

std::optional<TUiaTree> TestUia::ReadWindow(QString* why) const
{
    return ReadUntil([](const TUiaTree&) { return true; }, why);
}

template <class TCondition>
std::optional<TUiaTree> TestUia::ReadUntil(TCondition holds, QString* why) const
{
    std::optional<TUiaTree> tree;
    const bool held = QTest::qWaitFor(
        [&] {
            tree = fReader.Read(Expected::cCaption, why);
            return tree && holds(*tree);
        },
        cWaitLimit);
    // The last tree read, that may not hold: the caller says why.
    Q_UNUSED(held);
    return tree;
}

void TestUia::CheckTree(const TUiaTree& tree, bool atStart, const QString& byTimer) const
{
    const TShownBoard& shown = fProgram.Board();
    const int slack = Slack(shown);
    QVERIFY2(tree[0].Type == cWindow && tree[0].Name == Expected::cCaption,
             qPrintable(QStringLiteral("the window reads as %1").arg(tree[0].Said())));

    const std::size_t board = tree.Find(cImage, Expected::cBoardName);
    QVERIFY2(board != TUiaTree::cNone,
             qPrintable(QStringLiteral("no Image \"%1\" in the window:").arg(Expected::cBoardName) + tree.Said()));
    static const QRegularExpression oneSentence(QStringLiteral("^[A-Z][^.!?]*[a-z][^.!?]*[.]$"));
    QVERIFY2(
        oneSentence.match(tree[board].Description).hasMatch(),
        qPrintable(QStringLiteral("the board's description is not one sentence: \"%1\"").arg(tree[board].Description)));
    const QRect boardArea = OnScreen(shown,
                                     QRect(Expected::cBoardOrigin, QSize(Expected::cBoardSize, Expected::cBoardSize)));
    QVERIFY2(
        Near(tree[board].Place, boardArea, slack),
        qPrintable(
            QStringLiteral("the board is read at %1, it shows at %2").arg(Said(tree[board].Place), Said(boardArea))));

    const std::vector<std::size_t> leds = tree.Children(board);
    QVERIFY2(leds.size() == cShownLEDs.size(),
             qPrintable(QStringLiteral("the board holds %1 elements, not %2:").arg(leds.size()).arg(cShownLEDs.size())
                        + tree.Said()));
    static const QRegularExpression spoken(QStringLiteral("^#([0-9A-F]{6}) [a-z]+( [a-z]+)*$"));
    for (std::size_t i = 0; i < leds.size(); ++i) {
        const TUiaElement& led = tree[leds[i]];
        const QString place = QString::fromLatin1(cShownLEDs[i].Place);
        const QString which = Board::LEDName(cShownLEDs[i].LED);
        QVERIFY2(led.Type == cImage && led.Name == place,
                 qPrintable(QStringLiteral("%1 reads as %2").arg(which, led.Said())));
        const QRect square = OnScreen(shown, LEDSquare(i));
        QVERIFY2(
            Near(led.Place, square, slack),
            qPrintable(
                QStringLiteral("%1 is read at %2, its square shows at %3").arg(which, Said(led.Place), Said(square))));
        const QRegularExpressionMatch match = spoken.match(led.Description);
        QVERIFY2(match.hasMatch(), qPrintable(QStringLiteral("%1 says \"%2\"").arg(which, led.Description)));
        // Every screen pixel of the square read, but for its edges where
        // they may lie off the square.
        const QRect inside = led.Place.adjusted(slack, slack, -slack, -slack);
        const std::optional<std::uint32_t> colour = OneColour(fDesktop.Screen(), led.Place, inside);
        if (!colour)
            QFAIL(qPrintable(QStringLiteral("%1 is read at %2, where the screen shows more than one colour")
                                 .arg(which, Said(led.Place))));
        QVERIFY2(match.captured(1) == Hex(*colour).mid(1),
                 qPrintable(
                     QStringLiteral("%1 says \"%2\", the screen shows %3").arg(which, led.Description, Hex(*colour))));
        if (atStart) {
            const std::uint32_t start = Expected::StartLED(cShownLEDs[i].LED).Colour;
            QVERIFY2(*colour == start,
                     qPrintable(QStringLiteral("%1 shows %2 at start, not %3").arg(which, Hex(*colour), Hex(start))));
        }
    }

    for (const Expected::TButton& expected : Expected::cButtons) {
        const QString caption = QLatin1String(expected.Name) == QLatin1String(Expected::cByTimer.Name)
            ? byTimer
            : QString::fromLatin1(expected.Caption);
        const std::size_t button = tree.Find(cButton, caption);
        QVERIFY2(button != TUiaTree::cNone,
                 qPrintable(QStringLiteral("no Button \"%1\" in the window:").arg(caption) + tree.Said()));
        const QRect area = OnScreen(shown, expected.Geometry);
        QVERIFY2(Near(tree[button].Place, area, slack),
                 qPrintable(QStringLiteral("the button \"%1\" is read at %2, it shows at %3")
                                .arg(caption, Said(tree[button].Place), Said(area))));
    }
}

void TestUia::treeReadsAsTheScreenShows_data()
{
    QTest::addColumn<double>("scale");
    for (const double scale : cScreenScales)
        QTest::addRow("scale %g", scale) << scale;
}

void TestUia::treeReadsAsTheScreenShows()
{
    // At start; while the ring runs, Start Timer's new caption; with the
    // ring stopped after it ran, every LED in the colour it shows then.
    QFETCH(double, scale);
    QString why;
    QVERIFY2(fProgram.Launch(&why, fUnderTest, {.Scale = scale}), qPrintable(why));
    const TShownBoard& shown = fProgram.Board();
    std::optional<TUiaTree> tree = ReadWindow(&why);
    QVERIFY2(tree, qPrintable(why));
    CheckTree(*tree, true, Expected::cStartCaption);
    if (QTest::currentTestFailed())
        return;

    const TShownBoard::TRingColours start = shown.RingColours();
    QStringList unchanged;
    const auto allChanged = [&] { return (unchanged = shown.RingLEDsStillAs(start)).isEmpty(); };
    const auto captioned = [](const QString& caption) {
        return [caption](const TUiaTree& read) { return read.Find(cButton, caption) != TUiaTree::cNone; };
    };
    shown.Click(Expected::cByTimer);
    tree = ReadUntil(captioned(Expected::cStopCaption), &why);
    QVERIFY2(tree && tree->Find(cButton, Expected::cStopCaption) != TUiaTree::cNone,
             qPrintable(QStringLiteral("no Button \"%1\" while the ring runs: ").arg(Expected::cStopCaption)
                        + (tree ? tree->Said() : why)));
    QVERIFY2(QTest::qWaitFor(allChanged, cWaitLimit),
             qPrintable(QStringLiteral("the ring never changed all through: still as at start: ")
                        + unchanged.join(QStringLiteral(", "))));
    shown.Click(Expected::cByTimer);
    tree = ReadUntil(captioned(Expected::cStartCaption), &why);
    QVERIFY2(tree, qPrintable(why));
    shown.Settled();
    tree = ReadWindow(&why);
    QVERIFY2(tree, qPrintable(why));
    CheckTree(*tree, false, Expected::cStartCaption);
}

void TestUia::focusFollowsTabRoundTheButtons()
{
    // The first button of the tab order has the focus at start; each Tab
    // takes it to the next, and from the last back to the first.
    QString why;
    QVERIFY2(fProgram.Launch(&why, fUnderTest), qPrintable(why));
    QVERIFY2(fReader.Press(Expected::cCaption, {}, &why), qPrintable(why));
    for (std::size_t tabs = 0; tabs <= Expected::cButtons.size(); ++tabs) {
        if (tabs > 0)
            QVERIFY2(fReader.Press(Expected::cCaption, {QStringLiteral("tab")}, &why), qPrintable(why));
        const QString caption = QString::fromLatin1(Expected::cButtons[tabs % Expected::cButtons.size()].Caption);
        // The buttons that say they have the focus: this one alone.
        const auto focusedButtons = [](const TUiaTree& tree) {
            QStringList buttons;
            for (const std::size_t i : tree.Focused())
                if (tree[i].Type == cButton)
                    buttons << tree[i].Name;
            return buttons;
        };
        const std::optional<TUiaTree> tree = ReadUntil(
            [&](const TUiaTree& read) { return focusedButtons(read) == QStringList{caption}; }, &why);
        QVERIFY2(tree, qPrintable(why));
        QVERIFY2(
            focusedButtons(*tree) == QStringList{caption},
            qPrintable(
                QStringLiteral("after %1 Tabs the focus is not on the Button \"%2\" alone; on:").arg(tabs).arg(caption)
                + tree->Said(tree->Focused())));
    }
}

Q_DECLARE_METATYPE(Expected::TButton)

void TestUia::boxReadsItsTitleTextAndOK_data()
{
    // The program, the button that opens the box, and the box's text: each
    // placeholder's, and the error of the program whose every tick fails.
    QTest::addColumn<bool>("failingTick");
    QTest::addColumn<Expected::TButton>("button");
    QTest::addColumn<QString>("text");
    for (const Expected::TPlaceholder& placeholder : Expected::cPlaceholders)
        QTest::newRow(placeholder.Button.Name)
            << false << placeholder.Button << QString::fromLatin1(placeholder.Message);
    QTest::newRow("error box of a failing tick") << true << Expected::cByTimer << Expected::cFailingTickBoxText;
}

void TestUia::boxReadsItsTitleTextAndOK()
{
    // Opened from the keyboard: Tab to the button, Space; answered with
    // Return.
    QFETCH(bool, failingTick);
    QFETCH(Expected::TButton, button);
    QFETCH(QString, text);
    QString why;
    QVERIFY2(fProgram.Launch(&why, failingTick ? fFailingTick : fUnderTest), qPrintable(why));
    QStringList keys(Expected::TabsTo(button), QStringLiteral("tab"));
    keys << QStringLiteral("space");
    QVERIFY2(fReader.Press(Expected::cCaption, keys, &why), qPrintable(why));
    QVERIFY2(QTest::qWaitFor([&] { return fDesktop.OpenBoxes() == 1; }, cWaitLimit), "no box opened");

    std::optional<TUiaTree> box;
    QVERIFY2(QTest::qWaitFor([&] { return (box = fReader.Read(Expected::cTitle, &why)).has_value(); }, cWaitLimit),
             qPrintable(why));
    QVERIFY2((*box)[0].Type == cWindow && (*box)[0].Name == Expected::cTitle,
             qPrintable(QStringLiteral("the box reads as %1").arg((*box)[0].Said())));
    QVERIFY2(box->Find(cText, text) != TUiaTree::cNone,
             qPrintable(QStringLiteral("no Text \"%1\" in the box:").arg(text) + box->Said()));
    QVERIFY2(box->Find(cButton, QStringLiteral("OK")) != TUiaTree::cNone,
             qPrintable(QStringLiteral("no Button \"OK\" in the box:") + box->Said()));

    QVERIFY2(fReader.Press(Expected::cTitle, {QStringLiteral("return")}, &why), qPrintable(why));
    QVERIFY2(QTest::qWaitFor([&] { return fDesktop.OpenBoxes() == 0; }, cWaitLimit), "the box did not close on Return");
}

QTEST_GUILESS_MAIN(TestUia)
#include "tst_uia.moc"
