#include "saves/save_folder.h"

#include <windows.h>
#include <shlobj.h>

#include "gamefiles/io_failure.h"
#include "gamefiles/textfile.h"
#include "win32/handle.h"
#include "win32/system_library.h"

namespace saves {
namespace {

using gamefiles::IoFailure;

// shell32 comes from the system's folder, and only when it is needed.
std::wstring documents_folder() {
    const win32::UniqueModule shell32(win32::load_system_library(L"shell32.dll"));
    if (!shell32.valid()) gamefiles::raise_last_error();
    using FolderPath = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR);
    const auto folder_path = reinterpret_cast<FolderPath>(
        reinterpret_cast<void (*)()>(GetProcAddress(shell32.get(), "SHGetFolderPathW")));
    wchar_t path[MAX_PATH]{};
    const HRESULT result = folder_path != nullptr ? folder_path(nullptr, CSIDL_PERSONAL, nullptr, 0, path) : E_FAIL;
    if (FAILED(result)) throw IoFailure(ERROR_PATH_NOT_FOUND);
    return path;
}

}  // namespace

std::wstring saves_folder() { return documents_folder() + L"\\" + kSavesFolderName; }

std::wstring save_path(const std::wstring& folder, int slot) {
    // One digit: the game has slots 1 to 8.
    return folder + L"\\GTASAsf" + static_cast<wchar_t>(L'0' + slot % 10) + L".b";
}

std::vector<FoundSave> find_saves(const std::wstring& folder) {
    std::vector<FoundSave> found;
    for (int slot = 1; slot <= kSaveSlots; ++slot) {
        const std::wstring path = save_path(folder, slot);
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const std::uint64_t time =
            (std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
        found.push_back(FoundSave{slot, path, time});
    }
    return found;
}

std::string read_whole(const std::wstring& path) {
    gamefiles::FileReader reader(path, gamefiles::Sharing::Any);
    std::string bytes;
    for (std::string_view piece = reader.next(); !piece.empty(); piece = reader.next()) bytes += piece;
    return bytes;
}

}  // namespace saves
