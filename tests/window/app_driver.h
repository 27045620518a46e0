#pragma once
// Drives the real program from outside, as a user or a screen reader would
// see it: through its windows and window messages only.

#include <windows.h>

#include <string>
#include <vector>

namespace window_testing {

// A message box or the folder picker: a dialog window of the program.
struct Box {
    HWND hwnd = nullptr;
    std::wstring caption;
    std::wstring text;
    bool has_icon = false;
    std::vector<std::wstring> buttons;
};

class RunningApp {
public:
    // Starts parquell.exe from this test program's folder with a show state.
    explicit RunningApp(int show_command = SW_SHOWNORMAL);
    RunningApp(const RunningApp&) = delete;
    RunningApp& operator=(const RunningApp&) = delete;
    ~RunningApp();

    HWND form() const { return form_; }
    HWND application_window() const { return GetWindow(form_, GW_OWNER); }
    HWND control(int id) const;
    DWORD thread_id() const { return thread_id_; }

    // The control's rectangle in the client area of the main window.
    RECT client_rect(HWND control) const;

    void type(int id, const std::wstring& text) const;
    std::wstring text(int id) const;
    // Clicks the button and returns at once: what it opens is waited for.
    void click(int id) const;
    void key(HWND target, UINT vk, bool alt = false) const;
    HWND focus() const;

    // Waits for a dialog of the program (a box or the picker) to appear.
    Box wait_for_box(DWORD milliseconds = 5000) const;
    // Whether no dialog appears within the time.
    bool no_box_within(DWORD milliseconds) const;
    // Closes the box with its first button and waits until it is gone.
    void press_ok(const Box& box) const;
    bool wait_gone(HWND hwnd, DWORD milliseconds = 5000) const;

    // Whether the program ends within the time; its exit code then.
    bool wait_exit(DWORD milliseconds, DWORD* code = nullptr) const;
    // Waits until the program has handled everything sent so far.
    void settle() const;

private:
    PROCESS_INFORMATION process_{};
    DWORD thread_id_ = 0;
    HWND form_ = nullptr;
};

// What the screen shows of a window: 0x00RRGGBB pixels, row by row.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned> rgb;
    unsigned at(int x, int y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
};
Pixels capture(HWND hwnd);

std::wstring window_text(HWND hwnd);
std::wstring class_name(HWND hwnd);
// The folder this test program runs from, without a trailing backslash.
std::wstring own_folder();

}  // namespace window_testing
