#pragma once
// The registry of the tests' Wine prefix, as the program under test reads
// it: this test program has its bitness, and so its view of HKLM.

#include <windows.h>

#include <optional>
#include <string>

namespace window_testing {

// Where the program keeps the folder of its last command, per user.
inline constexpr wchar_t kKeptKey[] = L"Software\\Parquell";
inline constexpr wchar_t kKeptValue[] = L"GameFolder";

void set_registry_text(HKEY root, const std::wstring& key, const wchar_t* value, const std::wstring& text);
void set_registry_number(HKEY root, const std::wstring& key, const wchar_t* value, DWORD number);
// The REG_SZ value, or nothing.
std::optional<std::wstring> registry_text(HKEY root, const std::wstring& key, const wchar_t* value);
void remove_registry_value(HKEY root, const std::wstring& key, const wchar_t* value);
// Removes the key with everything in it, where there is one.
void remove_registry_key(HKEY root, const std::wstring& key);

}  // namespace window_testing
