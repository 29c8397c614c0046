// SPDX-License-Identifier: MIT
// Starts a program on the X display named by DISPLAY and watches it from
// outside: how long until its board shows, and its memory then; with a
// tick count, clicks Start Timer and reports memory and CPU time after
// that many tick periods. With --callgrind, the program runs under
// callgrind and its counts are dumped once the board has shown. Its report
// names the tick period too, which bench/run.py sets its targets by.
//
//   ktw305_probe [--callgrind FILE] [--ticks N] PROGRAM
//
// Both the program and the floor open their window where expected.h says,
// and show the start board there.

#include "expected.h"
#include "x_session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

long long StatusKilobytes(qint64 pid, const char* field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [&](const QByteArray& l) { return l.startsWith(field); });
    if (line == lines.end())
        return -1;
    return line->mid(int(qstrlen(field))).trimmed().split(' ').front().toLongLong();
}

double CpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command name, which is in parentheses.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double ticksPerSecond = 100.0;
    return (fields[11].toDouble() + fields[12].toDouble()) / ticksPerSecond;
}

} // namespace

int main(int argc, char* argv[])
{
    // Changed as it runs, through qApp.
    QCoreApplication application(argc, argv); // NOLINT(misc-const-correctness)
    QStringList arguments = application.arguments().mid(1);
    QString callgrindFile;
    int ticks = 0;
    while (arguments.size() > 1 && arguments.front().startsWith(QLatin1String("--"))) {
        const QString option = arguments.takeFirst();
        if (option == QLatin1String("--callgrind"))
            callgrindFile = arguments.takeFirst();
        else if (option == QLatin1String("--ticks"))
            ticks = arguments.takeFirst().toInt();
    }
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: ktw305_probe [--callgrind FILE] [--ticks N] PROGRAM\n");
        return 2;
    }

    TXSession display;
    QString error;
    if (!display.Attach(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }

    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QString command = arguments.front();
    QStringList commandArguments;
    if (!callgrindFile.isEmpty()) {
        commandArguments = {QStringLiteral("--tool=callgrind"), QStringLiteral("--callgrind-out-file=") + callgrindFile,
                            command};
        command = QStringLiteral("valgrind");
    }
    QElapsedTimer clock;
    clock.start();
    program.start(command, commandArguments);
    if (!program.waitForStarted(10000))
        return 2;

    // The top LED's middle, in its start colour, where the window opens.
    const Expected::TLED& top = Expected::StartLED(Expected::RingLED(0));
    const QPoint middle = Expected::cWindowPosition + Expected::cBoardOrigin + Expected::LEDMiddle(top.Corner);
    while (display.Grab(middle.x(), middle.y(), 1, 1).Pixels != std::vector<std::uint32_t>{top.Colour}) {
        if (clock.elapsed() > 120000 || program.state() != QProcess::Running) {
            std::fprintf(stderr, "the board never showed\n");
            return 1;
        }
        QThread::usleep(200);
    }
    const double startupMs = double(clock.nsecsElapsed()) / 1e6;
    QThread::msleep(500);
    const long long startupPeak = StatusKilobytes(program.processId(), "VmHWM:");

    std::printf("{\"tick_period_ms\": %d, \"startup_ms\": %.2f, \"startup_peak_kb\": %lld", Expected::cTickPeriod,
                startupMs, startupPeak);
    if (!callgrindFile.isEmpty()) {
        QProcess::execute(QStringLiteral("callgrind_control"),
                          {QStringLiteral("--dump"), QString::number(program.processId())});
        QThread::msleep(1000);
    }
    if (ticks > 0) {
        const QPoint startTimer = Expected::cWindowPosition + Expected::cByTimer.Geometry.center();
        display.Click(startTimer.x(), startTimer.y());
        QThread::msleep(1000);
        const double cpuBefore = CpuSeconds(program.processId());
        QThread::msleep(ulong(ticks) * Expected::cTickPeriod);
        const double cpuAfter = CpuSeconds(program.processId());
        std::printf(", \"ticks\": %d, \"peak_kb\": %lld, \"rss_kb\": %lld, \"cpu_ms_per_tick\": %.4f", ticks,
                    StatusKilobytes(program.processId(), "VmHWM:"), StatusKilobytes(program.processId(), "VmRSS:"),
                    (cpuAfter - cpuBefore) * 1000 / ticks);
    }
    std::printf("}\n");
    program.kill();
    program.waitForFinished(10000);
    return 0;
}
