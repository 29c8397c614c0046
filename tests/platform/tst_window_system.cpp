// SPDX-License-Identifier: MIT
// The line the program writes when Qt cannot open the window system, made
// from the categories of Qt's messages meanwhile and the displays named at
// the start; and the X display that the arguments name.

#include "platform/workarounds/fault_line.h"
#include "platform/workarounds/window_system.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstddef>
#include <utility>
#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>

#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using TDisplays = TWindowSystemFailure::TDisplays;

Q_DECLARE_METATYPE(TDisplays)

namespace {

// Stands for a message that Qt gave no category.
const QByteArray cNoCategory = QByteArrayLiteral("(none)");

// The categories of Qt's platform messages ("qt.qpa." and on) that the
// libraries hold, in the folder of Qt's libraries or, for a plugin, in
// its platform plugins' folder.
QSet<QByteArray> CategoriesIn(const QStringList& libraries)
{
    static const QRegularExpression cCategory(QStringLiteral("qt\\.qpa(\\.[a-z]+)+(?=\\x00)"));
    QSet<QByteArray> categories;
    for (const QString& library : libraries) {
        QFile file(library);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromLatin1(file.readAll());
        for (QRegularExpressionMatchIterator it = cCategory.globalMatch(text); it.hasNext();)
            categories.insert(it.next().captured().toLatin1());
    }
    return categories;
}

QString Library(const char* name)
{
    return QDir(QLibraryInfo::path(QLibraryInfo::LibrariesPath)).filePath(QLatin1String(name));
}

QString PlatformPlugin(const char* name)
{
    return QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath))
        .filePath(QStringLiteral("platforms/") + QLatin1String(name));
}

} // namespace

class TestWindowSystem : public QObject {
    Q_OBJECT

private slots:
    void namesTheDisplaysQtTried_data();
    void namesTheDisplaysQtTried();
    void takesEveryCategoryOfAPlatformForItsOwn_data();
    void takesEveryCategoryOfAPlatformForItsOwn();
    void namesTheLastDisplayArgument_data();
    void namesTheLastDisplayArgument();
    void saysWhenQtEndsAbruptly_data();
    void saysWhenQtEndsAbruptly();
    void livesThroughAWriteToABrokenConnection();
};

void TestWindowSystem::namesTheDisplaysQtTried_data()
{
    // The displays named at the start; the categories of Qt's messages, in
    // the order they came; the program's line.
    QTest::addColumn<TDisplays>("displays");
    QTest::addColumn<QByteArrayList>("categories");
    QTest::addColumn<QByteArray>("line");
    const TDisplays x{.X = ":9"};
    QTest::newRow("X") << x << QByteArrayList{"qt.qpa.xcb"} << QByteArray("KTW305: cannot open the X display \":9\"");
    // As when the X server goes while Qt sets up the connection.
    QTest::newRow("X, by its keyboard's words alone")
        << x << QByteArrayList{"qt.qpa.xkeyboard"} << QByteArray("KTW305: cannot open the X display \":9\"");
    QTest::newRow("X, with DISPLAY not set") << TDisplays{.Wayland = "wayland-1"} << QByteArrayList{"qt.qpa.xcb"}
                                             << QByteArray("KTW305: cannot open an X display (DISPLAY is not set)");
    QTest::newRow("no display named") << TDisplays{} << QByteArrayList{"qt.qpa.xcb", "qt.qpa.plugin"}
                                      << QByteArray("KTW305: cannot open a display: neither DISPLAY nor "
                                                    "WAYLAND_DISPLAY is set");
    QTest::newRow("Wayland, by its default name")
        << x << QByteArrayList{"qt.qpa.wayland"} << QByteArray("KTW305: cannot open the Wayland display \"wayland-0\"");
    // Where Qt's Wayland platform passes on a system call's error.
    QTest::newRow("Wayland, then X, in their order")
        << TDisplays{.X = ":9", .Wayland = "wayland-1"}
        << QByteArrayList{cNoCategory, "qt.qpa.plugin", "qt.qpa.xcb", "qt.qpa.xcb", cNoCategory}
        << QByteArray("KTW305: cannot open the Wayland display \"wayland-1\", nor the X display \":9\"");
    QTest::newRow("X, then Wayland, in their order")
        << TDisplays{.X = ":9", .Wayland = "wayland-1"} << QByteArrayList{"qt.qpa.xcb", "qt.qpa.wayland"}
        << QByteArray("KTW305: cannot open the X display \":9\", nor the Wayland display \"wayland-1\"");
    QTest::newRow("a connection handed over")
        << TDisplays{.Wayland = "wayland-1", .WaylandSocket = "7"} << QByteArrayList{cNoCategory}
        << QByteArray("KTW305: cannot open the Wayland connection handed over in WAYLAND_SOCKET \"7\"");
    QTest::newRow("a connection handed over that is none")
        << TDisplays{.WaylandSocket = "0", .StaleWaylandSocket = "not a socket"} << QByteArrayList{cNoCategory}
        << QByteArray("KTW305: cannot open the Wayland connection handed over in WAYLAND_SOCKET \"0\" (not a socket)");
    // Qt's own categories and those of other platforms tell no display.
    QTest::newRow("no platform's words") << x
                                         << QByteArrayList{"qt.qpa.plugin", "qt.qpa.fonts", "qt.qpa.input.devices",
                                                           "qt.qpa.eglfs"}
                                         << QByteArray("KTW305: cannot open the window system");
    QTest::newRow("no words at all") << x << QByteArrayList() << QByteArray("KTW305: cannot open the window system");
}

