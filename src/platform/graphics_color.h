// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// A colour as the board keeps it: one 32-bit value with red in bits 0-7,
// green in bits 8-15 and blue in bits 16-23. This is not Qt's QRgb, which
// keeps blue in the low byte; the canvas is the one place that converts.
using TGraphicsColor = std::int32_t;

constexpr TGraphicsColor RGBToColor(std::uint8_t R, std::uint8_t G, std::uint8_t B)
{
    return R + G * 256 + B * 65536;
}

constexpr std::uint8_t Red(TGraphicsColor color)
{
    return color & 0xFF;
}
constexpr std::uint8_t Green(TGraphicsColor color)
{
    return (color >> 8) & 0xFF;
}
constexpr std::uint8_t Blue(TGraphicsColor color)
{
    return (color >> 16) & 0xFF;
}

constexpr TGraphicsColor clBlack = 0x000000;
constexpr TGraphicsColor clRed = 0x0000FF;
constexpr TGraphicsColor clGreen = 0x008000;
constexpr TGraphicsColor clWhite = 0xFFFFFF;
