#pragma once
// Conversions between the system's texts and the program's wide strings.

#include <windows.h>

#include <string>
#include <string_view>

#include "gamefiles/ansi_text.h"

namespace main_window {

// 8-bit text in the system's ANSI code page, as wide text.
using gamefiles::widen;

// A number in decimal digits (without the C library's formatted printing,
// which would come into the exe for it).
inline std::wstring decimal(unsigned long long number) {
    wchar_t digits[24];
    wchar_t* end = digits + 24;
    wchar_t* first = end;
    do {
        *--first = static_cast<wchar_t>(L'0' + number % 10);
        number /= 10;
    } while (number != 0);
    return std::wstring(first, end);
}

// The current text of a window or control.
inline std::wstring window_text(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    const int length = GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return text;
}

}  // namespace main_window
