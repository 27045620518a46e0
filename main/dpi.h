#pragma once
// Sizes are laid out for 96 dots per inch and scaled here, in one place.

#include <windows.h>

namespace main_window {

class Dpi {
public:
    // The system's setting, read once when the window is made.
    static Dpi of_system() {
        HDC screen = GetDC(nullptr);
        const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        return Dpi(dpi > 0 ? dpi : kBase);
    }

    int scale(int pixels_at_96) const { return MulDiv(pixels_at_96, dpi_, kBase); }

private:
    static constexpr int kBase = 96;
    explicit Dpi(int dpi) : dpi_(dpi) {}
    int dpi_;
};

}  // namespace main_window
