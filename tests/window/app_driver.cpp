#include "window/app_driver.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "main/control_ids.h"

namespace window_testing {
namespace {

struct Search {
    DWORD process;
    const wchar_t* window_class;
    bool visible_only;
    HWND found;
};

BOOL CALLBACK find_top_level(HWND hwnd, LPARAM lparam) {
    auto* search = reinterpret_cast<Search*>(lparam);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process == search->process && (!search->visible_only || IsWindowVisible(hwnd)) &&
        _wcsicmp(class_name(hwnd).c_str(), search->window_class) == 0) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND find_window_of(DWORD process, const wchar_t* window_class, bool visible_only = true) {
    Search search{process, window_class, visible_only, nullptr};
    EnumWindows(find_top_level, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

struct AllOfClass {
    DWORD process;
    const wchar_t* window_class;
    std::vector<HWND> found;
};

BOOL CALLBACK collect_top_level(HWND hwnd, LPARAM lparam) {
    auto* search = reinterpret_cast<AllOfClass*>(lparam);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process == search->process && _wcsicmp(class_name(hwnd).c_str(), search->window_class) == 0) {
        search->found.push_back(hwnd);
    }
    return TRUE;
}

// Every top-level window of the process of that class: each window of the
// program may own tips of its own.
std::vector<HWND> windows_of(DWORD process, const wchar_t* window_class) {
    AllOfClass search{process, window_class, {}};
    EnumWindows(collect_top_level, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

struct ChildSearch {
    int id;
    HWND found;
};

BOOL CALLBACK find_child(HWND hwnd, LPARAM lparam) {
    auto* search = reinterpret_cast<ChildSearch*>(lparam);
    if (GetDlgCtrlID(hwnd) == search->id) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK collect_box_parts(HWND hwnd, LPARAM lparam) {
    auto* box = reinterpret_cast<Box*>(lparam);
    const std::wstring cls = class_name(hwnd);
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    if (_wcsicmp(cls.c_str(), L"Button") == 0) {
        if (IsWindowVisible(hwnd)) box->buttons.push_back(window_text(hwnd));
    } else if (_wcsicmp(cls.c_str(), L"Static") == 0) {
        if ((style & SS_TYPEMASK) == SS_ICON) {
            box->has_icon = box->has_icon || SendMessageW(hwnd, STM_GETICON, 0, 0) != 0;
        } else if (box->text.empty()) {
            box->text = window_text(hwnd);
        }
    }
    return TRUE;
}

}  // namespace

std::wstring program_path() {
    wchar_t named[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(L"PARQUELL_EXE", named, MAX_PATH);
    if (n > 0 && n < MAX_PATH) return std::wstring(named, n);
    return own_folder() + L"\\parquell.exe";
}

Pixels drawn(int width, int height, const std::function<void(HDC)>& draw) {
    Pixels pixels;
    pixels.width = width;
    pixels.height = height;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = pixels.width;
    info.bmiHeader.biHeight = -pixels.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC memory = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    draw(memory);
    GdiFlush();
    const auto* data = static_cast<const unsigned*>(bits);
    pixels.rgb.assign(data, data + pixels.width * pixels.height);
    for (auto& p : pixels.rgb) p &= 0xFFFFFF;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return pixels;
}

Pixels capture(HWND hwnd) {
    RECT rect;
    GetWindowRect(hwnd, &rect);
    HDC screen = GetDC(nullptr);
    Pixels pixels = drawn(rect.right - rect.left, rect.bottom - rect.top, [&](HDC memory) {
        BitBlt(memory, 0, 0, rect.right - rect.left, rect.bottom - rect.top, screen, rect.left, rect.top, SRCCOPY);
    });
    ReleaseDC(nullptr, screen);
    return pixels;
}

void save_picture(const Pixels& pixels, const std::string& path) {
    const int row = (pixels.width * 3 + 3) / 4 * 4;
    std::string bytes(54 + static_cast<std::size_t>(row * pixels.height), '\0');
    const auto put = [&](std::size_t at, std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    };
    put(0, 'B' | 'M' << 8, 2);
    put(2, static_cast<std::uint32_t>(bytes.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(pixels.width), 4);
    put(22, static_cast<std::uint32_t>(pixels.height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            put(54 + static_cast<std::size_t>((pixels.height - 1 - y) * row + x * 3), pixels.at(x, y), 3);
        }
    }
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

void save_guide_picture(const Pixels& picture, const std::string& name) {
    const char* folder = std::getenv("PARQUELL_SCREENSHOTS");
    if (folder == nullptr) return;
    save_picture(picture, std::string(folder) + "\\" + name + (russian_display() ? "" : "-en") + ".bmp");
}

int screen_dpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

int scaled(int pixels) { return MulDiv(pixels, screen_dpi(), 96); }

int tolerance() { return screen_dpi() == 96 ? 0 : 1; }

SIZE text_extent(const std::wstring& text, int pixels_at_96, bool bold, int dpi) {
    LOGFONTW logfont{};
    logfont.lfHeight = -MulDiv(pixels_at_96, dpi, 96);
    logfont.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    logfont.lfCharSet = RUSSIAN_CHARSET;
    lstrcpynW(logfont.lfFaceName, L"Verdana", LF_FACESIZE);
    HFONT font = CreateFontIndirectW(&logfont);
    HDC screen = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(screen, font);
    SIZE size{};
    GetTextExtentPoint32W(screen, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    DeleteObject(font);
    return size;
}

RECT rect_in_parent(HWND control) {
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

RECT work_area(HWND hwnd) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

Ink ink_of(HWND label) {
    const Pixels pixels = capture(label);
    auto darkness = [&](int x, int y) {
        const unsigned p = pixels.at(x, y);
        return 255 - static_cast<int>(((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3);
    };
    constexpr int kInk = 80;  // darker than the button face by this much
    const int background = darkness(pixels.width - 1, 0);
    Ink ink;
    int first = -1, last = -1, columns = 0;
    long total = 0;
    std::vector<bool> inked(static_cast<std::size_t>(pixels.width));
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            const int d = darkness(x, y) - background;
            if (d < kInk) continue;
            if (first < 0) first = y;
            last = y;
            total += d;
            inked[static_cast<std::size_t>(x)] = true;
        }
    }
    for (std::size_t x = 0; x < inked.size(); ++x) {
        if (!inked[x]) continue;
        ++columns;
        ink.right = static_cast<int>(x) + 1;
    }
    ink.rows = first < 0 ? 0 : last - first + 1;
    ink.per_column = columns == 0 ? 0 : static_cast<double>(total) / columns;
    return ink;
}

bool russian_display() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN; }

const wchar_t* ui(const wchar_t* russian, const wchar_t* english) { return russian_display() ? russian : english; }

std::wstring window_text(HWND hwnd) {
    wchar_t buffer[2048];
    const LRESULT n = SendMessageW(hwnd, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer));
    return std::wstring(buffer, static_cast<std::size_t>(n));
}

std::wstring class_name(HWND hwnd) {
    wchar_t buffer[256];
    const int n = GetClassNameW(hwnd, buffer, static_cast<int>(std::size(buffer)));
    return std::wstring(buffer, static_cast<std::size_t>(n > 0 ? n : 0));
}

std::wstring own_folder() {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    return folder.substr(0, folder.find_last_of(L'\\'));
}

RunningApp::RunningApp(int show_command) : RunningApp(Start{}, show_command) {}

RunningApp::RunningApp(const Start& start, int show_command) {
    // The pointer where an earlier test left it could rest on a row or a
    // mark of this one and show its tip over what the test looks at: it
    // starts in the screen's far corner, where no window opens.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    const std::wstring exe = start.exe.empty() ? program_path() : start.exe;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(show_command);
    if (start.threads_held) {
        start_holding_threads(exe, startup);
    } else {
        std::wstring command = L"\"" + exe + L"\"";
        if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process_)) {
            throw std::runtime_error("cannot start parquell.exe");
        }
    }
    thread_id_ = process_.dwThreadId;
    WaitForInputIdle(process_.hProcess, kPatience);
    // A minimised start leaves the window hidden with its owner; look for it hidden too.
    wait_until([&] { return (form_ = find_form()) != nullptr; });
    if (form_ == nullptr) throw std::runtime_error("the main window did not appear");
    settle();
}

HWND RunningApp::find_form() const {
    HWND form = nullptr;
    while ((form = FindWindowExW(nullptr, form, L"TForm1", nullptr)) != nullptr) {
        DWORD process = 0;
        GetWindowThreadProcessId(form, &process);
        if (process == process_.dwProcessId) return form;
    }
    return nullptr;
}

// The program is started as this thread's debuggee: each thread it makes
// is reported before it runs, with the program stopped, and is suspended
// then. Once the window is shown, the program goes on undebugged.
void RunningApp::start_holding_threads(const std::wstring& exe, STARTUPINFOW& startup) {
    std::wstring command = L"\"" + exe + L"\"";
    if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS, nullptr,
                        nullptr, &startup, &process_)) {
        throw std::runtime_error("cannot start parquell.exe");
    }
    const DWORD start = GetTickCount();
    for (;;) {
        DEBUG_EVENT event{};
        if (!WaitForDebugEvent(&event, 20)) {
            HWND form = find_form();
            if (form != nullptr && IsWindowVisible(form)) break;
            if (GetTickCount() - start > kPatience) throw std::runtime_error("the main window did not appear");
            continue;
        }
        DWORD status = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
            case CREATE_PROCESS_DEBUG_EVENT:
                if (event.u.CreateProcessInfo.hFile != nullptr) CloseHandle(event.u.CreateProcessInfo.hFile);
                break;
            case LOAD_DLL_DEBUG_EVENT:
                if (event.u.LoadDll.hFile != nullptr) CloseHandle(event.u.LoadDll.hFile);
                break;
            case CREATE_THREAD_DEBUG_EVENT: {
                HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, event.dwThreadId);
                if (thread != nullptr && SuspendThread(thread) != static_cast<DWORD>(-1)) {
                    held_.push_back(thread);
                } else if (thread != nullptr) {
                    CloseHandle(thread);
                }
                break;
            }
            case EXCEPTION_DEBUG_EVENT:
                // The loader's breakpoint is the debugger's; every other
                // exception is the program's own to handle.
                if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) {
                    status = DBG_EXCEPTION_NOT_HANDLED;
                }
                break;
            case EXIT_PROCESS_DEBUG_EVENT:
                ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
                throw std::runtime_error("parquell.exe ended at start");
            default:
                break;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    }
    DebugSetProcessKillOnExit(FALSE);
    DebugActiveProcessStop(process_.dwProcessId);
}

void RunningApp::release_threads() {
    for (HANDLE thread : held_) {
        ResumeThread(thread);
        CloseHandle(thread);
    }
    held_.clear();
}

RunningApp::~RunningApp() {
    release_threads();
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
        // A box left open is one the test did not look at: say so, close
        // it, then the window; end the process only if it hangs.
        settle();
        for (int i = 0; i < 5; ++i) {
            const Box box = open_box();
            if (box.hwnd == nullptr) break;
            ADD_FAILURE() << "the program still shows a box at the test's end: "
                          << testing::PrintToString(box.caption + L": " + box.text);
            PostMessageW(box.hwnd, WM_CLOSE, 0, 0);
            if (!wait_until([&] { return !IsWindow(box.hwnd); }, 2000)) break;
        }
        if (IsWindow(form_)) PostMessageW(form_, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process_.hProcess, 5000) == WAIT_TIMEOUT) {
            TerminateProcess(process_.hProcess, 1);
            WaitForSingleObject(process_.hProcess, 5000);
        }
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

HWND RunningApp::control(int id) const {
    ChildSearch search{id, nullptr};
    EnumChildWindows(form_, find_child, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

RECT RunningApp::client_rect(HWND control) const {
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(HWND_DESKTOP, form_, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void RunningApp::type(int id, const std::wstring& text) const {
    HWND edit = control(id);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, WM_CLEAR, 0, 0);
    for (wchar_t c : text) SendMessageW(edit, WM_CHAR, c, 1);
}

std::wstring RunningApp::text(int id) const { return window_text(control(id)); }

void RunningApp::click(int id) const { PostMessageW(control(id), BM_CLICK, 0, 0); }

bool RunningApp::press(int id, DWORD milliseconds) const {
    HWND button = control(id);
    PostMessageW(button, BM_CLICK, 0, 0);
    // A clicked button takes the focus before it reports the click; the
    // handler has returned once the program answers a sent message again
    // (or it has opened a box, whose loop answers it).
    if (!wait_until([&] { return focus() == button || open_box().hwnd != nullptr; }, milliseconds)) {
        return false;
    }
    settle();
    return true;
}

void RunningApp::key(HWND target, UINT vk, bool alt) const {
    const UINT down = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    const UINT up = alt ? WM_SYSKEYUP : WM_KEYUP;
    const LPARAM context = alt ? (1 << 29) : 0;
    PostMessageW(target, down, vk, 1 | context);
    PostMessageW(target, up, vk, static_cast<LPARAM>(0xC0000001u) | context);
}

HWND RunningApp::focus() const {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(thread_id_, &info)) return nullptr;
    return info.hwndFocus;
}

HWND RunningApp::wait_for_focus(HWND expected, DWORD milliseconds) const {
    wait_until([&] { return focus() == expected; }, milliseconds);
    return focus();
}

namespace {

// The dialog of the process that is open now, if any: shown, or made and
// not yet shown.
Box box_of(DWORD process) {
    Box box;
    box.hwnd = find_window_of(process, L"#32770", false);
    if (box.hwnd != nullptr) {
        box.caption = window_text(box.hwnd);
        EnumChildWindows(box.hwnd, collect_box_parts, reinterpret_cast<LPARAM>(&box));
    }
    return box;
}

}  // namespace

Box RunningApp::open_box() const { return box_of(process_.dwProcessId); }

Box RunningApp::wait_for_box(DWORD milliseconds) const {
    if (!wait_until([&] { return find_window_of(process_.dwProcessId, L"#32770") != nullptr; },
                    milliseconds)) {
        return {};
    }
    settle();
    return open_box();
}

Box RunningApp::box_within(DWORD milliseconds) const {
    if (!wait_until([&] { return find_window_of(process_.dwProcessId, L"#32770", false) != nullptr; },
                    milliseconds, 5)) {
        return {};
    }
    // Shown by its own loop once it is made.
    wait_until([&] { return find_window_of(process_.dwProcessId, L"#32770") != nullptr; }, kPatience, 5);
    settle();
    return open_box();
}

namespace {

// A request to a control of the program whose answer the control writes
// through pointers: the request and the text it is answered with lie in
// the program's own memory, since a window message carries only an
// address, which must be one of the program's.
template <typename Request>
class RemoteRequest {
public:
    static constexpr std::size_t kChars = 1024;

    explicit RemoteRequest(HANDLE process)
        : process_(process),
          memory_(static_cast<char*>(VirtualAllocEx(process, nullptr, sizeof(Request) + kChars * sizeof(wchar_t),
                                                    MEM_COMMIT, PAGE_READWRITE))) {}
    RemoteRequest(const RemoteRequest&) = delete;
    RemoteRequest& operator=(const RemoteRequest&) = delete;
    ~RemoteRequest() {
        if (memory_ != nullptr) VirtualFreeEx(process_, memory_, 0, MEM_RELEASE);
    }

    wchar_t* text() const { return reinterpret_cast<wchar_t*>(memory_ + sizeof(Request)); }
    void* address() const { return memory_; }
    // Sends the request; the control's answer, 0 when it could not be sent.
    LRESULT send(HWND control, UINT message, WPARAM wparam, const Request& request) const {
        if (memory_ == nullptr || !WriteProcessMemory(process_, memory_, &request, sizeof request, nullptr)) {
            return 0;
        }
        return SendMessageW(control, message, wparam, reinterpret_cast<LPARAM>(memory_));
    }
    // The request as the control left it.
    Request answer() const {
        Request request{};
        if (memory_ != nullptr) ReadProcessMemory(process_, memory_, &request, sizeof request, nullptr);
        return request;
    }
    // The text the control wrote.
    std::wstring text_written() const {
        wchar_t buffer[kChars] = {};
        if (memory_ == nullptr ||
            !ReadProcessMemory(process_, text(), buffer, sizeof buffer - sizeof(wchar_t), nullptr)) {
            return {};
        }
        return buffer;
    }

private:
    HANDLE process_;
    char* memory_;
};

}  // namespace

std::wstring RunningApp::picker_selection(const Box& picker) const {
    HWND tree = FindWindowExW(picker.hwnd, nullptr, L"SysTreeView32", nullptr);
    if (tree == nullptr) return {};
    const LRESULT item = SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
    if (item == 0) return {};
    const RemoteRequest<TVITEMW> remote(process_.hProcess);
    TVITEMW request{};
    request.mask = TVIF_TEXT;
    request.hItem = reinterpret_cast<HTREEITEM>(item);
    request.pszText = remote.text();
    request.cchTextMax = remote.kChars;
    if (!remote.send(tree, TVM_GETITEMW, 0, request)) return {};
    return remote.text_written();
}

std::wstring RunningApp::tool_tip(HWND control) const {
    // Of the program's tip windows, the one that has the control's tool.
    for (HWND tips : windows_of(process_.dwProcessId, TOOLTIPS_CLASSW)) {
        const std::wstring text = tip_text(tips, GetParent(control), reinterpret_cast<UINT_PTR>(control));
        if (!text.empty()) return text;
    }
    return {};
}

std::wstring RunningApp::shown_tip(HWND window) const {
    for (HWND tips : windows_of(process_.dwProcessId, TOOLTIPS_CLASSW)) {
        if (GetWindow(tips, GW_OWNER) != window || !IsWindowVisible(tips)) continue;
        const std::wstring text = tip_text(tips, window, 1);
        if (!text.empty()) return text;
    }
    return {};
}

std::wstring RunningApp::tip_text(HWND tips, HWND window, UINT_PTR id) const {
    const RemoteRequest<TOOLINFOW> remote(process_.hProcess);
    TOOLINFOW request{};
    request.cbSize = sizeof request;
    request.hwnd = window;
    request.uId = id;
    request.lpszText = remote.text();
    remote.send(tips, TTM_GETTEXTW, remote.kChars, request);
    return remote.text_written();
}

std::wstring RunningApp::status_text(HWND status, int part) const {
    const RemoteRequest<int> remote(process_.hProcess);
    SendMessageW(status, SB_GETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(remote.text()));
    return remote.text_written();
}

RECT RunningApp::status_part(HWND status, int part) const {
    const RemoteRequest<RECT> remote(process_.hProcess);
    remote.send(status, SB_GETRECT, static_cast<WPARAM>(part), RECT{});
    return remote.answer();
}

HWND RunningApp::top_level(const wchar_t* window_class) const {
    return find_window_of(process_.dwProcessId, window_class);
}

std::vector<std::wstring> RunningApp::list_columns(HWND list) const {
    std::vector<std::wstring> columns;
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const auto count = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const RemoteRequest<LVCOLUMNW> remote(process_.hProcess);
        LVCOLUMNW request{};
        request.mask = LVCF_TEXT;
        request.pszText = remote.text();
        request.cchTextMax = remote.kChars;
        remote.send(list, LVM_GETCOLUMNW, static_cast<WPARAM>(i), request);
        columns.push_back(remote.text_written());
    }
    return columns;
}

std::vector<std::vector<std::wstring>> RunningApp::list_rows(HWND list) const {
    std::vector<std::vector<std::wstring>> rows;
    const auto count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    const std::size_t columns = list_columns(list).size();
    for (int row = 0; row < count; ++row) {
        auto& cells = rows.emplace_back();
        for (std::size_t column = 0; column < columns; ++column) {
            const RemoteRequest<LVITEMW> remote(process_.hProcess);
            LVITEMW request{};
            request.iSubItem = static_cast<int>(column);
            request.pszText = remote.text();
            request.cchTextMax = remote.kChars;
            remote.send(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), request);
            cells.push_back(remote.text_written());
        }
    }
    return rows;
}

void RunningApp::select_rows(HWND list, const std::vector<int>& rows) const {
    const RemoteRequest<LVITEMW> remote(process_.hProcess);
    LVITEMW none{};
    none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    remote.send(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), none);
    for (int row : rows) {
        LVITEMW one{};
        one.state = LVIS_SELECTED | LVIS_FOCUSED;
        one.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        remote.send(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), one);
    }
    settle();
}

