// Times the start of parquell.exe against the plain window bench_window.exe
// (beside this program), in two ways, each in rounds of its own:
// - "startup": from CreateProcess until the main window is visible and the
//   process waits for input (WaitForInputIdle);
// - "startup-answers": from CreateProcess until a visible top-level window
//   of the process, at least 100 by 100 pixels, has answered a sent
//   WM_NULL: the moment a user's click would be taken. It knows nothing of
//   either program. A program is idle for WaitForInputIdle the first time
//   its thread looks for input with none there, which may come before its
//   window is made, shown or painted; a sent message is answered only once
//   the thread is back in its message loop.
// Each start is then closed with WM_CLOSE and waited for, outside the
// timed part.
// And, given a scratch folder, the close while the program reads a game of
// 3000 IDE files ("close-while-reading"): from the close until the program
// has ended, against one whole read of that game, from the folder set in
// the field until the vehicle's name shows.
// Usage: bench_startup ROUNDS PARQUELL_EXE [SCRATCH]. Prints "startup
// RATIO", "startup-answers RATIO" and, with SCRATCH, "close-while-reading
// RATIO".

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "main/control_ids.h"
#include "win32/handle.h"

namespace {

struct Program {
    std::wstring exe;
    const wchar_t* window_class;  // of its main window
};

// A bound for a start that hangs, not a time limit of the measure.
constexpr DWORD kPatience = 120000;

// A started program; one still running when this goes is ended.
class Process {
public:
    explicit Process(const PROCESS_INFORMATION& info)
        : process_(info.hProcess), thread_(info.hThread), id_(info.dwProcessId) {}
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process() {
        if (WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_.get(), 1);
            WaitForSingleObject(process_.get(), kPatience);
        }
    }
    HANDLE handle() const { return process_.get(); }
    DWORD id() const { return id_; }

private:
    win32::UniqueHandle process_;
    win32::UniqueHandle thread_;
    DWORD id_;
};

struct Search {
    DWORD process;
    const wchar_t* window_class;
    HWND found;
};

