// SPDX-License-Identifier: MIT
// The timer control: what its properties, set as the layout sets them, make
// the event loop run, and which of its events are ticks.

#include "platform/timer.h"

#include <QAbstractEventDispatcher>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The timers that the event loop runs for the control.
QList<QAbstractEventDispatcher::TimerInfo> Running(TTimer& timer)
{
    return QAbstractEventDispatcher::instance()->registeredTimers(&timer);
}

} // namespace

class TestTimer : public QObject {
    Q_OBJECT

private slots:
    void propertiesSetWhatRuns_data();
    void propertiesSetWhatRuns();
    void enablingStartsANewPeriod_data();
    void enablingStartsANewPeriod();
    void ticksOnlyWhileEnabled();
    void otherTimersOfTheControlAreNoTicks();
};

// Each step is a property and its value, written through the meta-object
// as the layout writes them; -1 for the interval that runs means none.
void TestTimer::propertiesSetWhatRuns_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("running");

    QTest::newRow("new") << QStringList{} << false << 0 << -1;
    QTest::newRow("interval, then enabled") << QStringList{"Interval=100", "Enabled=1"} << true << 100 << 100;
    QTest::newRow("enabled, then interval") << QStringList{"Enabled=1", "Interval=100"} << true << 100 << 100;
    QTest::newRow("interval changed while enabled")
        << QStringList{"Interval=100", "Enabled=1", "Interval=30"} << true << 30 << 30;
    QTest::newRow("interval changed while disabled")
        << QStringList{"Interval=100", "Enabled=1", "Enabled=0", "Interval=30"} << false << 30 << -1;
    QTest::newRow("disabled") << QStringList{"Interval=100", "Enabled=1", "Enabled=0"} << false << 100 << -1;
    QTest::newRow("enabled twice") << QStringList{"Interval=100", "Enabled=1", "Enabled=1"} << true << 100 << 100;
    QTest::newRow("zero interval") << QStringList{"Interval=0", "Enabled=1"} << true << 0 << 0;
}

void TestTimer::propertiesSetWhatRuns()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, enabled);
    QFETCH(int, interval);
    QFETCH(int, running);

    TTimer timer;
    for (const QString& step : steps) {
        const QStringList parts = step.split(u'=');
        QVERIFY(timer.setProperty(parts[0].toLatin1().constData(), parts[1].toInt()));
    }
    QCOMPARE(timer.Enabled(), enabled);
    QCOMPARE(timer.property("Enabled").toBool(), enabled);
    QCOMPARE(timer.Interval(), interval);
    QCOMPARE(timer.property("Interval").toInt(), interval);
    const auto timers = Running(timer);
    if (running < 0) {
        QVERIFY(timers.isEmpty());
        return;
    }
    QCOMPARE(timers.size(), 1);
    QCOMPARE(timers.front().interval, running);
    // Kept to the millisecond, not rounded to save wake-ups.
    QCOMPARE(timers.front().timerType, Qt::PreciseTimer);
    QVERIFY(!timer.isVisible());
}

// Most of a long period has gone; enabling the timer again, or giving it an
// interval, starts the period afresh.
void TestTimer::enablingStartsANewPeriod_data()
{
    QTest::addColumn<bool>("byInterval");
    QTest::newRow("enabled again") << false;
    QTest::newRow("interval set again") << true;
}

void TestTimer::enablingStartsANewPeriod()
{
    QFETCH(bool, byInterval);
    constexpr int cPeriod = 1000;
    TTimer timer;
    timer.SetInterval(cPeriod);
    timer.SetEnabled(true);
    QTest::qWait(700);
    if (byInterval)
        timer.SetInterval(cPeriod);
    else
        timer.SetEnabled(true);
    const auto timers = Running(timer);
    QCOMPARE(timers.size(), 1);
    QVERIFY(QAbstractEventDispatcher::instance()->remainingTime(timers.front().timerId) > cPeriod / 2);
}

void TestTimer::ticksOnlyWhileEnabled()
{
    TTimer timer;
    QSignalSpy ticks(&timer, &TTimer::timeout);
    timer.SetInterval(5);
    QTest::qWait(50);
    QCOMPARE(ticks.count(), 0);

    timer.SetEnabled(true);
    QTRY_VERIFY(ticks.count() >= 3);

    timer.SetEnabled(false);
    const int stoppedAt = int(ticks.count());
    QTest::qWait(50);
    QCOMPARE(ticks.count(), stoppedAt);
}

void TestTimer::otherTimersOfTheControlAreNoTicks()
{
    TTimer timer;
    QSignalSpy ticks(&timer, &TTimer::timeout);
    timer.SetInterval(100'000);
    timer.SetEnabled(true);
    QVERIFY(timer.startTimer(0) != 0);
    QTest::qWait(50);
    QCOMPARE(ticks.count(), 0);
    QVERIFY(timer.Enabled());
}

QTEST_MAIN(TestTimer)
#include "tst_timer.moc"
