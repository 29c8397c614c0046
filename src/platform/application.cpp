// SPDX-License-Identifier: MIT
#include "application.h"

#include "accessible.h"
#include "form.h"
#include "wayland_threads.h"
#include "window_system.h"

#include <QIcon>

#include <array>

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv)
    // Qt opens the window system as QApplication is made: the watch over it
    // begins in the argument list, before that.
    : QApplication(WatchWindowSystemOpening(argc, argv), argv)
{
    WindowSystemOpened();
    Application = this;
}

TApplication::~TApplication()
{
    for (const QPointer<TForm>& form : fForms)
        delete form.data();
    Application = nullptr;
}

void TApplication::Initialize()
{
    // Qt has set itself up by the time the application object exists; what
    // is left is what every window of the program shares: its icon, the
    // desktop entry that the window system matches its windows to, and what
    // assistive technology reads of them. The icon's sizes are those that
    // the build puts among the resources (cmake/icon-sizes.cmake).
    constexpr std::array cSizes{KTW305_WINDOW_ICON_SIZES};
    QIcon icon;
    for (const int size : cSizes)
        icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/ktw305.png").arg(size), QSize(size, size));
    setWindowIcon(icon);
    setDesktopFileName(QStringLiteral("ktw305"));
    InstallAccessibility();
}

void TApplication::Adopt(TForm* form)
{
    if (!fMainForm)
        fMainForm = form;
    fForms.emplace_back(form);
}

int TApplication::Run()
{
    if (fMainForm)
        fMainForm->show();
    const int status = exec();
    // On Wayland, Qt's reader threads are given the time to take up what
    // the event loop's last turn handed them before the application's end
    // stops them; see wayland_threads.cpp.
    if (platformName().startsWith(QLatin1String("wayland")))
        AwaitWaylandReaders();
    return status;
}

void TApplication::Terminate()
{
    quit();
}
