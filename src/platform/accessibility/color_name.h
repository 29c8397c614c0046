// SPDX-License-Identifier: MIT
#pragma once

#include <QRgb>
#include <QString>

// A colour's plain name, as a person would say it at a glance: a hue family
// (red, orange, yellow, green, cyan, blue, purple, pink, brown), qualified by
// its lightness ("dark", "light") and its dullness ("greyish"), such as
// "light green" or "dark greyish blue"; black, grey and white (with "dark"
// and "light" greys between) for colours with no hue to speak of. The name
// is approximate: where two names are fair, it is one of them. The alpha of
// the colour is not looked at.
QString ColorName(QRgb color);
