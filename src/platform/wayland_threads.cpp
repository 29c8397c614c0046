// SPDX-License-Identifier: MIT
#include "wayland_threads.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX)

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace {

// Whether a thread of this process named as Qt's Wayland readers are
// ("WaylandEventThread", cut to the 15 characters that Linux keeps) is
// running or ready to run, as the kernel tells in /proc.
bool AWaylandReaderIsToRun()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "WaylandEventThr")
            continue;
        QFile stat(tasks.filePath(task + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "tid (name) state ...": the state follows the name's last ')'.
        const QByteArray line = stat.readAll();
        const qsizetype end = line.lastIndexOf(')');
        if (end >= 0 && end + 2 < line.size() && line.at(end + 2) == 'R')
            return true;
    }
    return false;
}

} // namespace

void AwaitWaylandReaders()
{
    // Qt 6.4.2 (qwaylanddisplay.cpp) reads the connection with two threads.
    // For the first, the main thread prepares each read and wakes it to
    // poll. When the event loop ends just after such a wake, the
    // application's end stops that thread before it has run: it sees it
    // is to quit and leaves without cancelling the read prepared for it,
    // and the second thread then waits for that read for ever, and the
    // program with it. A thread woken stays ready to run until it has run
    // and slept again; once neither is, the prepared read has been taken
    // up. The wait is bounded, as the threads are Qt's, not the program's.
    QElapsedTimer waited;
    waited.start();
    while (AWaylandReaderIsToRun() && waited.elapsed() < 1000)
        QThread::msleep(1);
}

#else

// Elsewhere Qt has no Wayland platform.
void AwaitWaylandReaders() {}

#endif
