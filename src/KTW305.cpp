// SPDX-License-Identifier: MIT
// KTW305: a board of sixteen LEDs, the ring of them recoloured at random
// while the timer runs.

#include "ktw305u1.h"
#include "platform/application.h"

int main(int argc, char* argv[])
{
    // Changed as it runs, through Application.
    TApplication application(argc, argv, KTW305Identity); // NOLINT(misc-const-correctness)
    application.setApplicationVersion(QStringLiteral(KTW305_VERSION));
    RequireDerivedFormResource = true;
    Application->Initialize();
    Application->CreateForm(KTW305f1);
    return Application->Run();
}
