// SPDX-License-Identifier: MIT
#include "launched_program.h"

#include "wait_for.h"
#include "x_session.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

#include <sched.h>
#include <unistd.h>

// Starts a program as a child process, waits until the screen shows its start board, and ends it
// again. A launch goes from the desktop's environment to the command line, the running process,
// the window's origin and last fBoard, and a step that fails puts its reason in *why. fProcess
// marks that there is something to end: without it End() does nothing, and the methods that look
// at the process need a launch before them.
TProgramUnderTest TProgramUnderTest::Named(const char* variable, const QString& builtHere)
{
    TProgramUnderTest program;
    // The fallback serves only where the variable is unset; one set to nothing gives an empty
    // path.
    program.Path = qEnvironmentVariable(variable, builtHere);
    program.Launcher = qEnvironmentVariable("KTW305_LAUNCHER");
    program.Windows = program.Path.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive);
    return program;
}

QString TProgramUnderTest::Said() const
{
    return Launcher.isEmpty() ? Path : Launcher + QLatin1Char(' ') + Path;
}

QProcessEnvironment ChangedEnvironment(QProcessEnvironment base, const QStringList& changes)
{
    for (const QString& change : changes) {
        // Split at the first '=' only, so "A=b=c" sets A to "b=c", and "A=" sets A to nothing
        // rather than removing it.
        const qsizetype equals = change.indexOf(QLatin1Char('='));
        if (equals < 0)
            base.remove(change);
        else
            base.insert(change.left(equals), change.mid(equals + 1));
    }
    return base;
}

bool TLaunchedProgram::Launch(QString* why, const TProgramUnderTest& program, const TLaunch& how)
{
    End();
    return fLaunchFailure.Launch(why, [&](QString* reason) { return StartAndWaitForTheBoard(reason, program, how); });
}

bool TLaunchedProgram::StartAndWaitForTheBoard(QString* why, const TProgramUnderTest& program, const TLaunch& how)
{
    fProgram = program;
    // Made before the first step that can fail, so that End() also clears the desktop's state
    // after a launch that got no further.
    fProcess = std::make_unique<QProcess>();
    int handedOver = -1;
    const std::optional<QProcessEnvironment> environment = fDesktop.Environment(
        how.Environment.value_or(QProcessEnvironment::systemEnvironment()), how, &handedOver, why);
    if (!environment)
        return false;
    // The case's changes come last, so they win over what the desktop has set.
    fProcess->setProcessEnvironment(ChangedEnvironment(*environment, how.Changes));
    if (const QString output = fDesktop.OutputFile(how); !output.isEmpty()) {
        fProcess->setStandardErrorFile(output);
        fProcess->setStandardOutputFile(QProcess::nullDevice());
    } else if (!how.KeepOutput) {
        fProcess->setProcessChannelMode(QProcess::ForwardedChannels);
    }
    EndWithThisProcess(*fProcess);
    QString command = program.Path;
    QStringList arguments;
    if (!program.Launcher.isEmpty()) {
        command = program.Launcher;
        arguments = QStringList{program.Path};
    }
    // After -c and the script, sh takes the next argument as $0 and the rest as $@, so paths need
    // no quoting. With the launcher wine and "<&-" it runs: exec wine PATH <&-. The exec puts the
    // program in the shell's place, so the process id, kill() and exit status are the program's
    // own.
    if (!how.Redirections.isEmpty()) {
        arguments = QStringList{QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\" ") + how.Redirections, command}
            + arguments;
        command = QStringLiteral("/bin/sh");
    }
    fProcess->start(command, arguments);
    const bool started = fProcess->waitForStarted(10000);
    // Done before the start is judged, so a failed start leaves no descriptor open either.
    if (handedOver >= 0)
        close(handedOver); // the program has its own copy now
    if (!started) {
        *why = QStringLiteral("cannot start %1: %2").arg(program.Said(), fProcess->errorString());
        return false;
    }
    const auto running = [&] { return fProcess->state() == QProcess::Running; };
    const double scale = fDesktop.Scale(how);
    std::optional<QPoint> origin;
    QString missing;
    // Also stops once the process is gone, so an early end is reported without waiting out the
    // limit.
    if (!QTest::qWaitFor([&] { return (origin = fDesktop.FindWindow(scale, &missing)).has_value() || !running(); },
                         cWaitLimit)
        || !origin) {
        *why = running() ? missing : QStringLiteral("the program ended before it showed its window: ") + missing;
        return false;
    }
    // Set before the start board has shown, because the comparison below reads the screen through
    // it.
    fBoard.emplace(fDesktop.Screen(), *origin, scale);
    if (!QTest::qWaitFor([&] { return fBoard->DifferenceFromStart().isEmpty(); }, cWaitLimit)) {
        *why = QStringLiteral("the start board never showed: ") + fBoard->DifferenceFromStart();
        return false;
    }
    return true;
}

void TLaunchedProgram::End()
{
    if (!fProcess)
        return;
    if (fProcess->state() != QProcess::NotRunning) {
        // The wait after the kill lets the process be gone before the desktop forgets it.
        fProcess->kill();
        fProcess->waitForFinished(10000);
    }
    fDesktop.Forget();
    fBoard.reset();
    fProcess.reset();
}

bool TLaunchedProgram::EndedWithStatusZero(QString* why, int milliseconds)
{
    if (!fProcess->waitForFinished(milliseconds)) {
        *why = QStringLiteral("the program did not end");
        return false;
    }
    if (fProcess->exitStatus() != QProcess::NormalExit || fProcess->exitCode() != 0) {
        *why = (fProcess->exitStatus() == QProcess::NormalExit ? QStringLiteral("it ended with status %1")
                                                               : QStringLiteral("it ended by signal %1"))
                   .arg(fProcess->exitCode());
        return false;
    }
    return true;
}

void TLaunchedProgram::RunWaylandReadersLast()
{
    // Linux lists each thread of the process here as a directory named by its thread id.
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(fProcess->processId()));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::vector<pid_t> readers;
    for (const QString& thread : threads) {
        QFile name(tasks.filePath(thread + QStringLiteral("/comm")));
        // Named "WaylandEventThread", cut to the 15 characters Linux keeps.
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "WaylandEventThr")
            readers.push_back(pid_t(thread.toInt()));
    }
    if (readers.empty())
        return;
    // The first processor that the test may run on.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    int processor = 0;
    // With processors 2 and 3 allowed this stops at 2; the bound keeps the index inside the set.
    while (processor < CPU_SETSIZE - 1 && !CPU_ISSET(processor, &allowed))
        ++processor;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    // All threads, not just the readers: a reader with a processor to itself would run at once,
    // whatever its priority.
    for (const QString& thread : threads)
        sched_setaffinity(pid_t(thread.toInt()), sizeof one, &one);
    // SCHED_IDLE accepts no static priority but 0.
    const sched_param least{};
    for (const pid_t reader : readers)
        sched_setscheduler(reader, SCHED_IDLE, &least);
}

QByteArray TLaunchedProgram::OutputSoFar()
{
    // Reading empties the buffers, so a further call gives only what came since; standard output
    // stands first, whatever the order of writing.
    return fProcess->readAllStandardOutput() + fProcess->readAllStandardError();
}
