// SPDX-License-Identifier: MIT
// KTW305 as the program starts it, with a generator that fails: the first
// tick after Start Timer ends in the error box that every build has, and
// the animation stops. The tests that drive the program from outside and
// need a message box open this one, which stays whatever the buttons come
// to do.

#include "expected.h"
#include "ktw305u1.h"
#include "platform/application.h"
#include "platform/random.h"

#include <cstdint>
#include <stdexcept>

int main(int argc, char* argv[])
{
    // As in the program's own entry.
    TApplication application(argc, argv, KTW305Identity); // NOLINT(misc-const-correctness)
    RequireDerivedFormResource = true;
    Application->Initialize();
    SetRandomSource(
        [](std::int32_t) -> std::int32_t { throw std::runtime_error(Expected::cFailingTickError.toStdString()); });
    Application->CreateForm(KTW305f1);
    return Application->Run();
}
