// SPDX-License-Identifier: MIT
#include "color_name.h"

#include <QColor>

namespace {

// Below this value (the brightest component, 0 to 1) every colour looks black.
constexpr float cBlackValue = 0.15F;
// Colours whose chroma (brightest minus dimmest component) is below this show
// no hue, unless they are dark and their few components are far apart.
constexpr float cGreyChroma = 0.14F;
constexpr float cGreyDarkSaturation = 0.5F;
// Lightness (HSL) below which a colour is dark, and from which it is light.
constexpr float cDark = 0.3F;
constexpr float cLight = 0.6F;
// HSL saturation below which a colour looks dull.
constexpr float cGreyish = 0.3F;

QString GreyName(float lightness)
{
    if (lightness < cDark)
        return QStringLiteral("dark grey");
    if (lightness < cLight)
        return QStringLiteral("grey");
    if (lightness < 0.9F)
        return QStringLiteral("light grey");
    return QStringLiteral("white");
}

// The hue family, by the hue in degrees, with what lightness, value and
// saturation make of it: orange darkens or dulls into brown and a dark
// yellow leans to green (olive), a light or dull light red is pink, and the
// hues between violet and red are pink when light, purple or red when dark.
QLatin1String Family(const QColor& color)
{
    const float hue = color.hsvHueF() * 360;
    const float lightness = color.lightnessF();
    const float saturation = color.hslSaturationF();
    const float value = color.valueF();
    if (hue < 12 || hue >= 345)
        return QLatin1String(lightness >= 0.65F || (lightness >= cLight && saturation < 0.5F) ? "pink" : "red");
    if (hue < 50 && (value < 0.7F || (saturation < 0.6F && lightness < 0.8F)))
        return QLatin1String("brown");
    if (hue < 42)
        return QLatin1String("orange");
    if (hue < (value < 0.55F ? 60.0F : 70.0F))
        return QLatin1String("yellow");
    if (hue < 165)
        return QLatin1String("green");
    if (hue < 185)
        return QLatin1String("cyan");
    if (hue < 255)
        return QLatin1String("blue");
    if (hue < 295)
        return QLatin1String("purple");
    if (lightness >= 0.47F)
        return QLatin1String("pink");
    return QLatin1String(hue < 330 ? "purple" : "red");
}

} // namespace

QString ColorName(QRgb rgb)
{
    const QColor color = QColor::fromRgb(rgb);
    const float value = color.valueF();
    const float hsvSaturation = color.hsvSaturationF();
    const float lightness = color.lightnessF();
    if (value < cBlackValue)
        return QStringLiteral("black");
    if (hsvSaturation * value < cGreyChroma && hsvSaturation < cGreyDarkSaturation)
        return GreyName(lightness);

    QString name;
    if (lightness < cDark)
        name = QStringLiteral("dark ");
    else if (lightness >= cLight)
        name = QStringLiteral("light ");
    if (color.hslSaturationF() < cGreyish)
        name += QLatin1String("greyish ");
    return name + Family(color);
}
