#include "main/folder_field.h"

#include <commctrl.h>

#include <cstdint>
#include <utility>

#include "main/control_ids.h"
#include "win32/path.h"
#include "win32/text.h"
#include "win32/waiting_windows.h"
#include "win32/window_failure.h"
#include "win32/window_place.h"

namespace main_window {

using win32::Dpi;
using win32::ShellPicker;
using win32::UniqueIcon;
using win32::is_folder;
using win32::WindowFailure;
using win32::window_text;

namespace {

constexpr UINT_PTR kSubclassId = 1;
constexpr int kButtonWidth = 21;

// The root of the current drive, as the picker can select it.
std::wstring current_drive_root() {
    wchar_t full[MAX_PATH];
    const DWORD n = GetFullPathNameW(L"\\", MAX_PATH, full, nullptr);
    return n > 0 && n < MAX_PATH ? std::wstring(full, n) : L"\\";
}

// What the picker's callback is given.
struct PickerStart {
    const ShellPicker* shell;
    const wchar_t* folder;
};

int CALLBACK picker_proc(HWND hwnd, UINT message, LPARAM lparam, LPARAM data) noexcept try {
    const auto* start = reinterpret_cast<const PickerStart*>(data);
    const auto folder = reinterpret_cast<LPARAM>(start->folder);
    switch (message) {
        case BFFM_INITIALIZED:
            win32::center_on_monitor(hwnd);
            SendMessageW(hwnd, BFFM_SETSELECTIONW, TRUE, folder);
            // Once more when the picker is up: some pickers move the
            // selection back to the top when their tree first takes the focus.
            PostMessageW(hwnd, BFFM_SETSELECTIONW, TRUE, folder);
            break;
        case BFFM_SELCHANGED:
            // OK only for a folder that is there.
            SendMessageW(hwnd, BFFM_ENABLEOK, 0,
                         is_folder(start->shell->path_of(reinterpret_cast<PCIDLIST_ABSOLUTE>(lparam))));
            break;
        default:
            break;
    }
    return 0;
} catch (...) {
    // Nothing unwinds into the shell; the picker goes on as it is.
    return 0;
}

// No "insert the disc" boxes while the picker looks at the drives.
class CriticalErrorsSuppressed {
public:
    CriticalErrorsSuppressed() : previous_(SetErrorMode(SEM_FAILCRITICALERRORS)) {}
    CriticalErrorsSuppressed(const CriticalErrorsSuppressed&) = delete;
    CriticalErrorsSuppressed& operator=(const CriticalErrorsSuppressed&) = delete;
    ~CriticalErrorsSuppressed() { SetErrorMode(previous_); }

private:
    UINT previous_;
};

// A small yellow folder, drawn here so that it looks the same everywhere.
UniqueIcon folder_icon(int size) {
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = size;
    header.bV5Height = -size;  // top-down rows
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    // Colours given as RGB take no DC's palette.
    const win32::UniqueBitmap color(
        CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!color.valid()) return UniqueIcon();
    auto* pixels = static_cast<std::uint32_t*>(bits);
    const int edge = size - 1;
    const int tab_bottom = size * 5 / 16;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool tab = y >= size * 2 / 16 && y < tab_bottom && x >= 1 && x <= size / 2;
            const bool body = y >= tab_bottom && y <= edge - size / 8 && x >= 1 && x <= edge - 1;
            std::uint32_t pixel = 0;  // transparent
            if (tab || body) {
                const bool outline = x == 1 || x == (tab ? size / 2 : edge - 1) ||
                                     y == (tab ? size * 2 / 16 : edge - size / 8) ||
                                     (body && y == tab_bottom && x > size / 2);
                pixel = outline ? 0xFF9C7A1Cu : (tab ? 0xFFE8BE4Au : 0xFFF6D365u);
            }
            pixels[y * size + x] = pixel;
        }
    }
    const win32::UniqueBitmap mask(CreateBitmap(size, size, 1, 1, nullptr));
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = color.get();
    info.hbmMask = mask.get();
    // The icon takes copies of both bitmaps.
    return UniqueIcon(CreateIconIndirect(&info));
}

}  // namespace

FolderField::FolderField(HWND edit, HWND form, const Dpi& dpi) : edit_(edit), form_(form) {
    // The button stands over the right end of the edit's client area, as a
    // sibling above it: the edit, clipped by its siblings, leaves it alone.
    button_ = CreateWindowExW(0, WC_BUTTONW, L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_ICON, 0, 0, 0, 0,
                              GetParent(edit_), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kBrowseButton)),
                              reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(edit_, GWLP_HINSTANCE)), nullptr);
    if (button_ == nullptr) throw WindowFailure(GetLastError());
    fit(dpi);
    if (!SetWindowSubclass(edit_, edit_proc, kSubclassId, reinterpret_cast<DWORD_PTR>(this))) {
        throw WindowFailure(ERROR_NOT_ENOUGH_MEMORY);
    }
}

void FolderField::fit(const Dpi& dpi) {
    RECT client;
    GetClientRect(edit_, &client);
    const int width = dpi.scale(kButtonWidth);
    POINT corner = {client.right - width, 0};
    MapWindowPoints(edit_, GetParent(edit_), &corner, 1);
    SetWindowPos(button_, HWND_TOP, corner.x, corner.y, width, client.bottom, SWP_NOACTIVATE);
    // The old picture goes once the button shows the new one.
    UniqueIcon icon = folder_icon(dpi.scale(16));
    SendMessageW(button_, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon.get()));
    icon_ = std::move(icon);
    // Typed text stops short of the button.
    SendMessageW(edit_, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, width + dpi.scale(2)));
}

FolderField::~FolderField() { RemoveWindowSubclass(edit_, edit_proc, kSubclassId); }

LRESULT CALLBACK FolderField::edit_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                        UINT_PTR, DWORD_PTR self) {
    const auto* field = reinterpret_cast<const FolderField*>(self);
    switch (message) {
        case WM_SYSKEYDOWN:
            // Alt+Down is a click on the button: the window runs it as one.
            if (wparam == VK_DOWN) {
                SendMessageW(field->form_, WM_COMMAND, MAKEWPARAM(kBrowseButton, BN_CLICKED),
                             reinterpret_cast<LPARAM>(field->button_));
                return 0;
            }
            break;
        default:
            break;
    }
    return DefSubclassProc(hwnd, message, wparam, lparam);
}

std::wstring FolderField::start_folder() const {
    const std::wstring text = window_text(edit_);
    if (text.empty()) return last_chosen_.empty() ? current_drive_root() : last_chosen_;
    return is_folder(text) ? text : current_drive_root();
}

void FolderField::browse() {
    if (!shell_) shell_.emplace();
    const std::wstring start = start_folder();
    const PickerStart picker_start{&*shell_, start.c_str()};
    PIDLIST_ABSOLUTE chosen = nullptr;
    {
        CriticalErrorsSuppressed quiet;
        // The picker disables its owner; the program's other windows wait too.
        const win32::WaitingWindows waiting(form_);
        BROWSEINFOW info{};
        info.hwndOwner = form_;
        info.ulFlags = BIF_RETURNONLYFSDIRS;
        info.lpfn = picker_proc;
        info.lParam = reinterpret_cast<LPARAM>(&picker_start);
        chosen = shell_->browse(info);
    }
    SetFocus(edit_);
    if (chosen == nullptr) return;
    const std::wstring path = shell_->path_of(chosen);
    shell_->free(chosen);
    if (path.empty()) return;
    SetWindowTextW(edit_, path.c_str());
    last_chosen_ = path;
}

}  // namespace main_window
