/*
 * Draws outlined rectangles through SetPixel, which clips them; 0, 0, 3, 3 gives eight outline
 * pixels around one.
 */
#include "canvas.h"

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) {
            const bool onOutline = x == x1 || x == x2 - 1 || y == y1 || y == y2 - 1;
            SetPixel(x, y, onOutline ? Pen.Color : Brush.Color);
        }
    }
}
