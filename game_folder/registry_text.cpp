#include "game_folder/registry_text.h"

#include "win32/handle.h"
#include "win32/system_library.h"

namespace game_folder {
namespace {

// The registry's functions, taken on their first use. Windows 7 and later,
// and Wine, have them in kernel32, which every program has loaded: the
// start reads the language kept without loading a DLL. Elsewhere they come
// from the system's advapi32.dll.
class Registry {
public:
    Registry() {
        take_functions(GetModuleHandleW(L"kernel32.dll"));
        if (loaded()) return;
        module_ = win32::UniqueModule(win32::load_system_library(L"advapi32.dll"));
        if (module_.valid()) take_functions(module_.get());
    }
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    bool loaded() const { return get_value && create_key && set_value && close_key; }

    decltype(&RegGetValueW) get_value = nullptr;
    decltype(&RegCreateKeyExW) create_key = nullptr;
    decltype(&RegSetValueExW) set_value = nullptr;
    decltype(&RegCloseKey) close_key = nullptr;

private:
    void take_functions(HMODULE module) {
        if (module == nullptr) return;
        get_value = function<decltype(&RegGetValueW)>(module, "RegGetValueW");
        create_key = function<decltype(&RegCreateKeyExW)>(module, "RegCreateKeyExW");
        set_value = function<decltype(&RegSetValueExW)>(module, "RegSetValueExW");
        close_key = function<decltype(&RegCloseKey)>(module, "RegCloseKey");
    }

    template <typename Function>
    static Function function(HMODULE module, const char* name) {
        return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
    }

    win32::UniqueModule module_;
};

const Registry& registry() {
    static const Registry loaded;
    return loaded;
}

// A key is opened only where the registry's functions are loaded.
void close_key(HKEY key) { registry().close_key(key); }
using UniqueKey = win32::Unique<HKEY, close_key>;

}  // namespace

std::optional<std::wstring> registry_text(HKEY root, const wchar_t* key, const wchar_t* value) {
    const Registry& reg = registry();
    if (!reg.loaded()) return std::nullopt;
    // Room for the longest value and its ending zero; a longer one does not fit.
    std::wstring text(kLongestValue + 1, L'\0');
    DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    // RRF_RT_REG_SZ refuses every other type; a value stored without its
    // ending zero is given one.
    if (reg.get_value(root, key, value, RRF_RT_REG_SZ, nullptr, text.data(), &bytes) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    text.resize(bytes / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    if (text.empty() || text.size() > kLongestValue) return std::nullopt;
    return text;
}

bool set_registry_text(HKEY root, const wchar_t* key, const wchar_t* value, const std::wstring& text) {
    const Registry& reg = registry();
    if (!reg.loaded()) return false;
    HKEY created = nullptr;
    if (reg.create_key(root, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &created, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const UniqueKey opened(created);
    const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    return reg.set_value(opened.get(), value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes) ==
           ERROR_SUCCESS;
}

}  // namespace game_folder
