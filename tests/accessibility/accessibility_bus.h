// SPDX-License-Identifier: MIT
#pragma once

// A desktop session's accessibility, of the test's own: a D-Bus session bus
// and, on it, the accessibility bus's launcher with accessibility switched
// on, as a desktop has them once a screen reader is in use. Programs started
// with Environment() find the accessibility bus there and register with it.

#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

class TAccessibilityBus {
public:
    TAccessibilityBus() = default;
    ~TAccessibilityBus();
    TAccessibilityBus(const TAccessibilityBus&) = delete;
    TAccessibilityBus& operator=(const TAccessibilityBus&) = delete;

    // Starts both for the X display `display`, their sockets in the
    // session's runtime folder `runtimeDir`, and waits until the launcher
    // says that accessibility is on; false, with the reason, if not.
    bool Start(const QString& display, const QString& runtimeDir, QString* error);
    // Ends what Start started, each by its own process.
    void Stop();

    // The system's environment with this session's display, session bus
    // and runtime folder, and none of an outer session's accessibility.
    QProcessEnvironment Environment() const;

private:
    bool StartSessionBus(QString* error);
    bool StartLauncher(QString* error);
    bool LauncherReady(const QDBusConnection& session, QString* error) const;

    QString fRuntimeDir;
    QString fDisplay;
    QString fAddress;
    QProcess fSessionBus;
    QProcess fLauncher;
};
