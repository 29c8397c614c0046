// SPDX-License-Identifier: MIT
//
// The wait at the end of a run on Wayland, for Qt 6.4.2 (Debian 12) and
// 6.8.2 (Debian 13).
//
// Qt 6.4.2 (qwaylanddisplay.cpp) reads the connection with two threads.
// For the first, the main thread prepares each read and wakes it to poll.
// When the event loop ends just after such a wake, the application's end
// stops that thread before it has run: it sees it is to quit and leaves
// without cancelling the read prepared for it, and the second thread then
// waits for that read for ever, and the program with it. A thread woken
// stays ready to run until it has run and slept again; once neither is, the
// prepared read has been taken up. The wait is bounded, as the threads are
// Qt's, not the program's. Qt 6.8.2 needs it as much: without it, 3
// keyboard Quits in 83 hung at the end on Qt 6.4.2 (3 in 50 when counted
// again) and 4 in 200 on Qt 6.8.2, there with the main thread and a reader
// thread each waiting for ever; with it, none in 200 on 6.8.2.
//
// tst_wayland's endsWithStatusZero shows it: its row "Quit by keyboard"
// lets the readers run last, so that without the wait the program hangs at
// the first of its runs. The wait can go when that row passes without it on
// every supported Qt.
#include "wayland_threads.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX)

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QThread>

#include <algorithm>

namespace {

// Whether the thread `task` of this process is one of Qt's Wayland readers
// (named "WaylandEventThread", cut to the 15 characters that Linux keeps)
// and is running or ready to run, as the kernel tells in /proc.
bool IsAWaylandReaderToRun(const QDir& tasks, const QString& task)
{
    QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
    if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "WaylandEventThr")
        return false;
    QFile stat(tasks.filePath(task + QStringLiteral("/stat")));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // "tid (name) state ...": the state follows the name's last ')'.
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')');
    return end >= 0 && end + 2 < line.size() && line.at(end + 2) == 'R';
}

// Whether any of Qt's Wayland readers is running or ready to run.
bool AWaylandReaderIsToRun()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    const QStringList entries = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return std::any_of(entries.cbegin(), entries.cend(),
                       [&](const QString& task) { return IsAWaylandReaderToRun(tasks, task); });
}

} // namespace

void AwaitWaylandReaders()
{
    QElapsedTimer waited;
    waited.start();
    while (AWaylandReaderIsToRun() && waited.elapsed() < 1000)
        QThread::msleep(1);
}

#else

// Elsewhere Qt has no Wayland platform.
void AwaitWaylandReaders() {}

#endif
