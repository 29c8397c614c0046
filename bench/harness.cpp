// SPDX-License-Identifier: MIT
// Puts KTW305's own window, or the floor's, through one piece of work, for
// bench/run.py to measure. Prints what it measured itself as JSON.
//
//   ktw305_harness program|floor ticks N        N ticks at the real period, then exit; under
//                                               callgrind, counts from tick 20 to tick N only
//   ktw305_harness program|floor own-tick N     N ticks' own work, called directly
//   ktw305_harness program|floor own-drawall N  N full redraws, called directly
//   ktw305_harness program|floor timer          tick periods and offsets from their schedule
//                                               over 100 ticks, ticks in 10 s
//   ktw305_harness program|floor paint N        pixels repainted per tick over N ticks
//   ktw305_harness program|floor memory         resident memory after 1,000 and 10,000
//                                               ticks, the period cut to 1 ms

#include "expected.h"
#include "floor_window.h"
#include "ktw305u1.h"
#include "platform/application.h"
#include "platform/timer.h"
#include "resident_memory.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPaintEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <time.h>

#include <valgrind/callgrind.h>

namespace {

// What the harness needs of either window.
struct TSubject {
    QWidget* Window = nullptr;
    QWidget* Board = nullptr;
    std::function<void(std::function<void()>)> OnTick; // runs the function after every tick
    std::function<void()> Start;
    std::function<void(int)> SetPeriod;
    std::function<void()> OwnTick;
    std::function<void()> DrawAll;
};

class TPaintArea : public QObject {
public:
    long long Pixels = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const QRegion& region = static_cast<QPaintEvent*>(event)->region();
            Pixels = std::accumulate(region.begin(), region.end(), Pixels, [](long long sum, const QRect& rect) {
                return sum + static_cast<long long>(rect.width()) * rect.height();
            });
        }
        return false;
    }
};

double CpuMicroseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

void Settle()
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// The subject's ticks, counted from when this is made.
class TTicks {
public:
    explicit TTicks(TSubject& subject)
    {
        subject.OnTick([this] { ++fCount; });
    }
    TTicks(const TTicks&) = delete;
    TTicks& operator=(const TTicks&) = delete;

