// SPDX-License-Identifier: MIT
#pragma once

#include "form.h"

#include <QApplication>
#include <QByteArray>
#include <QPointer>
#include <QString>

#include <concepts>
#include <stdexcept>
#include <vector>

// When true, every window must be built from a layout of its own, and
// creating one without it fails with EResNotFound.
inline bool RequireDerivedFormResource = false;

class EResNotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A window class has a layout when it derives from the class that uic
// generates from its .ui file, which brings setupUi.
template <class TFormClass>
concept HasLayout = requires(TFormClass& form) { form.setupUi(&form); };

// Who the program is, to the desktop and in the line it writes when it
// cannot open the window system.
struct TProgramIdentity {
    // The name that line begins with: "NAME: cannot open ...".
    QByteArray Name;
    // The desktop entry that the window system matches its windows to, the
    // name of its .desktop file without the extension.
    QString DesktopFileName;
    // The icon of its windows and message boxes: a file among the
    // resources for each of the sizes, "%1" in the path standing for it.
    QString IconFile;
    std::vector<int> IconSizes;
};

// The application object: it creates the windows, owns them and runs the
// event loop. There is one, reached through Application.
class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int& argc, char** argv, const TProgramIdentity& program);
    ~TApplication() override;

    // Sets up what every window of the program shares: its icon, its
    // desktop entry, and what assistive technology reads of it.
    void Initialize();

    // Builds a window of class TFormClass from its layout, stores it in
    // `reference` and only then runs the window's creation event. The first
    // window created is the main window.
    template <std::derived_from<TForm> TFormClass>
    void CreateForm(TFormClass*& reference);

    // Shows the main window, then handles events until Terminate is called
    // or the last window is closed. Returns the exit status.
    int Run();

    // Ends the event loop once the running handler has returned.
    void Terminate();

    // The first window created, while it lives.
    TForm* MainForm() const { return fMainForm.data(); }

    const QString& Title() const { return fTitle; }
    void SetTitle(const QString& title) { fTitle = title; }

private:
    void Adopt(TForm* form);

    TProgramIdentity fProgram;
    QString fTitle;
    QPointer<TForm> fMainForm;
    std::vector<QPointer<TForm>> fForms;
};

extern TApplication* Application;

template <std::derived_from<TForm> TFormClass>
void TApplication::CreateForm(TFormClass*& reference)
{
    auto* form = new TFormClass();
    Adopt(form);
    if constexpr (HasLayout<TFormClass>) {
        form->setupUi(form);
    } else if (RequireDerivedFormResource) {
        const QByteArray className = form->metaObject()->className();
        delete form;
        throw EResNotFound("Form resource " + className.toStdString() + " not found");
    }
    reference = form;
    emit form->created();
}
