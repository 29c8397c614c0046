// SPDX-License-Identifier: MIT
#include "application.h"

#include "form.h"
#include "platform/accessibility/accessible.h"
#include "platform/workarounds/wayland_threads.h"
#include "platform/workarounds/window_system.h"

#include <QIcon>
#include <QSize>

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv, const TProgramIdentity& program)
    // Qt opens the window system as QApplication is made: the watch over it
    // begins in the argument list, before that.
    : QApplication(WatchWindowSystemOpening(program.Name, argc, argv), argv)
    , fProgram(program)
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
    QIcon icon;
    for (const int size : fProgram.IconSizes)
        icon.addFile(fProgram.IconFile.arg(size), QSize(size, size));
    setWindowIcon(icon);
    setDesktopFileName(fProgram.DesktopFileName);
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
    // Qt's Wayland readers are waited for, as workarounds/wayland_threads.cpp says.
    if (platformName().startsWith(QLatin1String("wayland")))
        AwaitWaylandReaders();
    return status;
}

void TApplication::Terminate()
{
    quit();
}
