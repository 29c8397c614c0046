// SPDX-License-Identifier: MIT
// The floor program: bare Qt doing what KTW305 shows, for benchmarks.

#include "floor_window.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    TFloorWindow window;
    window.show();
    return application.exec();
}