    int Count() const { return fCount; }
    // Waits, handling events, until `more` ticks have come.
    void Wait(int more) const
    {
        const int target = fCount + more;
        while (fCount < target)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

private:
    int fCount = 0;
};

// own-tick, own-drawall: the work called `count` times.
int OwnWork(const std::function<void()>& work, int count)
{
    for (int i = 0; i < count; ++i) {
        work();
        QCoreApplication::processEvents();
    }
    std::printf("{\"calls\": %d}\n", count);
    return 0;
}

// ticks: `count` ticks at the real period; under callgrind, counted from
// once the window has settled into ticking, so that the count holds ticks
// only, whatever start-up did. Ends the process at the last tick.
int Ticks(TSubject& subject, const TTicks& ticks, int count)
{
    constexpr int cFirstCounted = 20;
    subject.OnTick([&] {
        if (ticks.Count() == cFirstCounted)
            CALLGRIND_ZERO_STATS;
        if (ticks.Count() == count) {
            CALLGRIND_DUMP_STATS;
            std::_Exit(0);
        }
    });
    subject.Start();
    QCoreApplication::exec();
    return 1;
}

// paint: the pixels repainted per tick over `count` ticks, beside an LED's.
int PixelsPerTick(TSubject& subject, const TTicks& ticks, int count)
{
    TPaintArea painted;
    subject.Board->installEventFilter(&painted);
    subject.Start();
    // The paint right after the start is the button's new caption.
    ticks.Wait(1);
    Settle();
    const long long pixelsBefore = painted.Pixels;
    const int ticksBefore = ticks.Count();
    ticks.Wait(count);
    subject.Start(); // Stop Timer
    Settle();
    // cppcheck-suppress duplicateExpression ; the paint events add to Pixels meanwhile
    const long long pixels = painted.Pixels - pixelsBefore;
    // cppcheck-suppress duplicateExpression ; ticks counts on in the tick's callback
    const int ticked = ticks.Count() - ticksBefore;
    std::printf("{\"pixels_per_tick\": %.1f, \"led_pixels\": %d}\n", double(pixels) / double(ticked),
                Expected::LEDPixels());
    return 0;
}

// memory: resident memory after 1,000 and 10,000 ticks, one a millisecond.
int Memory(TSubject& subject, const TTicks& ticks)
{
    subject.SetPeriod(1);
    subject.Start();
    ticks.Wait(1000);
    const long long after1000 = ResidentKilobytes();
    ticks.Wait(9000);
    std::printf("{\"rss_kb_after_1000\": %lld, \"rss_kb_after_10000\": %lld}\n", after1000, ResidentKilobytes());
    return 0;
}

// CLOCK_MONOTONIC's time, in nanoseconds.
qint64 Now()
{
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// Ticks against their schedule: the periods' mean, their spread (the
// standard deviation about the mean) and their worst deviation from the
// tick period, and the median of the ticks' offsets from the schedule, in
// milliseconds.
struct TScheduleFigures {
    double Mean = 0;
    double Spread = 0;
    double Worst = 0;
    double MedianOffset = 0;
};

// The figures of ticks at the times `at` (ns) of a timer started at
// `started`, whose schedule is a tick every period from the start.
TScheduleFigures AgainstSchedule(const std::vector<qint64>& at, qint64 started)
{
    constexpr double cPeriod = Expected::cTickPeriod;
    TScheduleFigures figures;
    double sum = 0;
    std::vector<double> periods, offsets;
    for (std::size_t i = 0; i < at.size(); ++i) {
        offsets.push_back(std::abs(double(at[i] - started) / 1e6 - cPeriod * double(i + 1)));
        if (i == 0)
            continue;
        const double period = double(at[i] - at[i - 1]) / 1e6;
        periods.push_back(period);
        sum += period;
        figures.Worst = std::max(figures.Worst, std::abs(period - cPeriod));
    }
    figures.Mean = sum / double(periods.size());
    const double mean = figures.Mean;
    const double squares = std::accumulate(periods.begin(), periods.end(), 0.0, [mean](double sum, double period) {
        return sum + (period - mean) * (period - mean);
    });
    figures.Spread = std::sqrt(squares / double(periods.size()));
    std::sort(offsets.begin(), offsets.end());
    figures.MedianOffset = offsets[offsets.size() / 2];
    return figures;
}

// timer: the first 100 tick periods and 101 offsets against the schedule
// set at the start: one every tick period from the click; then the ticks
// in 10 s, and the processor time they took. The clock is
// CLOCK_MONOTONIC's, whose marks at every whole period a coarse timer
// moves its ticks towards, by up to 5 % of the period a tick; started
// halfway between two marks, the ticks of such a timer would stray from
// the schedule by up to half a period.
int Timer(TSubject& subject, const TTicks& ticks)
{
    std::vector<qint64> at;
    subject.OnTick([&] { at.push_back(Now()); });
    while (Now() / 1'000'000 % Expected::cTickPeriod != Expected::cTickPeriod / 2) {}
    const qint64 started = Now();
    subject.Start();
    ticks.Wait(101);
    const TScheduleFigures figures = AgainstSchedule(std::vector<qint64>(at.begin(), at.begin() + 101), started);

    const int before = ticks.Count();
    const double cpuBefore = CpuMicroseconds();
    QEventLoop tenSeconds;
    QTimer::singleShot(10'000, Qt::PreciseTimer, &tenSeconds, &QEventLoop::quit);
    tenSeconds.exec();
    const double cpu = CpuMicroseconds() - cpuBefore;
    // cppcheck-suppress duplicateExpression ; ticks counts on in the tick's callback
    const int ticked = ticks.Count() - before;
    std::printf("{\"mean_period_ms\": %.3f, \"period_spread_ms\": %.3f, \"worst_deviation_ms\": %.3f, "
                "\"median_offset_ms\": %.3f, \"ticks_in_10s\": %d, \"cpu_us_per_tick\": %.1f}\n",
                figures.Mean, figures.Spread, figures.Worst, figures.MedianOffset, ticked, cpu / ticked);
    return 0;
}

// Shows the subject's window and puts it through the mode's work.
int Run(TSubject& subject, const std::string& mode, int count)
{
    subject.Window->show();
    Settle();
    if (mode == "own-tick")
        return OwnWork(subject.OwnTick, count);
    if (mode == "own-drawall")
        return OwnWork(subject.DrawAll, count);
    const TTicks ticks(subject);
    if (mode == "ticks")
        return Ticks(subject, ticks, count);
    if (mode == "paint")
        return PixelsPerTick(subject, ticks, count);
    if (mode == "memory")
        return Memory(subject, ticks);
    if (mode == "timer")
        return Timer(subject, ticks);
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s program|floor MODE [N]\n", argv[0]);
        return 2;
    }
    const std::string which = argv[1];
    const std::string mode = argv[2];
    const int count = argc > 3 ? std::atoi(argv[3]) : 0;
    TSubject subject;

    if (which == "program") {
        // Changed as it runs, through Application.
        TApplication application(argc, argv, KTW305Identity); // NOLINT(misc-const-correctness)
        RequireDerivedFormResource = true;
        Application->Initialize();
        Application->CreateForm(KTW305f1);
        subject.Window = KTW305f1;
        subject.Board = KTW305f1->imgIm;
        subject.OnTick = [](std::function<void()> then) {
            QObject::connect(KTW305f1->Timer1, &TTimer::timeout, std::move(then));
        };
        subject.Start = [] { KTW305f1->buByTimer->click(); };
        subject.SetPeriod = [](int milliseconds) { KTW305f1->Timer1->SetInterval(milliseconds); };
        subject.OwnTick = [] { KTW305f1->SchemeA(); };
        subject.DrawAll = [] { KTW305f1->DrawAll(); };
        return Run(subject, mode, count);
    }
    // Changed as it runs, through qApp.
    QApplication application(argc, argv); // NOLINT(misc-const-correctness)
    TFloorWindow window;
    subject.Window = &window;
    subject.Board = window.Board;
    subject.OnTick = [&](std::function<void()> then) {
        QObject::connect(&window.Timer, &QTimer::timeout, std::move(then));
    };
    subject.Start = [&] { window.ByTimer->click(); };
    subject.SetPeriod = [&](int milliseconds) { window.Timer.setInterval(milliseconds); };
    subject.OwnTick = [&] { window.Tick(); };
    subject.DrawAll = [&] { window.DrawAll(); };
    return Run(subject, mode, count);
}
