#pragma once
// While a box is open, every other window of the program waits.

#include <windows.h>

#include <vector>

namespace win32 {

// While it lasts, each shown and enabled window of the calling thread that
// has an owner (the program's windows, not its taskbar button's window),
// except `box_owner`, is disabled, and enabled again when it goes. The box
// disables its owner itself.
class WaitingWindows {
public:
    explicit WaitingWindows(HWND box_owner);
    WaitingWindows(const WaitingWindows&) = delete;
    WaitingWindows& operator=(const WaitingWindows&) = delete;
    ~WaitingWindows();

    // Disables the window where it is one that waits; false where it
    // cannot be noted.
    bool take(HWND window) noexcept;

private:
    HWND box_owner_;
    std::vector<HWND> disabled_;
};

}  // namespace win32
