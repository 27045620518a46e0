#pragma once
// Drives the real program from outside, as a user or a screen reader would
// see it: through its windows and window messages only.

#include <windows.h>

#include <functional>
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

// How long a test waits for what it expects before it gives up. Waits end
// as soon as the condition holds: this is no settle time, only a bound
// for a program that has hung.
inline constexpr DWORD kPatience = 20000;
// How long a test that expects no box waits for one all the same: a box
// that comes late is still the command's.
inline constexpr DWORD kNoBoxWait = 500;

// Polls the condition, every `step` milliseconds, until it holds or the time
// is up; whether it holds.
template <typename Condition>
bool wait_until(Condition condition, DWORD milliseconds = kPatience, DWORD step = 20) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return true;
        if (GetTickCount() - start > milliseconds) return false;
        Sleep(step);
    }
}

class RunningApp {
public:
    // How the program is started.
    struct Start {
        std::wstring exe;  // empty: the program under test (program_path())
        // The threads the program starts before its window is shown are
        // held before they run anything, until release_threads(): what they
        // do is done only after what the test does meanwhile.
        bool threads_held = false;
    };

    // Starts parquell.exe from this test program's folder with a show state.
    explicit RunningApp(int show_command = SW_SHOWNORMAL);
    explicit RunningApp(const Start& start, int show_command = SW_SHOWNORMAL);
    RunningApp(const RunningApp&) = delete;
    RunningApp& operator=(const RunningApp&) = delete;
    // Closes the program; a box it still shows, or has made and not yet
    // shown, fails the test that left it.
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
    // Clicks the button and waits until the program has handled the click
    // (the button has taken the focus and the program waits for input
    // again, or shows a box); false when it has not within the time.
    bool press(int id, DWORD milliseconds = kPatience) const;
    void key(HWND target, UINT vk, bool alt = false) const;
    HWND focus() const;
    // Waits until the focus is on the window; returns where it is then.
    HWND wait_for_focus(HWND expected, DWORD milliseconds = kPatience) const;

    // Waits for a dialog of the program (a box or the picker) to appear.
    Box wait_for_box(DWORD milliseconds = kPatience) const;
    // The dialog of the program that is open now, if any, shown or not yet.
    Box open_box() const;
    // The dialog that is open or opens within the time, shown or not yet;
    // none (its hwnd nullptr) when none does. What a test that expects no
    // box asks.
    Box box_within(DWORD milliseconds = kNoBoxWait) const;
    // Closes the box with its first button and waits until it is gone.
    void press_ok(const Box& box) const;
    // Clicks the button and returns the box it opens, closed again; no
    // box (its hwnd nullptr) when none opens within the time.
    Box box_after(int button) const;
    bool wait_gone(HWND hwnd, DWORD milliseconds = kPatience) const;
    // The text of the folder that the picker's tree has selected.
    std::wstring picker_selection(const Box& picker) const;
    // The tip the program shows for the control.
    std::wstring tool_tip(HWND control) const;
    // The text of a tip window's tool of that ID on the window.
    std::wstring tip_text(HWND tips, HWND window, UINT_PTR id) const;
    // The tip a window of the program shows now for what the pointer is
    // over in it (its tool of ID 1); empty where none shows.
    std::wstring shown_tip(HWND window) const;
    // The text of a part of a status line.
    std::wstring status_text(HWND status, int part) const;
    // Where a part of a status line lies in its client area.
    RECT status_part(HWND status, int part) const;
    // Tells the window that its DPI has changed, as Windows does when it is
    // moved to a monitor of another scale, with the rectangle that Windows
    // suggests for it there; returns once the program has handled it.
    void change_dpi(int dpi, const RECT& suggested) const;

    // A visible top-level window of the program, of that class.
    HWND top_level(const wchar_t* window_class) const;
    // A report-view list of the program: its column headers, and the texts
    // of its rows, cell by cell.
    std::vector<std::wstring> list_columns(HWND list) const;
    std::vector<std::vector<std::wstring>> list_rows(HWND list) const;
    // Selects just these rows, as a click and Ctrl+clicks do.
    void select_rows(HWND list, const std::vector<int>& rows) const;
    // Where the row stands in the list's client area.
    RECT list_row_rect(HWND list, int row) const;

    // Lets the held threads run.
    void release_threads();

    std::size_t threads_held() const { return held_.size(); }