RECT RunningApp::list_row_rect(HWND list, int row) const {
    const RemoteRequest<RECT> remote(process_.hProcess);
    RECT request{};
    request.left = LVIR_BOUNDS;
    remote.send(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), request);
    RECT rect{};
    ReadProcessMemory(process_.hProcess, remote.address(), &rect, sizeof rect, nullptr);
    return rect;
}

void RunningApp::change_dpi(int dpi, const RECT& suggested) const {
    const RemoteRequest<RECT> remote(process_.hProcess);
    remote.send(form_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), suggested);
    settle();
}

void RunningApp::press_ok(const Box& box) const {
    PostMessageW(box.hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    wait_gone(box.hwnd);
}

Box RunningApp::box_after(int button) const {
    click(button);
    Box box = wait_for_box();
    if (box.hwnd != nullptr) press_ok(box);
    return box;
}

bool RunningApp::wait_gone(HWND hwnd, DWORD milliseconds) const {
    if (!wait_until([&] { return !IsWindow(hwnd) || !IsWindowVisible(hwnd); }, milliseconds)) return false;
    settle();
    return true;
}

namespace {

bool process_exits(HANDLE process, DWORD milliseconds, DWORD* code) {
    if (WaitForSingleObject(process, milliseconds) != WAIT_OBJECT_0) return false;
    if (code != nullptr) GetExitCodeProcess(process, code);
    return true;
}

}  // namespace

bool RunningApp::wait_exit(DWORD milliseconds, DWORD* code) const {
    return process_exits(process_.hProcess, milliseconds, code);
}

RunningProgram::RunningProgram(const std::wstring& name) : RunningProgram(own_folder() + L"\\" + name, L"", L"") {}

RunningProgram::RunningProgram(const std::wstring& exe, const std::wstring& arguments, const std::wstring& folder) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring command = L"\"" + exe + L"\"";
    if (!arguments.empty()) command += L" " + arguments;
    if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process_)) {
        throw std::runtime_error("cannot start a test program");
    }
}

