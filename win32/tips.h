#pragma once
// Tips of a window: tooltip windows that it owns, and that go with it.
// ControlTips shows a control's tip while the mouse rests on the control;
// TrackedTip shows one text where the window puts it, for what the
// pointer is over inside a control (a row, a mark), until the window
// hides it.

#include <windows.h>

namespace win32 {

class ControlTips {
public:
    // The tip of the control, shown while the mouse rests on it; the
    // tooltip window is made with the first, `width` wide at most. Raises
    // WindowFailure where the system cannot make it.
    void add(HWND owner, HINSTANCE instance, HWND control, const wchar_t* text, int width);
    // The control's tip anew, as another language tells it.
    void set_text(HWND control, const wchar_t* text) const;
    void set_width(int width) const;

private:
    HWND tips_ = nullptr;
};

class TrackedTip {
public:
    // Raises WindowFailure where the system cannot make it. Its tool is the
    // owner's, of ID 1.
    TrackedTip(HWND owner, HINSTANCE instance, int width);

    // The tip is for `key` from now on: what the pointer is over, by the
    // window's own number (a row, a mark), or nothing (-1), which hides
    // it. True where the window is to show it anew.
    bool now_for(int key);
    int shown_for() const { return key_; }
    // The text, shown with its top left corner at the point of the screen.
    void show(const wchar_t* text, POINT screen) const;
    void hide() const;
    void set_width(int width) const;

private:
    HWND tip_ = nullptr;
    HWND owner_ = nullptr;
    int key_ = -1;
};

}  // namespace win32
