#include "app/application.h"

#include "main/main.h"
#include "res/resources.h"
#include "texts/texts.h"

namespace app {
namespace {

constexpr wchar_t kApplicationClass[] = L"ParquellApplication";

HICON load_icon(HINSTANCE instance, int metric_x, int metric_y) {
    // Icons from the exe's resources are shared: they need no destroying.
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_PARQUELL), IMAGE_ICON,
                                         GetSystemMetrics(metric_x), GetSystemMetrics(metric_y),
                                         LR_SHARED));
}

}  // namespace

Application::Application(HINSTANCE instance)
    : large_icon_(load_icon(instance, SM_CXICON, SM_CYICON)),
      small_icon_(load_icon(instance, SM_CXSMICON, SM_CYSMICON)) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    // The class's icons are its windows' own, on the taskbar button and in
    // the title bar; the main window's class has them too.
    wc.hIcon = large_icon_;
    wc.hIconSm = small_icon_;
    wc.lpszClassName = kApplicationClass;
    if (!RegisterClassExW(&wc)) {
        creation_failure_ = GetLastError();
        return;
    }
    // A window of no size at the centre of the screen: only its taskbar
    // button is seen, with the application's title.
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
    hwnd_ = CreateWindowExW(0, kApplicationClass, texts::kApplicationTitle(),
                            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, x, y, 0, 0, nullptr, nullptr,
                            instance, this);
    if (hwnd_ == nullptr) {
        creation_failure_ = GetLastError();
        return;
    }
    // Shown, for its button, but not made active: it hands the activation
    // to the main window anyway, which takes it when it is shown.
    ShowWindow(hwnd_, SW_SHOWNA);
}

Application::~Application() {
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

LRESULT CALLBACK Application::window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Application*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Application*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
        case WM_ACTIVATE:
            // Brought forward from the taskbar: the main window takes over.
            if (LOWORD(wparam) != WA_INACTIVE && self != nullptr && self->main_window_ != nullptr &&
                IsWindowEnabled(self->main_window_) && !IsIconic(hwnd)) {
                SetActiveWindow(self->main_window_);
                return 0;
            }
            break;
        case WM_SIZE:
            // The main window goes and comes back with the taskbar button.
            if (self != nullptr && self->main_window_ != nullptr) {
                if (wparam == SIZE_MINIMIZED) {
                    ShowWindow(self->main_window_, SW_HIDE);
                } else if (wparam == SIZE_RESTORED && !IsWindowVisible(self->main_window_)) {
                    ShowWindow(self->main_window_, SW_SHOW);
                    SetActiveWindow(self->main_window_);
                }
            }
            break;
        case WM_CLOSE:
            // Closing from the taskbar closes the main window, and so the program.
            if (self != nullptr && self->main_window_ != nullptr) {
                SendMessageW(self->main_window_, WM_CLOSE, 0, 0);
                return 0;
            }
            break;
        case WM_NCDESTROY:
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            if (self != nullptr) self->hwnd_ = nullptr;
            break;
        default:
            break;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

void Application::set_main_window(HWND main_window) { main_window_ = main_window; }

int Application::run() {
    MSG msg;
    bool started = false;
    for (;;) {
        // The first time no message waits, the program waits for input: the
        // start is over, and the main window does what it did not need before.
        if (!started && !PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            started = true;
            if (main_window_ != nullptr) SendMessageW(main_window_, main_window::TForm1::kStartOver, 0, 0);
        }
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        // The loop itself failed: the program ends with a failure, not
        // with whatever the message held.
        if (got == -1) {
            main_window_ = nullptr;
            return 1;
        }
        if (got == 0) break;
        // Tab, Shift+Tab and the arrows move between the controls of the
        // window the message is for (the main window, the list window),
        // Enter and Esc are its OK and Cancel.
        HWND window = msg.hwnd != nullptr ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
        if (window != nullptr && (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) != 0 &&
            IsDialogMessageW(window, &msg)) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    main_window_ = nullptr;
    // The quit message's code.
    return static_cast<int>(msg.wParam);
}

}  // namespace app
