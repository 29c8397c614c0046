#include "application.h"

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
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
    // is left is what every window of the program shares.
    setQuitOnLastWindowClosed(true);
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
    return exec();
}

void TApplication::Terminate()
{
    quit();
}