void TestWindowSystem::namesTheDisplaysQtTried()
{
    QFETCH(TDisplays, displays);
    QFETCH(QByteArrayList, categories);
    QFETCH(QByteArray, line);
    TWindowSystemFailure failure("KTW305", displays);
    for (const QByteArray& category : std::as_const(categories))
        failure.Note(category == cNoCategory ? nullptr : category.constData());
    QCOMPARE(failure.Line(), line);
}

void TestWindowSystem::takesEveryCategoryOfAPlatformForItsOwn_data()
{
    // Every category that the installed Qt's X platform or Wayland platform
    // writes in, and that neither Qt's GUI library nor the other platform
    // shares; with the word of the line that names that platform's display.
    QTest::addColumn<QByteArray>("category");
    QTest::addColumn<QByteArray>("display");
    const QSet<QByteArray> x = CategoriesIn({Library("libQt6XcbQpa.so.6"), PlatformPlugin("libqxcb.so")});
    const QSet<QByteArray> wayland = CategoriesIn(
        {Library("libQt6WaylandClient.so.6"), PlatformPlugin("libqwayland-generic.so")});
    if (x.isEmpty() || wayland.isEmpty())
        QSKIP("Qt's X and Wayland platforms are not installed here.");
    const QSet<QByteArray> shared = CategoriesIn({Library("libQt6Gui.so.6")}) + (QSet(x).intersect(wayland));
    for (const auto& [categories, display] : {std::pair{x, QByteArray("X display")}, {wayland, "Wayland display"}}) {
        for (const QByteArray& category : categories)
            if (!shared.contains(category))
                QTest::newRow(category.constData()) << category << display;
    }
}

void TestWindowSystem::takesEveryCategoryOfAPlatformForItsOwn()
{
    QFETCH(QByteArray, category);
    QFETCH(QByteArray, display);
    TWindowSystemFailure failure("KTW305", TDisplays{.X = ":9", .Wayland = "wayland-1"});
    failure.Note(category.constData());
    QVERIFY2(failure.Line().contains(display),
             qPrintable(QStringLiteral("a message in %1 gives \"%2\", which names no %3")
                            .arg(QString::fromLatin1(category), QString::fromLocal8Bit(failure.Line()),
                                 QString::fromLatin1(display))));
}

void TestWindowSystem::namesTheLastDisplayArgument_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QByteArray>("display");
    QTest::newRow("none") << QByteArrayList{"KTW305"} << QByteArray(":5");
    QTest::newRow("one") << QByteArrayList{"KTW305", "-display", ":1"} << QByteArray(":1");
    QTest::newRow("with two dashes") << QByteArrayList{"KTW305", "--display", ":1"} << QByteArray(":1");
    QTest::newRow("twice") << QByteArrayList{"KTW305", "-display", ":1", "-display", ":2"} << QByteArray(":2");
    // A value is no option of its own.
    QTest::newRow("named -display") << QByteArrayList{"KTW305", "-display", "-display"} << QByteArray("-display");
    QTest::newRow("without its value") << QByteArrayList{"KTW305", "-display"} << QByteArray(":5");
}

