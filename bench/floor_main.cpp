// SPDX-License-Identifier: MIT
// The floor program: bare Qt doing what KTW305 shows, for benchmarks.

#include "floor_window.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Changed as it runs, through qApp.
    QApplication application(argc, argv); // NOLINT(misc-const-correctness)
    TFloorWindow window;
    window.show();
    return application.exec();
}
