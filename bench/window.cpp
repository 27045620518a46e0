// The baseline of the start-up: the plainest Win32 program that shows what
// the user sees of the main window. The same window, place and size, the
// same 38 controls (classes, styles, rectangles, texts), the same three fonts
// and the program's manifest; no application window, no subclassing, no COM,
// no icons.

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <iterator>

namespace {

enum class Kind { Label, NameLabel, GroupBox, Edit, FolderEdit, Button, CheckBox };
enum FontKind { kNormal, kSmall, kSmallBold };

struct Control {
    Kind kind;
    int parent;  // the row of its group box, or kWindow
    int left, top, width, height;  // at 96 DPI
    const wchar_t* text;
    FontKind font;
};

// The rows that are parents, and the folder field.
constexpr int kWindow = -1, kPathBox = 0, kFolderField = 1, kCarsBox = 2, kAddBox = 3,
              kOtherBox = 24, kPrepareBox = 26;

constexpr Control kControls[] = {
    {Kind::GroupBox, kWindow, 8, 8, 409, 57, L"[ Путь к GTA SA ]", kNormal},
    {Kind::FolderEdit, kPathBox, 8, 24, 393, 21, L"E:\\Games\\GTA San Andreas\\", kNormal},
    {Kind::GroupBox, kWindow, 8, 72, 409, 345, L"[ Машины ]", kNormal},
    {Kind::GroupBox, kCarsBox, 8, 80, 393, 193, L"[ Добавить ]", kNormal},
    {Kind::Edit, kAddBox, 24, 16, 97, 21, L"0.0", kNormal},
    {Kind::Edit, kAddBox, 160, 16, 97, 21, L"0.0", kNormal},
    {Kind::Edit, kAddBox, 288, 16, 97, 21, L"5.0", kNormal},
    {Kind::Edit, kAddBox, 184, 48, 105, 21, L"90.0", kNormal},
    {Kind::Edit, kAddBox, 184, 72, 105, 21, L"541", kNormal},
    {Kind::Edit, kAddBox, 96, 96, 57, 21, L"1", kNormal},
    {Kind::Edit, kAddBox, 240, 96, 57, 21, L"0", kNormal},
    {Kind::Edit, kAddBox, 104, 120, 65, 21, L"0", kNormal},
    {Kind::Edit, kAddBox, 304, 120, 81, 21, L"0", kNormal},
    {Kind::Button, kAddBox, 128, 160, 145, 25, L"Добавить", kNormal},
    {Kind::Label, kAddBox, 8, 24, 13, 13, L"X:", kNormal},
    {Kind::Label, kAddBox, 144, 24, 12, 13, L"Y:", kNormal},
    {Kind::Label, kAddBox, 272, 24, 13, 13, L"Z:", kNormal},
    {Kind::Label, kAddBox, 88, 56, 90, 13, L"Угол поворота:", kNormal},
    {Kind::Label, kAddBox, 88, 80, 91, 13, L"ID автомобиля:", kNormal},
    {Kind::Label, kAddBox, 8, 104, 81, 13, L"Первый цвет:", kNormal},
    {Kind::Label, kAddBox, 160, 104, 77, 13, L"Второй цвет:", kNormal},
    {Kind::Label, kAddBox, 304, 104, 83, 12, L"(см. carcols.dat)", kSmall},
    {Kind::Label, kAddBox, 8, 128, 89, 13, L"Сигнализация:", kNormal},
    {Kind::Label, kAddBox, 176, 128, 123, 13, L"Блокировка дверей:", kNormal},
    {Kind::GroupBox, kCarsBox, 8, 280, 393, 57, L"[ Другое ]", kNormal},
    {Kind::Button, kOtherBox, 80, 24, 249, 25, L"Удалить все выставленные машины", kNormal},
    {Kind::GroupBox, kCarsBox, 8, 16, 393, 57, L"[ Подготовить GTA к расстановке машин ]", kNormal},
    {Kind::Button, kPrepareBox, 128, 24, 145, 25, L"Подготовить", kNormal},
    {Kind::Button, kWindow, 312, 424, 105, 25, L"Выход", kNormal},
    {Kind::Label, kWindow, 8, 424, 122, 12, L"\u00A9 2005 Tomvarek", kSmallBold},
    {Kind::Label, kWindow, 8, 440, 107, 12, L"parquell.example", kSmallBold},
    {Kind::Label, kWindow, 168, 424, 104, 12, L"maps.example", kSmallBold},
    {Kind::Label, kWindow, 168, 440, 105, 12, L"forum.example", kSmallBold},
    {Kind::NameLabel, kAddBox, 296, 80, 89, 13, L"имя неизвестно", kSmall},
    {Kind::Button, kAddBox, 296, 47, 89, 23, L"Из игры", kNormal},
    {Kind::CheckBox, kAddBox, 8, 164, 113, 17, L"Вблизи", kNormal},
    {Kind::Button, kOtherBox, 8, 24, 64, 25, L"Список…", kNormal},
};
static_assert(std::size(kControls) == 37);
static_assert(kControls[kPathBox].kind == Kind::GroupBox && kControls[kCarsBox].kind == Kind::GroupBox &&
              kControls[kAddBox].kind == Kind::GroupBox && kControls[kOtherBox].kind == Kind::GroupBox &&
              kControls[kPrepareBox].kind == Kind::GroupBox &&
              kControls[kFolderField].kind == Kind::FolderEdit);

struct Style {
    const wchar_t* window_class;
    DWORD style;
    DWORD ex_style;
};

Style style_of(Kind kind) {
    switch (kind) {
        case Kind::Label: return {L"Static", SS_LEFT | SS_NOPREFIX, 0};
        case Kind::NameLabel: return {L"Static", SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_ENDELLIPSIS, 0};
        case Kind::GroupBox:
            return {L"Button", BS_GROUPBOX | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
        case Kind::Edit: return {L"Edit", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
        case Kind::FolderEdit:
            return {L"Edit", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP | WS_CLIPSIBLINGS, WS_EX_CLIENTEDGE};
        case Kind::Button: return {L"Button", BS_PUSHBUTTON | WS_TABSTOP, 0};
        case Kind::CheckBox: return {L"Button", BS_AUTOCHECKBOX | WS_TABSTOP, 0};
    }
    return {};
}

constexpr wchar_t kClass[] = L"ParquellBenchWindow";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;

class Font {
public:
    Font(int height, int weight) {
        LOGFONTW font{};
        font.lfHeight = -height;
        font.lfWeight = weight;
        font.lfCharSet = RUSSIAN_CHARSET;
        font.lfQuality = DEFAULT_QUALITY;
        lstrcpynW(font.lfFaceName, L"Verdana", LF_FACESIZE);
        handle_ = CreateFontIndirectW(&font);
    }
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font() { DeleteObject(handle_); }
    HFONT get() const { return handle_; }

private:
    HFONT handle_;
};

// Group boxes that hold controls paint their own background, as any window
// with such boxes must.
LRESULT CALLBACK group_box_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR) {
    if (message == WM_ERASEBKGND) {
        RECT client;
        GetClientRect(hwnd, &client);
        FillRect(reinterpret_cast<HDC>(wparam), &client, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    return DefSubclassProc(hwnd, message, wparam, lparam);
}

LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show_command) {
    INITCOMMONCONTROLSEX common{};
    common.dwSize = sizeof common;
    common.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&common);
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    auto scale = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };
    const Font fonts[] = {{scale(11), FW_NORMAL}, {scale(9), FW_NORMAL}, {scale(9), FW_BOLD}};

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClass;
    if (!RegisterClassExW(&wc)) return 1;
    RECT frame = {0, 0, scale(426), scale(456)};
    AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
    HWND window = CreateWindowExW(kExStyle, kClass, L"Parquell v0.1 Beta by Tomvarek", kStyle, 206, 109,
                                  frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                  instance, nullptr);
    if (window == nullptr) return 1;

    HWND controls[std::size(kControls)] = {};
    for (std::size_t i = 0; i < std::size(kControls); ++i) {
        const Control& c = kControls[i];
        const Style s = style_of(c.kind);
        HWND parent = c.parent == kWindow ? window : controls[c.parent];
        controls[i] = CreateWindowExW(s.ex_style, s.window_class, c.text, WS_CHILD | WS_VISIBLE | s.style,
                                      scale(c.left), scale(c.top), scale(c.width), scale(c.height), parent,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(i + 1)), instance,
                                      nullptr);
        SendMessageW(controls[i], WM_SETFONT, reinterpret_cast<WPARAM>(fonts[c.font].get()), FALSE);
        if (c.kind == Kind::GroupBox) SetWindowSubclass(controls[i], group_box_proc, 1, 0);
    }
    // The folder field's browse button, over the right end of its client area.
    HWND field = controls[kFolderField];
    RECT client;
    GetClientRect(field, &client);
    const int width = scale(21);
    POINT corner = {client.right - width, 0};
    MapWindowPoints(field, GetParent(field), &corner, 1);
    CreateWindowExW(0, L"Button", L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_ICON, corner.x, corner.y,
                    width, client.bottom, GetParent(field),
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(std::size(kControls) + 1)), instance,
                    nullptr);

    ShowWindow(window, show_command);
    UpdateWindow(window);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
