#include "win32/tool_window.h"

#include <initializer_list>

#include "win32/window_failure.h"
#include "win32/window_instance.h"
#include "win32/window_place.h"

namespace win32 {
namespace {

constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

bool register_class(HINSTANCE instance, const ToolFrame& frame, WNDPROC procedure) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = frame.class_style;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, frame.cursor);
    wc.hbrBackground = frame.background;
    wc.lpszClassName = frame.window_class;
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

ToolWindow::ToolWindow(HINSTANCE instance, HWND owner, const ToolFrame& frame)
    : instance_(instance), owner_(owner), dpi_(Dpi::of_window(owner)), frame_(frame) {}

ToolWindow::~ToolWindow() { destroy(); }

void ToolWindow::create(const wchar_t* caption) {
    if (!register_class(instance_, frame_, window_proc)) throw WindowFailure(GetLastError());
    const SIZE size = dpi_.window_size(frame_.first_client, kStyle, frame_.ex_style);
    if (CreateWindowExW(frame_.ex_style, frame_.window_class, caption, kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                        size.cx, size.cy, owner_, nullptr, instance_, this) == nullptr) {
        const unsigned long code = creation_failure_ != 0 ? creation_failure_ : GetLastError();
        throw WindowFailure(code != 0 ? code : ERROR_NOT_ENOUGH_MEMORY);
    }
    // The program's icon, as its owner has it.
    for (int kind : {ICON_SMALL, ICON_BIG}) {
        SendMessageW(hwnd_, WM_SETICON, static_cast<WPARAM>(kind),
                     SendMessageW(owner_, WM_GETICON, static_cast<WPARAM>(kind), 0));
    }
}

void ToolWindow::destroy() {
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

LRESULT CALLBACK ToolWindow::window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    return route_to_instance(hwnd, message, wparam, lparam, &ToolWindow::hwnd_, &ToolWindow::route);
}

LRESULT ToolWindow::route(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CREATE:
            return created();
        case WM_SIZE:
            on_size();
            return 0;
        case WM_GETMINMAXINFO:
            min_max_info(*reinterpret_cast<MINMAXINFO*>(lparam));
            return 0;
        case WM_TIMER:
            if (wparam != frame_.timer) break;
            on_timer();
            return 0;
        case WM_DPICHANGED:
            dpi_changed(wparam, *reinterpret_cast<const RECT*>(lparam));
            return 0;
        case WM_CLOSE:
            on_close();
            return 0;
        case WM_DESTROY:
            KillTimer(hwnd_, frame_.timer);
            return 0;
        default:
            break;
    }
    return handle_message(message, wparam, lparam);
}

LRESULT ToolWindow::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(hwnd_, message, wparam, lparam);
}

// A window that cannot make all its parts is not made.
LRESULT ToolWindow::created() {
    dpi_ = Dpi::of_window(hwnd_);
    try {
        on_create();
    } catch (const WindowFailure& failure) {
        creation_failure_ = failure.code();
        return -1;
    } catch (...) {
        creation_failure_ = ERROR_NOT_ENOUGH_MEMORY;
        return -1;
    }
    return 0;
}

void ToolWindow::min_max_info(MINMAXINFO& info) const {
    const SIZE least = dpi_.window_size(frame_.least_client, kStyle, frame_.ex_style);
    info.ptMinTrackSize = {least.cx, least.cy};
}

// The window takes the size Windows suggests for the new DPI, and is laid
// out anew in it.
void ToolWindow::dpi_changed(WPARAM wparam, const RECT& suggested) {
    dpi_ = Dpi::of_dpi_change(wparam);
    on_dpi_changed();
    SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    on_size();
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

bool ToolWindow::place_once() {
    if (placed_once_) return false;
    place_first();
    placed_once_ = true;
    return true;
}

// At first beside its owner's corner, as large as it was laid out and as
// the work area lets it be.
void ToolWindow::place_first() {
    RECT owner;
    GetWindowRect(owner_, &owner);
    const SIZE size = dpi_.window_size(frame_.first_client, kStyle, frame_.ex_style);
    const int left = owner.left + dpi_.scale(frame_.first_offset.x);
    const int top = owner.top + dpi_.scale(frame_.first_offset.y);
    const RECT rect = on_its_monitor({left, top, left + size.cx, top + size.cy}, Fit::MoveAndShrink);
    SetWindowPos(hwnd_, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void ToolWindow::show_in_front() {
    place_once();
    ShowWindow(hwnd_, IsIconic(hwnd_) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(hwnd_);
    SetActiveWindow(hwnd_);
    SetTimer(hwnd_, frame_.timer, frame_.timer_milliseconds, nullptr);
}

RECT ToolWindow::client() const {
    RECT area{};
    GetClientRect(hwnd_, &area);
    return area;
}

void ToolWindow::hide() {
    KillTimer(hwnd_, frame_.timer);
    ShowWindow(hwnd_, SW_HIDE);
    if (IsWindowEnabled(owner_)) SetActiveWindow(owner_);
}

}  // namespace win32
