#pragma once

// The X display named by DISPLAY, as the probe uses it: one pixel of the
// screen, and a click. Xlib's header stays out: its macros clash with Qt.

#include <cstdint>

struct _XDisplay;

class TProbeDisplay {
public:
    ~TProbeDisplay();
    bool Open();
    std::uint32_t Pixel(int x, int y) const; // 0xRRGGBB
    void Click(int x, int y) const;

private:
    _XDisplay* fDisplay = nullptr;
};