    // Whether the program ends within the time; its exit code then.
    bool wait_exit(DWORD milliseconds, DWORD* code = nullptr) const;
    // Ends the program at once, as the task manager does, and waits until
    // it is gone.
    void terminate() const;
    HANDLE process() const { return process_.hProcess; }
    DWORD process_id() const { return process_.dwProcessId; }
    // Waits until the program has handled everything sent and posted to it
    // so far; a test failure, and false, when it has not within the time.
    bool settle(DWORD milliseconds = kPatience) const;
    // The same, with the marker posted to that edit of the program: the
    // messages posted to its thread before are handled then.
    bool wait_for_posted(HWND edit, DWORD milliseconds = kPatience) const;
    // Waits until the window and the visible windows in it have painted
    // all that was asked of them so far: the messages posted before are
    // handled, no part of any is left to paint, and the paint that took
    // the last part has returned. The system paints a window only once
    // the messages posted to it are handled, so settle() alone may return
    // before the paint. A test failure, and false, when they have not
    // within the time.
    bool painted(HWND window, DWORD milliseconds = kPatience) const;

private:
    void start_holding_threads(const std::wstring& exe, STARTUPINFOW& startup);
    HWND find_form() const;

    PROCESS_INFORMATION process_{};
    DWORD thread_id_ = 0;
    HWND form_ = nullptr;
    std::vector<HANDLE> held_;
};

// The program under test: parquell.exe beside this test program, or the
// one that PARQUELL_EXE names (a Windows path).
std::wstring program_path();

// A program of the tests' own, started from this test program's folder.
class RunningProgram {
public:
    explicit RunningProgram(const std::wstring& name);
    // Any exe, with its arguments, started in the folder (empty: this
    // program's own working folder).
    RunningProgram(const std::wstring& exe, const std::wstring& arguments, const std::wstring& folder);
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    ~RunningProgram();

    // Waits for a dialog of the program to appear.
    Box wait_for_box(DWORD milliseconds = kPatience) const;
    bool wait_exit(DWORD milliseconds, DWORD* code = nullptr) const;
    HANDLE process() const { return process_.hProcess; }

private:
    PROCESS_INFORMATION process_{};
};

// What the screen shows of a window: 0x00RRGGBB pixels, row by row.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned> rgb;
    unsigned at(int x, int y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
};
// What is drawn into a 32-bit picture of that size, and what the screen shows of a window.
Pixels drawn(int width, int height, const std::function<void(HDC)>& draw);
Pixels capture(HWND hwnd);
// The pixels as a 24-bit BMP file.
void save_picture(const Pixels& pixels, const std::string& path);
// Where the run asks for the guides' pictures (PARQUELL_SCREENSHOTS names a
// folder), the picture of a window as NAME.bmp on a Russian Windows and
// NAME-en.bmp on an English one.
void save_guide_picture(const Pixels& picture, const std::string& name);

// The text as the screen shows it: how many rows its letters span, how
// much ink an inked column holds on average (bold letters hold more), and
// how far from the left edge the ink reaches (one past its last column).
struct Ink {
    int rows = 0;
    double per_column = 0;
    int right = 0;
};
Ink ink_of(HWND label);

// The screen's dots per inch, and a size laid out for 96 of them scaled to it.
int screen_dpi();
int scaled(int pixels);
// The work area of the window's monitor: the screen without the taskbar.
RECT work_area(HWND hwnd);
// The control's rectangle in its parent's client area.
RECT rect_in_parent(HWND control);
// At 96 dots per inch every place is exact; scaled, it may round either way.
int tolerance();
// The text's size in the windows' type, Verdana of that many pixels at 96
// DPI, at the DPI.
SIZE text_extent(const std::wstring& text, int pixels_at_96, bool bold, int dpi);

// The tests run on a Windows display of either language, as Wine takes it
// from the locale; the program then speaks that language. Of a text the
// test expects, the form of the language of the run.
bool russian_display();
const wchar_t* ui(const wchar_t* russian, const wchar_t* english);
// The label of the system's own boxes' OK button in that language.
inline const wchar_t* system_ok() { return ui(L"ОК", L"OK"); }

std::wstring window_text(HWND hwnd);
std::wstring class_name(HWND hwnd);
// The folder this test program runs from, without a trailing backslash.
std::wstring own_folder();

}  // namespace window_testing