RunningProgram::~RunningProgram() {
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_.hProcess, 1);
        WaitForSingleObject(process_.hProcess, kPatience);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

Box RunningProgram::wait_for_box(DWORD milliseconds) const {
    wait_until([&] { return find_window_of(process_.dwProcessId, L"#32770") != nullptr; }, milliseconds);
    return box_of(process_.dwProcessId);
}

bool RunningProgram::wait_exit(DWORD milliseconds, DWORD* code) const {
    return process_exits(process_.hProcess, milliseconds, code);
}

void RunningApp::terminate() const {
    TerminateProcess(process_.hProcess, 1);
    WaitForSingleObject(process_.hProcess, kPatience);
}

// A thread handles its posted messages in their order: a marker posted
// behind them, a text limit that the edit has not had, is handled only
// once they are. Whether it is asked with sent messages, which overtake the
// posted ones; the limit is put back at once, so nothing the user sees or
// types changes.
bool RunningApp::wait_for_posted(HWND edit, DWORD milliseconds) const {
    const DWORD start = GetTickCount();
    auto left = [&] {
        const DWORD spent = GetTickCount() - start;
        return spent < milliseconds ? milliseconds - spent : 0;
    };
    auto limit = [&](DWORD_PTR& value) {
        return SendMessageTimeoutW(edit, EM_GETLIMITTEXT, 0, 0, SMTO_NORMAL, left() + 1, &value) != 0;
    };
    DWORD_PTR original = 0;
    if (!limit(original)) return false;
    const DWORD_PTR marker = original < 0x7FFFFFFE ? original + 1 : original - 1;
    if (!PostMessageW(edit, EM_SETLIMITTEXT, marker, 0)) return false;
    DWORD_PTR now = original;
    const bool handled = wait_until([&] { return limit(now) && now == marker; }, milliseconds, 1);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(edit, EM_SETLIMITTEXT, original, 0, SMTO_NORMAL, left() + 1, &ignored);
    return handled;
}

