// SPDX-License-Identifier: MIT
// KTW305: a board of sixteen LEDs, the ring of them recoloured at random
// while the timer runs.

#include "ktw305u1.h"
#include "platform/application.h"
#include "platform/display.h"

#include <cstdio>
#include <string>

int main(int argc, char* argv[])
{
    // Without a display to open, say which one failed, not Qt's abort.
    if (const std::string problem = DisplayProblem(); !problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    // Changed as it runs, through Application.
    TApplication application(argc, argv); // NOLINT(misc-const-correctness)
    application.setApplicationVersion(QStringLiteral(KTW305_VERSION));
    RequireDerivedFormResource = true;
    Application->Initialize();
    Application->CreateForm(KTW305f1);
    return Application->Run();
}
