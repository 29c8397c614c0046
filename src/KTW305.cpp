// KTW305: a board of sixteen LEDs, the ring of them recoloured at random
// while the timer runs.

#include "application.h"
#include "ktw305u1.h"

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    application.setApplicationVersion(QStringLiteral(KTW305_VERSION));
    RequireDerivedFormResource = true;
    Application->Initialize();
    Application->CreateForm(KTW305f1);
    return Application->Run();
}