namespace {

BOOL CALLBACK child_left_to_paint(HWND child, LPARAM left) {
    if (!IsWindowVisible(child) || !GetUpdateRect(child, nullptr, FALSE)) return TRUE;
    *reinterpret_cast<bool*>(left) = true;
    return FALSE;
}

// Whether a part of the window, or of a visible window in it, waits to be painted.
bool left_to_paint(HWND window) {
    if (GetUpdateRect(window, nullptr, FALSE)) return true;
    bool left = false;
    EnumChildWindows(window, child_left_to_paint, reinterpret_cast<LPARAM>(&left));
    return left;
}

}  // namespace

bool RunningApp::painted(HWND window, DWORD milliseconds) const {
    if (!settle(milliseconds)) return false;
    if (!wait_until([&] { return !left_to_paint(window); }, milliseconds, 1)) {
        ADD_FAILURE() << "the program did not paint its window within " << milliseconds << " ms";
        return false;
    }
    // Its paint has begun: a message posted now is handled once it is done.
    return settle(milliseconds);
}

bool RunningApp::settle(DWORD milliseconds) const {
    if (WaitForSingleObject(process_.hProcess, 0) != WAIT_TIMEOUT) return false;  // nothing left to wait for
    const DWORD start = GetTickCount();
    // The window is found as soon as it is made, maybe before its fields.
    HWND edit = nullptr;
    if (wait_until([&] { return (edit = control(main_window::kGtaDir)) != nullptr; }, milliseconds, 1) &&
        wait_for_posted(edit, milliseconds - std::min(milliseconds, GetTickCount() - start))) {
        return true;
    }
    const DWORD error = GetLastError();
    if (WaitForSingleObject(process_.hProcess, 0) != WAIT_TIMEOUT) return false;  // it ended meanwhile
    ADD_FAILURE() << "the program did not handle the messages sent and posted to it within " << milliseconds
                  << " ms (" << GetTickCount() - start << " ms waited, error " << error
                  << (IsWindow(edit) ? "" : ", no folder field") << ")";
    return false;
}

}  // namespace window_testing
