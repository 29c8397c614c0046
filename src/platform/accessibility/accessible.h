// SPDX-License-Identifier: MIT
#pragma once

#include <QRgb>
#include <QString>

// What assistive technology (a screen reader, through AT-SPI on Linux and
// UI Automation on Windows) reads of the program's windows: each TForm is a
// window named by its caption, and each TImage a graphic, with its parts as
// children, each named and described by the colour it shows, and told of
// when that colour changes (shown_colors.h). The program calls this once,
// when the application object exists.
void InstallAccessibility();

// A colour as a person hears it: "#RRGGBB" and its plain name (ColorName),
// such as "#008000 dark green".
QString SpokenColor(QRgb color);
