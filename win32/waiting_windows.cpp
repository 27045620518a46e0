#include "win32/waiting_windows.h"

namespace win32 {
namespace {

BOOL CALLBACK disable_if_waiting(HWND window, LPARAM self) noexcept {
    return reinterpret_cast<WaitingWindows*>(self)->take(window) ? TRUE : FALSE;
}

}  // namespace

WaitingWindows::WaitingWindows(HWND box_owner) : box_owner_(box_owner) {
    EnumThreadWindows(GetCurrentThreadId(), disable_if_waiting, reinterpret_cast<LPARAM>(this));
}

WaitingWindows::~WaitingWindows() {
    for (HWND window : disabled_) EnableWindow(window, TRUE);
}

bool WaitingWindows::take(HWND window) noexcept {
    if (window == box_owner_ || GetWindow(window, GW_OWNER) == nullptr || !IsWindowVisible(window) ||
        !IsWindowEnabled(window)) {
        return true;
    }
    try {
        disabled_.push_back(window);
    } catch (...) {
        return false;  // no memory to note it: it and the rest stay as they are
    }
    EnableWindow(window, FALSE);
    return true;
}

}  // namespace win32
