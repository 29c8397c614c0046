// SPDX-License-Identifier: MIT
// The window under long and rough use: a long soak of ticks, clicks far
// faster than the timer, message boxes opened and closed while it ticks.

#include "resident_memory.h"
#include "test_support.h"

#include "board_words.h"
#include "expected.h"
#include "expected_board.h"
#include "ktw305u1.h"
#include "platform/message.h"
#include "platform/timer.h"

#include <QPushButton>

#include <cstdio>

namespace {

constexpr int cSoakTicks = 100'000;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool cMemoryIsMeasurable = false; // the sanitizer holds freed memory back
#else
constexpr bool cMemoryIsMeasurable = true;
#endif

// Why bWhichLED is not a ring LED, as it must always be; empty if it is.
QString WhichLEDOffTheRing(const TBoardProbe& board)
{
    if (Expected::IsRingLED(board.WhichLED()))
        return {};
    return QStringLiteral("bWhichLED is %1, no ring LED").arg(board.WhichLED());
}

// What must hold of the board after every tick; empty if it does.
QString BrokenInvariant(const TBoardProbe& board)
{
    if (QString offTheRing = WhichLEDOffTheRing(board); !offTheRing.isEmpty())
        return offTheRing;
    for (int led = 0; led < int(Expected::cLEDs); ++led) {
        const Expected::TLED now = board.LED(led);
        const Expected::TLED& start = Expected::StartLED(led);
        if (now.Corner != start.Corner)
            return QStringLiteral("%1 moved from (%2, %3) to (%4, %5)")
                .arg(Board::LEDName(led))
                .arg(start.Corner.x())
                .arg(start.Corner.y())
                .arg(now.Corner.x())
                .arg(now.Corner.y());
        if (now.Colour >> 24)
            return QStringLiteral("%1 has bits above blue: %2")
                .arg(Board::LEDName(led))
                .arg(now.Colour, 8, 16, QLatin1Char('0'));
        if (!Expected::IsRingLED(led) && now.Colour != start.Colour)
            return QStringLiteral("centre %1 is %2, no longer %3")
                .arg(Board::LEDName(led), Board::Hex(now.Colour), Board::Hex(start.Colour));
        const auto full = [&](int shift) { return (now.Colour >> shift & 0xFF) == 0xFF; };
        if (Expected::IsRingLED(led) && (full(16) || full(8) || full(0)))
            return QStringLiteral("ring %1 is %2, a component at 255").arg(Board::LEDName(led), Board::Hex(now.Colour));
    }
    return {};
}

} // namespace

class TestReliability : public QObject {
    Q_OBJECT

private slots:
    void soak();
    void clicksFasterThanTheTimer_data();
    void clicksFasterThanTheTimer();
    void messagesOpenedAndClosedWhileTicking();
};

void TestReliability::soak()
{
    auto form = ShowMainWindow();
    QVERIFY(form);
    TBoardProbe board(*form);

    int ticks = 0;
    QString broken;
    long long warmMemory = 0;
    QEventLoop loop;
    // Connected after the layout's binding, so it runs after each SchemeA.
    QObject::connect(form->Timer1, &TTimer::timeout, &loop, [&] {
        ++ticks;
        if (broken.isEmpty())
            broken = BrokenInvariant(board);
        if (ticks == 10'000)
            warmMemory = ResidentKilobytes();
        if (ticks == cSoakTicks || !broken.isEmpty())
            loop.quit();
    });
    form->Timer1->SetInterval(0);
    form->buByTimer->click();
    loop.exec();
    form->buByTimer->click();
    QCoreApplication::processEvents();

    QVERIFY2(broken.isEmpty(), qPrintable(QStringLiteral("after tick %1: ").arg(ticks) + broken));
    QCOMPARE(ticks, cSoakTicks);

    // Redrawn in full, the drawing area holds exactly the board's squares on
    // white, each LED in the colour the board holds for it.
    form->DrawAll();
    TExpectedBoard expected;
    for (int led = 0; led < int(Expected::cLEDs); ++led)
        expected.LED(board.LED(led));
    const QString difference = DrawingAreaDifference(*form, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    if (cMemoryIsMeasurable) {
        const long long grown = ResidentKilobytes() - warmMemory;
        qInfo("resident memory after 10,000 ticks: %lld KiB; after %d: %+lld KiB", warmMemory, cSoakTicks, grown);
        QVERIFY2(grown < 1024, qPrintable(QStringLiteral("grew by %1 KiB").arg(grown)));
    }
}

void TestReliability::clicksFasterThanTheTimer_data()
{
    QTest::addColumn<bool>("ticksBetween");
    QTest::newRow("no ticks between clicks") << false;
    QTest::newRow("ticks between clicks") << true;
}

void TestReliability::clicksFasterThanTheTimer()
{
    QFETCH(bool, ticksBetween);
    auto form = ShowMainWindow();
    QVERIFY(form);
    TBoardProbe board(*form);
    if (ticksBetween)
        form->Timer1->SetInterval(0);

    for (int click = 1; click <= 3000; ++click) {
        QTest::mouseClick(form->buByTimer, Qt::LeftButton);
        const bool running = click % 2 == 1;
        QCOMPARE(form->Timer1->Enabled(), running);
        QCOMPARE(form->buByTimer->text(), running ? Expected::cStopCaption : Expected::cStartCaption);
        if (ticksBetween)
            QCoreApplication::processEvents();
        const QString offTheRing = WhichLEDOffTheRing(board);
        QVERIFY2(offTheRing.isEmpty(), qPrintable(QStringLiteral("after click %1: ").arg(click) + offTheRing));
    }
}

void TestReliability::messagesOpenedAndClosedWhileTicking()
{
    auto form = ShowMainWindow();
    QVERIFY(form);
    TBoardProbe board(*form);
    form->Timer1->SetInterval(1);
    form->buByTimer->click();

    int ticks = 0;
    QObject::connect(form->Timer1, &TTimer::timeout, form.get(), [&] { ++ticks; });
    TMessageBoxHand hand;
    for (int round = 0; round < 200; ++round) {
        const int ticksBefore = ticks;
        // Each box stays until the timer has ticked behind it. It is a
        // message as a handler shows one: the error box would not do, as
        // the failing tick stops the animation before it opens.
        hand.closeWhen = [&] { return ticks > ticksBefore; };
        ShowMessage(QStringLiteral("Message %1 of 200").arg(round + 1));
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }
    QCOMPARE(hand.Seen.size(), std::size_t(200));
    QVERIFY(form->Timer1->Enabled());
    QCOMPARE(form->buByTimer->text(), Expected::cStopCaption);
    const QString offTheRing = WhichLEDOffTheRing(board);
    QVERIFY2(offTheRing.isEmpty(), qPrintable(offTheRing));
}

KTW305_TEST_MAIN(TestReliability)
#include "tst_reliability.moc"
