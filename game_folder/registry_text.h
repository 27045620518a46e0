#pragma once
// A text value of the registry, read with the view of the registry that
// this program has (a 32-bit program on 64-bit Windows sees HKLM\SOFTWARE
// through the system's WOW6432Node redirection).

#include <windows.h>

#include <iterator>
#include <optional>
#include <string>

namespace game_folder {

// The longest value taken, in characters: a path the file steps accept.
inline constexpr std::size_t kLongestValue = 259;

// The REG_SZ value; nothing where the key or the value is missing, or the
// value is empty, longer than kLongestValue or of another type.
std::optional<std::wstring> registry_text(HKEY root, const wchar_t* key, const wchar_t* value);

// Sets the REG_SZ value, making the key where it is missing.
bool set_registry_text(HKEY root, const wchar_t* key, const wchar_t* value, const std::wstring& text);

}  // namespace game_folder
