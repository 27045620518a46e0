#pragma once
// Where the game keeps the player's saves, which of its eight slots hold
// one, and a save read whole.

#include <cstdint>
#include <string>
#include <vector>

namespace saves {

inline constexpr int kSaveSlots = 8;
inline constexpr const wchar_t* kSavesFolderName = L"GTA San Andreas User Files";

// <Documents>\GTA San Andreas User Files, as the game finds it. Raises
// IoFailure where the system names no Documents folder.
std::wstring saves_folder();

// The file of a slot, 1 to 8: GTASAsf<n>.b.
std::wstring save_path(const std::wstring& folder, int slot);

struct FoundSave {
    int slot = 0;
    std::wstring path;
    std::uint64_t write_time = 0;  // the file's time, as a FILETIME
};
// The slots whose file is there, in order.
std::vector<FoundSave> find_saves(const std::wstring& folder);

// The whole file, read while others may go on using it.
std::string read_whole(const std::wstring& path);

}  // namespace saves
