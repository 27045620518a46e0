#pragma once
// Texts made of a pattern and values, in the system's own formatting
// (user32's wsprintfW): %d for numbers, %s for texts, %08X; what it writes
// stays under its 1024 characters here.

#include <windows.h>

#include <string>

namespace texts {

template <typename... Values>
std::wstring formatted(const wchar_t* pattern, Values... values) {
    wchar_t text[1025];
    const int length = wsprintfW(text, pattern, values...);
    return std::wstring(text, static_cast<std::size_t>(length > 0 ? length : 0));
}

}  // namespace texts
