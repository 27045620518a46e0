#include "game_folder/registry_text.h"

namespace game_folder {

std::optional<std::wstring> registry_text(HKEY root, const wchar_t* key, const wchar_t* value) {
    // Room for the longest value and its ending zero; a longer one does not fit.
    std::wstring text(kLongestValue + 1, L'\0');
    DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    // RRF_RT_REG_SZ refuses every other type; a value stored without its
    // ending zero is given one.
    if (RegGetValueW(root, key, value, RRF_RT_REG_SZ, nullptr, text.data(), &bytes) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    text.resize(bytes / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    if (text.empty() || text.size() > kLongestValue) return std::nullopt;
    return text;
}

bool set_registry_text(HKEY root, const wchar_t* key, const wchar_t* value, const std::wstring& text) {
    HKEY opened = nullptr;
    if (RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    const bool set = RegSetValueExW(opened, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes) ==
                     ERROR_SUCCESS;
    RegCloseKey(opened);
    return set;
}

}  // namespace game_folder
