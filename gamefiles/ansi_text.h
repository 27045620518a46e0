#pragma once
// The game's files hold 8-bit text in the system's ANSI code page: model
// names, and paths that the game opens. Here it becomes wide text.

#include <windows.h>

#include <string>
#include <string_view>

namespace gamefiles {

inline std::wstring widen(std::string_view ansi) {
    if (ansi.empty()) return {};
    const int size = static_cast<int>(ansi.size());
    const int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, wide.data(), length);
    return wide;
}

}  // namespace gamefiles
