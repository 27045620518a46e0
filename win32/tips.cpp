#include "win32/tips.h"

#include <commctrl.h>

#include "win32/window_failure.h"

namespace win32 {
namespace {

HWND make_tips(HWND owner, HINSTANCE instance, int width) {
    HWND tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, instance,
                                nullptr);
    if (tips == nullptr) throw WindowFailure(GetLastError());
    // Its lines broken where the text breaks them, and where they are wider.
    SendMessageW(tips, TTM_SETMAXTIPWIDTH, 0, width);
    return tips;
}

TTTOOLINFOW tool_of(HWND window, UINT_PTR id, const wchar_t* text) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window;
    tool.uId = id;
    tool.lpszText = const_cast<wchar_t*>(text);
    return tool;
}

}  // namespace

void ControlTips::add(HWND owner, HINSTANCE instance, HWND control, const wchar_t* text, int width) {
    if (tips_ == nullptr) tips_ = make_tips(owner, instance, width);
    TTTOOLINFOW tool = tool_of(GetParent(control), reinterpret_cast<UINT_PTR>(control), text);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    if (!SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) {
        throw WindowFailure(ERROR_NOT_ENOUGH_MEMORY);
    }
}

void ControlTips::set_text(HWND control, const wchar_t* text) const {
    if (tips_ == nullptr) return;
    const TTTOOLINFOW tool = tool_of(GetParent(control), reinterpret_cast<UINT_PTR>(control), text);
    SendMessageW(tips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void ControlTips::set_width(int width) const {
    if (tips_ != nullptr) SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, width);
}

TrackedTip::TrackedTip(HWND owner, HINSTANCE instance, int width)
    : tip_(make_tips(owner, instance, width)), owner_(owner) {
    TTTOOLINFOW tool = tool_of(owner_, 1, L"");
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    if (!SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) {
        throw WindowFailure(ERROR_NOT_ENOUGH_MEMORY);
    }
}

bool TrackedTip::now_for(int key) {
    if (key == key_) return false;
    key_ = key;
    if (key < 0) hide();
    return key >= 0;
}

void TrackedTip::show(const wchar_t* text, POINT screen) const {
    const TTTOOLINFOW tool = tool_of(owner_, 1, text);
    SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(tip_, TTM_TRACKPOSITION, 0, MAKELPARAM(screen.x, screen.y));
    SendMessageW(tip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void TrackedTip::hide() const { SendMessageW(tip_, TTM_TRACKACTIVATE, FALSE, 0); }

void TrackedTip::set_width(int width) const { SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, width); }

}  // namespace win32
