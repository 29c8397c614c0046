// SPDX-License-Identifier: MIT
// The window under long and rough use: a long soak of ticks, clicks far
// faster than the timer, message boxes opened and closed while it ticks.

#include "resident_memory.h"
#include "test_support.h"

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

// What must hold of the board after every tick; empty if it does.
QString BrokenInvariant(const TBoardProbe& board)
{
    if (board.WhichLED() % 2 != 0 || board.WhichLED() > 14)
        return QStringLiteral("bWhichLED is %1").arg(board.WhichLED());
    for (int led = 0; led <= bLEDIndexMax; ++led) {
        const Expected::TLED now = board.LED(led);
        if (now.Corner != Expected::cStartBoard[std::size_t(led)].Corner)
            return QStringLiteral("LED %1 moved").arg(led);
        if (now.Colour >> 24)
            return QStringLiteral("LED %1 has bits above blue").arg(led);
        if (led % 2 == 1 && now.Colour != Expected::cRed)
            return QStringLiteral("centre LED %1 is no longer red").arg(led);
        const auto full = [&](int shift) { return (now.Colour >> shift & 0xFF) == 0xFF; };
        if (led % 2 == 0 && (full(16) || full(8) || full(0)))
            return QStringLiteral("ring LED %1 has a component at 255").arg(led);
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
    for (int led = 0; led <= bLEDIndexMax; ++led)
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
        QVERIFY(board.WhichLED() % 2 == 0 && board.WhichLED() <= 14);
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
    QVERIFY(board.WhichLED() % 2 == 0 && board.WhichLED() <= 14);
}

KTW305_TEST_MAIN(TestReliability)
#include "tst_reliability.moc"
