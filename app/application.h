#pragma once
// The application: its title, its window (which holds the taskbar button and
// owns the main window), and the message loop.

#include <windows.h>

namespace app {

class Application {
public:
    explicit Application(HINSTANCE instance);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application();

    bool ok() const { return hwnd_ != nullptr; }
    // The system's error code when the window could not be made.
    unsigned long creation_failure() const { return creation_failure_; }
    HWND handle() const { return hwnd_; }
    HICON large_icon() const { return large_icon_; }
    HICON small_icon() const { return small_icon_; }

    // The window that the taskbar button stands for.
    void set_main_window(HWND main_window);
    // Runs until the main window is closed; returns the exit code.
    int run();

private:
    static LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

    HICON large_icon_;
    HICON small_icon_;
    HWND hwnd_ = nullptr;
    HWND main_window_ = nullptr;
    unsigned long creation_failure_ = 0;
};

}  // namespace app
