#pragma once
// Where the game folder of the last command that found the game is kept
// for the next start: in parquell.ini beside the exe where the program was
// started with one (a tool carried on a stick takes its folder with it),
// else per user in the registry, HKCU\Software\Parquell, value GameFolder.
// The language the user chose is kept the same way, beside it (Language).

#include <optional>
#include <string>
#include <utility>

namespace game_folder {

class KeptFolder {
public:
    // Where this program keeps it: looks once for parquell.ini beside its exe.
    static KeptFolder of_this_program();
    // Kept in the registry.
    KeptFolder() = default;
    // Kept in that ini file; empty: in the registry.
    explicit KeptFolder(std::wstring ini_path) : ini_path_(std::move(ini_path)) {}

    // The folder kept last, as it was given; nothing where none is kept, or
    // what is kept is empty, too long or not text.
    std::optional<std::wstring> read() const;
    // Keeps the folder; false where it could not be written (a read-only
    // stick, say), which leaves what was kept as it was.
    bool write(const std::wstring& folder) const;

    // The language the user chose last, by its mark ("en"); nothing where
    // none is kept. Keeps it; false where it could not be written.
    std::optional<std::wstring> read_language() const;
    bool write_language(const std::wstring& mark) const;

    const std::wstring& ini_path() const { return ini_path_; }

private:
    // Where a value is kept: its key in the ini file, its value in the registry.
    struct Kept {
        const wchar_t* ini_key;
        const wchar_t* registry_value;
    };
    std::optional<std::wstring> read(const Kept& kept) const;
    bool write(const Kept& kept, const std::wstring& text) const;

    std::wstring ini_path_;
};

// The ini file's name and its section and key.
inline constexpr wchar_t kIniName[] = L"parquell.ini";
inline constexpr wchar_t kIniSection[] = L"Parquell";
inline constexpr wchar_t kIniKey[] = L"GameFolder";
// The registry key and value, under HKEY_CURRENT_USER.
inline constexpr wchar_t kRegistryKey[] = L"Software\\Parquell";
inline constexpr wchar_t kRegistryValue[] = L"GameFolder";
inline constexpr wchar_t kLanguageKey[] = L"Language";

}  // namespace game_folder
