// SPDX-License-Identifier: MIT
#include "wayland_session.h"

#include "x_session.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cstring>
#include <utility>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

TWaylandSession::~TWaylandSession()
{
    Stop();
}

bool TWaylandSession::Start(const TXSession& x, QString* error, int scale)
{
    if (!fRuntimeDir.isValid()) {
        *error = QStringLiteral("no runtime folder: ") + fRuntimeDir.errorString();
        return false;
    }
    // libwayland insists that only its owner may enter the runtime folder.
    QFile::setPermissions(RuntimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    fScale = scale;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), x.DisplayName());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), RuntimeDir());
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_SOCKET"));
    fCompositor.setProcessEnvironment(environment);
    fCompositor.setStandardOutputFile(QProcess::nullDevice());
    fCompositor.setStandardErrorFile(RuntimeDir() + QStringLiteral("/weston.log"));
    EndWithThisProcess(fCompositor);
    // No configuration of the machine's, but keys that do not repeat: a
    // key that a test holds down while it waits for a box to close is one
    // press, however long the wait, as the compositor's clients repeat a
    // held key themselves, after the delay that it tells them. No screen
    // blanking while a test waits, and the CPU renderer, which needs no GPU.
    const QString config = RuntimeDir() + QStringLiteral("/weston.ini");
    QFile configFile(config);
    if (!configFile.open(QIODevice::WriteOnly)
        || configFile.write(QByteArrayLiteral("[keyboard]\nrepeat-delay=600000\n")) < 0) {
        *error = QStringLiteral("cannot write %1: %2").arg(config, configFile.errorString());
        return false;
    }
    configFile.close();
    fCompositor.start(QStringLiteral("weston"),
                      {QStringLiteral("--backend=x11-backend.so"), QStringLiteral("--use-pixman"),
                       QStringLiteral("--config=") + config, QStringLiteral("--idle-time=0"),
                       QStringLiteral("--socket=") + SocketName(), QStringLiteral("--width=%1").arg(cWidth),
                       QStringLiteral("--height=%1").arg(cHeight), QStringLiteral("--scale=%1").arg(scale)});
    if (!fCompositor.waitForStarted(10000)) {
        *error = QStringLiteral("weston did not start: ") + fCompositor.errorString();
        return false;
    }
    // It takes clients once its socket answers, and its desktop shell has
    // started once the background is drawn over the black of a new output.
    // The desktop fades in from black then, and weston 14 gives a client
    // started during the fade no clicks: it is ready once the screen
    // stands still.
    QElapsedTimer waited;
    waited.start();
    const auto running = [&] { return waited.elapsed() < 30000 && fCompositor.state() == QProcess::Running; };
    while (running()) {
        const int connection = Connect();
        if (connection >= 0) {
            close(connection);
            if (x.Grab(Width() / 2, Height() / 2, 1, 1).At(0, 0) != 0)
                break;
        }
        QThread::msleep(50);
    }
    TScreenArea screen = x.Grab(0, 0, Width(), Height());
    QElapsedTimer still;
    still.start();
    while (running()) {
        if (still.elapsed() >= 400)
            return true;
        QThread::msleep(50);
        TScreenArea now = x.Grab(0, 0, Width(), Height());
        if (!(now == screen)) {
            screen = std::move(now);
            still.restart();
        }
    }
    QFile log(RuntimeDir() + QStringLiteral("/weston.log"));
    log.open(QIODevice::ReadOnly);
    *error = QStringLiteral("weston did not show its desktop: ") + QString::fromLocal8Bit(log.readAll().right(2000));
    return false;
}

void TWaylandSession::Stop()
{
    EndProcess(fCompositor);
}

int TWaylandSession::Connect() const
{
    // Without SOCK_CLOEXEC: a child started now inherits it.
    const int connection = socket(AF_UNIX, SOCK_STREAM, 0);
    if (connection < 0)
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(SocketPath());
    if (std::size_t(path.size()) >= sizeof address.sun_path) {
        close(connection);
        return -1;
    }
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    if (::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(connection);
        return -1;
    }
    return connection;
}