void TestWindowSystem::namesTheLastDisplayArgument()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QByteArray, display);
    qputenv("DISPLAY", ":5");
    std::vector<char*> argv(std::size_t(arguments.size()));
    // cppcheck-suppress constParameterReference ; the program's arguments are not const
    const auto text = [](QByteArray& argument) { return argument.data(); };
    std::transform(arguments.begin(), arguments.end(), argv.begin(), text);
    QCOMPARE(XDisplayName(int(argv.size()), argv.data()), display);
}

void TestWindowSystem::saysWhenQtEndsAbruptly_data()
{
    // The signal that ends the process, and whether the window system has
    // been opened by then.
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("opened");
#if defined(Q_OS_UNIX) && !defined(__SANITIZE_ADDRESS__)
    for (const bool opened : {false, true}) {
        const char* const when = opened ? ", once the window system is open" : "";
        QTest::addRow("a fault%s", when) << int(SIGSEGV) << opened;
        QTest::addRow("a bus error%s", when) << int(SIGBUS) << opened;
    }
#elif defined(Q_OS_UNIX)
    QSKIP("AddressSanitizer ends a process that faults itself, with a report of its own.");
#else
    QSKIP("Only Unix has these signals.");
#endif
}

void TestWindowSystem::saysWhenQtEndsAbruptly()
{
#ifdef Q_OS_UNIX
    QFETCH(int, signal);
    QFETCH(bool, opened);
    std::array<int, 2> words{};
    QVERIFY(pipe(words.data()) == 0);
    const auto child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // As the program starts: without the handling that QtTest gives
        // the signals.
        std::signal(signal, SIG_DFL);
        dup2(words[1], STDERR_FILENO);
        SayWhenQtCrashes("KTW305");
        if (opened)
            StopSayingWhenQtCrashes();
        kill(getpid(), signal);
        _exit(0);
    }
    close(words[1]);
    QByteArray said;
    std::array<char, 256> part{};
    for (ssize_t length = 0; (length = read(words[0], part.data(), part.size())) > 0;)
        said.append(part.data(), length);
    close(words[0]);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    // <sys/wait.h> defines these, and <stdlib.h> before it, through Qt's
    // headers.
    const bool bySignal = WIFSIGNALED(status) && WTERMSIG(status) == signal; // NOLINT(misc-include-cleaner)
    QVERIFY2(bySignal,
             qPrintable(QStringLiteral("the process did not end by signal %1 (status %2)").arg(signal).arg(status)));
    const QByteArray line = opened
        ? QByteArray()
        : QByteArray("KTW305: cannot open the window system: Qt ended abruptly while it opened it\n");
    QCOMPARE(said, line);
#endif
}

void TestWindowSystem::livesThroughAWriteToABrokenConnection()
{
#ifdef Q_OS_UNIX
    const auto child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // As the program starts, and once its window system is open, it
        // writes to a connection whose far end has gone.
        std::signal(SIGPIPE, SIG_DFL);
        int argc = 1;
        std::array<char, 7> name{"KTW305"};
        std::array<char*, 2> argv{name.data(), nullptr};
        WatchWindowSystemOpening("KTW305", argc, argv.data());
        WindowSystemOpened();
        std::array<int, 2> connection{};
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, connection.data()) != 0)
            _exit(2);
        close(connection[1]);
        const bool failed = write(connection[0], "x", 1) == -1 && errno == EPIPE;
        _exit(failed ? 0 : 3);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    const int signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0; // NOLINT(misc-include-cleaner)
    QVERIFY2(signal == 0,
             qPrintable(QStringLiteral("the write ended the process by signal %1, without a word").arg(signal)));
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, // NOLINT(misc-include-cleaner)
             qPrintable(QStringLiteral("the write did not fail with EPIPE (status %1)").arg(status)));
#else
    QSKIP("Only Unix has the signal.");
#endif
}

QTEST_GUILESS_MAIN(TestWindowSystem)
#include "tst_window_system.moc"