BOOL CALLBACK find_window(HWND hwnd, LPARAM lparam) {
    auto* search = reinterpret_cast<Search*>(lparam);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    wchar_t name[64];
    if (process == search->process && IsWindowVisible(hwnd) &&
        GetClassNameW(hwnd, name, static_cast<int>(std::size(name))) > 0 &&
        std::wcscmp(name, search->window_class) == 0) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND visible_main_window(const Process& process, const Program& program) {
    Search search = {process.id(), program.window_class, nullptr};
    EnumWindows(find_window, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The smallest window a user would take for a program's window.
constexpr int kWindowSide = 100;

BOOL CALLBACK find_large_window(HWND hwnd, LPARAM lparam) {
    auto* search = reinterpret_cast<Search*>(lparam);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    RECT rect;
    if (process == search->process && IsWindowVisible(hwnd) && GetWindowRect(hwnd, &rect) &&
        rect.right - rect.left >= kWindowSide && rect.bottom - rect.top >= kWindowSide) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

HWND visible_large_window(const Process& process) {
    Search search = {process.id(), nullptr, nullptr};
    EnumWindows(find_large_window, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring own_folder() {
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring file(path, n);
    return file.substr(0, file.find_last_of(L'\\'));
}

enum class Until {
    ShownAndIdle,  // the main window is visible and WaitForInputIdle has returned
    Answering,     // a visible window of 100 by 100 pixels answers WM_NULL
};

// Waits for the first visible window of 100 by 100 pixels, then for its
// answer to WM_NULL; the window.
HWND answering_window(const Process& process) {
    const DWORD since = GetTickCount();
    for (;;) {
        if (HWND window = visible_large_window(process)) {
            DWORD_PTR result = 0;
            if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kPatience, &result) != 0) return window;
            // It went before it answered: look again.
        }
        if (GetTickCount() - since > kPatience) throw std::runtime_error("no window answered");
        Sleep(1);
    }
}

// Seconds from CreateProcess until the program's main window is up.
double start_and_close(const Program& program, Until until) {
    const std::wstring& exe = program.exe;
    std::wstring command = L"\"" + exe + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION info{};

    const double start = bench::now();
    if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
        throw std::runtime_error("CreateProcessW failed");
    }
    const Process process(info);
    HWND window = nullptr;
    if (until == Until::Answering) {
        window = answering_window(process);
    } else {
        if (WaitForInputIdle(process.handle(), kPatience) != 0) throw std::runtime_error("no input idle");
        const DWORD since = GetTickCount();
        while ((window = visible_main_window(process, program)) == nullptr) {
            if (GetTickCount() - since > kPatience) throw std::runtime_error("no main window");
            Sleep(1);
        }
    }
    const double elapsed = bench::now() - start;
    // The program's main window is the one closed, whichever was timed.
    if (until == Until::Answering) {
        const DWORD since = GetTickCount();
        while ((window = visible_main_window(process, program)) == nullptr) {
            if (GetTickCount() - since > kPatience) throw std::runtime_error("no main window");
            Sleep(1);
        }
    }

    PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.handle(), kPatience) != WAIT_OBJECT_0) {
        throw std::runtime_error("the program did not end after WM_CLOSE");
    }
    return elapsed;
}

// A game of many IDE files, the vehicle of the window's default ID in the
// last of them: its name shows once the whole game is read.
constexpr int kManyFiles = 3000;

void write_file(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot write the game's files");
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    if (!ok || written != bytes.size()) throw std::runtime_error("cannot write the game's files");
}

std::wstring many_files_game(const std::wstring& scratch) {
    const std::wstring game = scratch + L"\\many-files-game";
    for (const std::wstring& folder : {game, game + L"\\data", game + L"\\data\\many"}) CreateDirectoryW(folder.c_str(), nullptr);
    write_file(game + L"\\gta_sa.exe", "MZ");
    std::string data_list;
    for (int i = 0; i < kManyFiles; ++i) {
        const std::string name = "data\\many\\" + std::to_string(i) + ".ide";
        data_list += "IDE " + name + "\r\n";
        write_file(game + L"\\" + std::wstring(name.begin(), name.end()),
                   i + 1 < kManyFiles ? "objs\r\n" + std::to_string(5000 + i) + ", o, o, 100, 0\r\nend\r\n"
                                      : std::string("cars\r\n541, bullet, bullet, car\r\nend\r\n"));
    }
    write_file(game + L"\\data\\gta.dat", data_list);
    write_file(game + L"\\data\\default.dat", "# default data\r\n");
    write_file(game + L"\\data\\carcols.dat", "col\r\n0,0,0\r\n255,255,255\r\nend\r\n");
    return game;
}

struct ControlSearch {
    int id;
    HWND found;
};

BOOL CALLBACK find_control(HWND child, LPARAM lparam) {
    auto* search = reinterpret_cast<ControlSearch*>(lparam);
    if (GetDlgCtrlID(child) != search->id) return TRUE;
    search->found = child;
    return FALSE;
}

// The control of that ID anywhere in the window, inside its group boxes too.
HWND control_of(HWND window, int id) {
    ControlSearch search{id, nullptr};
    EnumChildWindows(window, find_control, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) throw std::runtime_error("no such control");
    return search.found;
}

std::wstring text_of(HWND hwnd) {
    wchar_t text[256] = {};
    DWORD_PTR length = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text), SMTO_NORMAL, kPatience,
                        &length);
    return std::wstring(text, std::min<std::size_t>(length, std::size(text) - 1));
}

enum class Read { Whole, Closed };

