// SPDX-License-Identifier: MIT
#include "accessibility_bus.h"

#include "x_session.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QThread>

namespace {

// Where Debian's at-spi2-core puts the launcher; D-Bus starts it from there
// too when a program asks for the accessibility bus first.
const QString cLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");

const QString cBusName = QStringLiteral("org.a11y.Bus");
const QString cBusPath = QStringLiteral("/org/a11y/bus");
// The test's own connection to the session bus, to ask the launcher.
const QString cCheckConnection = QStringLiteral("ktw305-accessibility-check");

} // namespace

TAccessibilityBus::~TAccessibilityBus()
{
    Stop();
}

bool TAccessibilityBus::Start(const QString& display, const QString& runtimeDir, QString* error)
{
    fDisplay = display;
    fRuntimeDir = runtimeDir;
    return StartSessionBus(error) && StartLauncher(error);
}

bool TAccessibilityBus::StartSessionBus(QString* error)
{
    // The session's own bus, at a socket in the runtime folder; it says
    // its address once it listens.
    fSessionBus.setProcessEnvironment(Environment());
    fSessionBus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    EndWithThisProcess(fSessionBus);
    fSessionBus.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                       QStringLiteral("--address=unix:path=") + fRuntimeDir + QStringLiteral("/bus")});
    if (!fSessionBus.waitForStarted(10000)) {
        *error = QStringLiteral("dbus-daemon did not start: ") + fSessionBus.errorString();
        return false;
    }
    QByteArray printed;
    QElapsedTimer waited;
    waited.start();
    while (!printed.contains('\n') && waited.elapsed() < 30000 && fSessionBus.state() == QProcess::Running) {
        fSessionBus.waitForReadyRead(1000);
        printed += fSessionBus.readAllStandardOutput();
    }
    if (!printed.contains('\n')) {
        *error = QStringLiteral("dbus-daemon gave no address");
        return false;
    }
    fAddress = QString::fromLocal8Bit(printed.trimmed());
    return true;
}

bool TAccessibilityBus::StartLauncher(QString* error)
{
    // Accessibility switched on, as the desktop's setting does it, and the
    // accessibility bus started at once, as at the start of a session in
    // which a screen reader runs. The settings stay in memory: nothing of
    // the user's own desktop is read or written.
    QProcessEnvironment environment = Environment();
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    fLauncher.setProcessEnvironment(environment);
    fLauncher.setProcessChannelMode(QProcess::ForwardedChannels);
    EndWithThisProcess(fLauncher);
    fLauncher.start(cLauncher, {QStringLiteral("--launch-immediately"), QStringLiteral("--a11y=1")});
    if (!fLauncher.waitForStarted(10000)) {
        *error = cLauncher + QStringLiteral(" did not start: ") + fLauncher.errorString();
        return false;
    }

    bool ready = false;
    {
        const QDBusConnection session = QDBusConnection::connectToBus(fAddress, cCheckConnection);
        ready = LauncherReady(session, error);
    }
    QDBusConnection::disconnectFromBus(cCheckConnection);
    return ready;
}

bool TAccessibilityBus::LauncherReady(const QDBusConnection& session, QString* error) const
{
    // Ready once it owns its name on the session bus, says that
    // accessibility is on, and hands out the accessibility bus's address.
    if (!session.isConnected()) {
        *error = QStringLiteral("cannot connect to the session bus: ") + session.lastError().message();
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    while (!session.interface()->isServiceRegistered(cBusName)) {
        if (waited.elapsed() > 30000 || fLauncher.state() != QProcess::Running) {
            *error = QStringLiteral("the launcher never took its name on the session bus");
            return false;
        }
        QThread::msleep(50);
    }
    QDBusMessage isEnabled = QDBusMessage::createMethodCall(
        cBusName, cBusPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    isEnabled << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled");
    const QDBusMessage enabled = session.call(isEnabled, QDBus::Block, 30000);
    if (enabled.type() != QDBusMessage::ReplyMessage
        || !enabled.arguments().value(0).value<QDBusVariant>().variant().toBool()) {
        *error = QStringLiteral("the launcher says that accessibility is off");
        return false;
    }
    const QDBusMessage address = session.call(
        QDBusMessage::createMethodCall(cBusName, cBusPath, cBusName, QStringLiteral("GetAddress")), QDBus::Block,
        30000);
    if (address.type() != QDBusMessage::ReplyMessage) {
        *error = QStringLiteral("the launcher gave no accessibility bus: ") + address.errorMessage();
        return false;
    }
    return true;
}

void TAccessibilityBus::Stop()
{
    // The launcher ends the accessibility bus, and with it the registry
    // that the bus started.
    EndProcess(fLauncher);
    EndProcess(fSessionBus);
}

QProcessEnvironment TAccessibilityBus::Environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), fDisplay);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), fRuntimeDir);
    if (fAddress.isEmpty())
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    else
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), fAddress);
    for (const char* name : {"AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON"})
        environment.remove(QLatin1String(name));
    return environment;
}
