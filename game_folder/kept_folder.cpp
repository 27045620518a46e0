#include "game_folder/kept_folder.h"

#include <windows.h>

#include "game_folder/registry_text.h"
#include "gamefiles/io_failure.h"
#include "gamefiles/textfile.h"
#include "win32/handle.h"
#include "win32/path.h"
#include "win32/text.h"

namespace game_folder {
namespace {

// More than any ini file of this program holds: a larger file is no
// file of its own, and is not made over.
constexpr DWORD kLargestIni = 64 * 1024;
constexpr char kUtf16Mark[] = "\xFF\xFE";
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

std::wstring own_folder() {
    std::wstring path(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(n < path.size() ? n : 0);
    const std::size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// The file's bytes; nothing where it cannot be read or is too large.
std::optional<std::string> file_bytes(const std::wstring& path) {
    const win32::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return std::nullopt;
    std::string bytes(kLargestIni + 1, '\0');
    DWORD read = 0;
    const BOOL ok = ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    if (!ok || read > kLargestIni) return std::nullopt;
    bytes.resize(read);
    return bytes;
}

// The text of a file without the UTF-16 mark: UTF-8 where its bytes are
// that (Notepad's way since Windows 10), with or without its mark, else
// the ANSI code page.
std::wstring text_of(std::string_view bytes) {
    const bool marked = bytes.starts_with(kUtf8Mark);
    if (marked) bytes.remove_prefix(3);
    if (auto text = win32::widen_utf8(bytes)) return std::move(*text);
    return win32::widen(bytes);
}

// The system's ini functions read and write a file as UTF-16 where it
// begins with that encoding's mark, else in the ANSI code page, which
// cannot hold a folder of any name. A file without the mark is made over
// as UTF-16 with it first, its text kept: written in full beside it, then
// put in its place, so that it is never half written.
bool make_utf16(const std::wstring& path) {
    // A read-only file stays as it is, though a file may be moved over it.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) != 0) return false;
    const auto bytes = file_bytes(path);
    if (!bytes) return false;
    if (bytes->starts_with(kUtf16Mark)) return true;
    const std::wstring text = text_of(*bytes);
    try {
        gamefiles::NewFile replacement(path + L".new");
        replacement.write(kUtf16Mark);
        replacement.write({reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t)});
        replacement.complete();
        replacement.take_place_of(path);
        return true;
    } catch (const gamefiles::IoFailure&) {
        return false;
    }
}

bool usable(const std::optional<std::wstring>& folder) {
    return folder && !folder->empty() && folder->size() <= kLongestValue;
}

}  // namespace

KeptFolder KeptFolder::of_this_program() {
    const std::wstring folder = own_folder();
    if (folder.empty()) return KeptFolder(L"");
    std::wstring ini = folder + L"\\" + kIniName;
    return KeptFolder(win32::is_file(ini) ? std::move(ini) : std::wstring());
}

std::optional<std::wstring> KeptFolder::read() const { return read({kIniKey, kRegistryValue}); }

bool KeptFolder::write(const std::wstring& folder) const { return write({kIniKey, kRegistryValue}, folder); }

std::optional<std::wstring> KeptFolder::read_language() const { return read({kLanguageKey, kLanguageKey}); }

bool KeptFolder::write_language(const std::wstring& mark) const { return write({kLanguageKey, kLanguageKey}, mark); }

std::optional<std::wstring> KeptFolder::read(const Kept& kept) const {
    std::optional<std::wstring> value;
    if (ini_path_.empty()) {
        value = registry_text(HKEY_CURRENT_USER, kRegistryKey, kept.registry_value);
    } else {
        // Room for one character more than a usable value has: a longer
        // one is cut to that, and is not taken.
        std::wstring text(kLongestValue + 2, L'\0');
        const DWORD n = GetPrivateProfileStringW(kIniSection, kept.ini_key, L"", text.data(),
                                                 static_cast<DWORD>(text.size()), ini_path_.c_str());
        text.resize(n);
        value = std::move(text);
    }
    return usable(value) ? value : std::nullopt;
}

bool KeptFolder::write(const Kept& kept, const std::wstring& text) const {
    if (ini_path_.empty()) return set_registry_text(HKEY_CURRENT_USER, kRegistryKey, kept.registry_value, text);
    if (!make_utf16(ini_path_)) return false;
    // The key's line goes, and comes back with the key named as this
    // program names it; every other line stays.
    WritePrivateProfileStringW(kIniSection, kept.ini_key, nullptr, ini_path_.c_str());
    return WritePrivateProfileStringW(kIniSection, kept.ini_key, text.c_str(), ini_path_.c_str()) != FALSE;
}

}  // namespace game_folder
