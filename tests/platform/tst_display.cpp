// SPDX-License-Identifier: MIT
// The display check over environments: which platforms it asks, what it
// takes to answer, and that it leaves the environment and a connection
// handed over through WAYLAND_SOCKET as Qt needs them.

#include "platform/display.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// What the check reads; every row starts with none of them set.
const char* const cVariables[] = {"QT_QPA_PLATFORM", "XDG_SESSION_TYPE", "WAYLAND_DISPLAY",
                                  "WAYLAND_SOCKET",  "XDG_RUNTIME_DIR",  "DISPLAY"};

} // namespace

class TestDisplay : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void answersAsTheLibrariesWould_data();
    void answersAsTheLibrariesWould();

private:
    QTemporaryDir fRuntimeDir;
    int fListening = -1;           // a Unix socket in fRuntimeDir that nothing serves
    int fHandedOver[2] = {-1, -1}; // [0] for WAYLAND_SOCKET, [1] its peer
};

void TestDisplay::initTestCase()
{
    QVERIFY(fRuntimeDir.isValid());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(fRuntimeDir.filePath(QStringLiteral("wayland-listening")));
    QVERIFY(std::size_t(path.size()) < sizeof(address.sun_path));
    std::copy(path.begin(), path.end(), address.sun_path);
    fListening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QVERIFY(fListening >= 0);
    QVERIFY(bind(fListening, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0);
    QVERIFY(listen(fListening, 8) == 0);
}

void TestDisplay::cleanupTestCase()
{
    if (fListening >= 0)
        close(fListening);
}

void TestDisplay::init()
{
    QVERIFY(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fHandedOver) == 0);
}

void TestDisplay::cleanup()
{
    for (int& fd : fHandedOver) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

void TestDisplay::answersAsTheLibrariesWould_data()
{
    // The variables to set, where "%1" stands for the handed-over socket
    // and "%2" for a runtime folder whose socket wayland-listening takes
    // connections; and the problem's names, none where there is none.
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("named");
    const QString dead = QStringLiteral("DISPLAY=:64999");
    QTest::newRow("Wayland connection handed over")
        << QStringList{"XDG_SESSION_TYPE=wayland", "WAYLAND_SOCKET=%1"} << QStringList();
    QTest::newRow("offscreen platform") << QStringList{"QT_QPA_PLATFORM=offscreen", dead} << QStringList();
    QTest::newRow("Wayland display that nothing serves")
        << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=wayland-nothing", "XDG_RUNTIME_DIR=%2"}
        << QStringList{"wayland-nothing"};
    QTest::newRow("Wayland display in XDG_RUNTIME_DIR")
        << QStringList{"WAYLAND_DISPLAY=wayland-listening", "XDG_RUNTIME_DIR=%2", dead} << QStringList();
    QTest::newRow("Wayland display by its path")
        << QStringList{"WAYLAND_DISPLAY=%2/wayland-listening", dead} << QStringList();
    QTest::newRow("Wayland then X, neither answering")
        << QStringList{"QT_QPA_PLATFORM=wayland;xcb", "WAYLAND_DISPLAY=wayland-nothing", "XDG_RUNTIME_DIR=%2", dead}
        << QStringList{"wayland-nothing", ":64999"};
    // WAYLAND_SOCKET matters only where Wayland is tried.
    QTest::newRow("X alone, with a Wayland connection handed over")
        << QStringList{"QT_QPA_PLATFORM=xcb", "WAYLAND_SOCKET=%1", dead} << QStringList{":64999"};
}

void TestDisplay::answersAsTheLibrariesWould()
{
    QFETCH(QStringList, environment);
    QFETCH(QStringList, named);
    environment.replaceInStrings(QStringLiteral("%1"), QString::number(fHandedOver[0]));
    environment.replaceInStrings(QStringLiteral("%2"), fRuntimeDir.path());
    for (const char* name : cVariables)
        qunsetenv(name);
    for (const QString& entry : std::as_const(environment)) {
        const qsizetype equals = entry.indexOf('=');
        qputenv(entry.left(equals).toLatin1().constData(), entry.mid(equals + 1).toLocal8Bit());
    }
    QList<QByteArray> before;
    for (const char* name : cVariables)
        before.append(qgetenv(name));

    const QString problem = QString::fromStdString(DisplayProblem());

    if (named.isEmpty()) {
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    } else {
        QVERIFY2(problem.startsWith(QLatin1String("KTW305: cannot open ")), qPrintable(problem));
        for (const QString& name : std::as_const(named))
            QVERIFY2(problem.contains(name), qPrintable(problem));
    }
    for (std::size_t i = 0; i < std::size(cVariables); ++i)
        QVERIFY2(qgetenv(cVariables[i]) == before[qsizetype(i)], cVariables[i]);
    // The handed-over connection is still open, and nothing was said on it.
    QVERIFY(fcntl(fHandedOver[0], F_GETFD) != -1);
    char byte = 0;
    const ssize_t received = recv(fHandedOver[1], &byte, 1, MSG_DONTWAIT);
    const int error = errno;
    QVERIFY2(received == -1 && (error == EAGAIN || error == EWOULDBLOCK),
             received > 0 ? "something was written to the handed-over connection" : "it was closed");
}

QTEST_APPLESS_MAIN(TestDisplay)
#include "tst_display.moc"
