#pragma once
// A tool window beside its owner: modeless, resizable, and laid out anew
// for the DPI of the monitor it is moved to. Its object is its instance
// data (window_instance.h). The window procedure handles the messages that
// every tool window answers alike and hands each to a small handler of the
// window's own; the window's other messages go to its handle_message.
// Closing it hides it, so that it keeps its size and place while the
// program runs; it is placed when first shown, beside its owner's corner
// and inside the work area.

#include <windows.h>

#include "win32/dpi.h"

namespace win32 {

// What kind of tool window it is.
struct ToolFrame {
    const wchar_t* window_class;
    SIZE first_client;       // the client area it first opens with, at 96 DPI
    SIZE least_client;       // the least it may be made, at 96 DPI
    POINT first_offset;      // from its owner's corner, at 96 DPI
    UINT timer_milliseconds; // how often its timer ticks while it is shown
    UINT class_style = 0;    // CS_DBLCLKS where it takes double clicks
    const wchar_t* cursor = IDC_ARROW;  // one of the system's
    // nullptr where it paints every pixel itself
    HBRUSH background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    DWORD ex_style = WS_EX_CONTROLPARENT;  // Tab goes through its controls
    UINT_PTR timer = 1;      // its timer's ID
};

class ToolWindow {
public:
    ToolWindow(const ToolWindow&) = delete;
    ToolWindow& operator=(const ToolWindow&) = delete;

    HWND handle() const { return hwnd_; }

protected:
    ToolWindow(HINSTANCE instance, HWND owner, const ToolFrame& frame);
    // The window is gone by now: the window's own destructor destroys it,
    // while its parts are still there.
    virtual ~ToolWindow();

    // Makes the window, owned by the owner and with its icons, at the end
    // of the window's own constructor, when its handlers have all they
    // use, with its caption in the language spoken. Raises WindowFailure
    // with the code of the part that could not be made, or the window's own.
    void create(const wchar_t* caption);
    void destroy();

    // Places the window when it is first shown: true then.
    bool place_once();
    // Shows it in front, placed when first shown, and starts its timer.
    void show_in_front();
    // Hides it, and gives the owner back the activation where it can take it.
    void hide();
    // The client area, from its top left corner.
    RECT client() const;

    // The handlers of the shared messages, each window's own. on_create
    // makes the window's parts at dpi_, and raises WindowFailure where one
    // cannot be made; on_dpi_changed makes its fonts and sizes for the new
    // dpi_, before the window takes its new size and is laid out anew.
    virtual void on_create() {}
    virtual void on_size() {}
    virtual void on_timer() {}
    virtual void on_dpi_changed() {}
    virtual void on_close() { hide(); }
    // Every other message.
    virtual LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);

    HINSTANCE instance_;
    HWND owner_;
    HWND hwnd_ = nullptr;
    Dpi dpi_;
    const ToolFrame& frame_;

private:
    static LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT route(UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT created();
    void min_max_info(MINMAXINFO& info) const;
    void dpi_changed(WPARAM wparam, const RECT& suggested);
    void place_first();

    bool placed_once_ = false;
    unsigned long creation_failure_ = 0;  // the code of the part that could not be made
};

}  // namespace win32
