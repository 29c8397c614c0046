/*
 * Reads single pixels of the root window and fakes left clicks through XTest, on one connection
 * that Open makes and the destructor closes. Open must succeed first.
 */
#include "probe_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

TProbeDisplay::~TProbeDisplay()
{
    if (fDisplay)
        XCloseDisplay(fDisplay);
}

bool TProbeDisplay::Open()
{
    fDisplay = XOpenDisplay(nullptr);
    return fDisplay != nullptr;
}

std::uint32_t TProbeDisplay::Pixel(int x, int y) const
{
    XImage* image = XGetImage(fDisplay, DefaultRootWindow(fDisplay), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0xFFFFFFFF;
    // Cut to 24 bits, so no pixel read equals the failure value 0xFFFFFFFF.
    const auto pixel = std::uint32_t(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

void TProbeDisplay::Click(int x, int y) const
{
    XTestFakeMotionEvent(fDisplay, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(fDisplay, 1, True, CurrentTime);
    XTestFakeButtonEvent(fDisplay, 1, False, CurrentTime);
    // Sends the queued events and waits until the server has processed them.
    XSync(fDisplay, False);
}