// Starts the program, sets the game's folder in its field and times either
// the whole read or, closing the window at once, the way from the close to
// the program's end.
double read_or_close(const Program& program, const std::wstring& game, const std::wstring& no_game, Read read) {
    std::wstring command = L"\"" + program.exe + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(program.exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info)) {
        throw std::runtime_error("CreateProcessW failed");
    }
    const Process process(info);
    WaitForInputIdle(process.handle(), kPatience);
    HWND window = nullptr;
    const DWORD since = GetTickCount();
    while ((window = visible_main_window(process, program)) == nullptr) {
        if (GetTickCount() - since > kPatience) throw std::runtime_error("no main window");
        Sleep(1);
    }
    HWND folder = control_of(window, main_window::kGtaDir);
    HWND name = control_of(window, main_window::kCarName);
    // The start's own look for the game folder and read, done first.
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kPatience, &ignored);
    while (text_of(name).empty()) {
        if (GetTickCount() - since > kPatience) throw std::runtime_error("no name shown at start");
        Sleep(1);
    }
    // A game found at start (a prefix whose drive E: holds the sample game,
    // say) may name the vehicle as the timed game does: the name would show
    // before the timed read has begun. A folder without the game comes
    // first, and its name.
    if (text_of(name) == L"bullet") {
        SendMessageTimeoutW(folder, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(no_game.c_str()), SMTO_NORMAL, kPatience,
                            &ignored);
        while (text_of(name) == L"bullet") {
            if (GetTickCount() - since > kPatience) throw std::runtime_error("the name of no game did not show");
            Sleep(1);
        }
    }
    const double start = bench::now();
    SendMessageTimeoutW(folder, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(game.c_str()), SMTO_NORMAL, kPatience,
                        &ignored);
    double elapsed = 0;
    if (read == Read::Whole) {
        while (text_of(name) != L"bullet") {
            if (bench::now() - start > kPatience / 1000.0) throw std::runtime_error("the read did not end");
            Sleep(1);
        }
        elapsed = bench::now() - start;
        PostMessageW(window, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process.handle(), kPatience) != WAIT_OBJECT_0) {
            throw std::runtime_error("the program did not end after WM_CLOSE");
        }
    } else {
        const double close = bench::now();
        PostMessageW(window, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process.handle(), kPatience) != WAIT_OBJECT_0) {
            throw std::runtime_error("the program did not end after WM_CLOSE");
        }
        elapsed = bench::now() - close;
    }
    return elapsed;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    try {
        if (argc != 3 && argc != 4) throw std::runtime_error("usage: bench_startup ROUNDS PARQUELL_EXE [SCRATCH]");
        const int rounds = _wtoi(argv[1]);
        if (rounds < 1) throw std::runtime_error("ROUNDS must be at least 1");
        const Program program = {argv[2], L"TForm1"};
        const Program baseline = {own_folder() + L"\\bench_window.exe", L"ParquellBenchWindow"};
        // The first start of each loads what the later ones find cached.
        start_and_close(program, Until::ShownAndIdle);
        start_and_close(baseline, Until::ShownAndIdle);
        const struct {
            const char* name;
            Until until;
        } measures[] = {{"startup", Until::ShownAndIdle}, {"startup-answers", Until::Answering}};
        for (const auto& measure : measures) {
            std::vector<double> program_times, baseline_times;
            const double ratio = bench::median_ratio(
                rounds, [&] { return program_times.emplace_back(start_and_close(program, measure.until)); },
                [&] { return baseline_times.emplace_back(start_and_close(baseline, measure.until)); });
            std::printf("%s %.2f\n", measure.name, ratio);
            // The medians themselves, in milliseconds: program, baseline.
            std::printf("%s-ms %.1f %.1f\n", measure.name, 1000 * bench::median(program_times),
                        1000 * bench::median(baseline_times));
        }
        if (argc == 4) {
            const std::wstring game = many_files_game(argv[3]);
            const std::wstring no_game = argv[3];
            read_or_close(program, game, no_game, Read::Whole);
            const double ratio = bench::median_ratio(
                std::min(rounds, 7), [&] { return read_or_close(program, game, no_game, Read::Closed); },
                [&] { return read_or_close(program, game, no_game, Read::Whole); });
            std::printf("close-while-reading %.2f\n", ratio);
        }
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "bench_startup: %s\n", failure.what());
        return 1;
    }
}
