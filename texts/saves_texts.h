#pragma once
// The saves window's texts, and the texts made of a save's state and of a
// refused change.

#include <cstdint>
#include <string>

#include "saves/save_file.h"
#include "saves/save_writes.h"
#include "texts/text.h"

namespace texts {

inline constexpr Text kSavesCaption{L"Saved games", L"Сохранения игры"};
inline constexpr Text kSaveColumns[] = {
    {L"No.", L"№"},        {L"Name", L"Название"},   {L"Date", L"Дата"},
    {L"Used", L"Занято"},  {L"From the list", L"Из списка"}, {L"Copy", L"Копия"},
};
inline constexpr Text kWriteButton{L"Write the list's cars", L"Записать машины списка"};
inline constexpr Text kRemoveButton{L"Take the list's cars out", L"Убрать машины списка"};
inline constexpr Text kRestoreButton{L"Put back as it was", L"Вернуть как было"};
inline constexpr Text kCloseButton{L"Close", L"Закрыть"};
inline constexpr Text kSavesReading{L"Reading the saves…", L"Сохранения читаются…"};

// A file's time as the user's clock shows it, in the user's own formats of
// a short date and of a time.
std::wstring local_time(std::uint64_t file_time);

// Why a file is no save that can take the list's cars, for its grey row.
std::wstring fault_text(const saves::SaveFile& save);
// "3 из 5"
std::wstring of_text(int part, int whole);
// What the copy beside a save can do, for its row: when it was made, or
// why it is not offered.
std::wstring copy_text(const saves::SaveCopy& copy);
// The room left in a save for the player's cars.
std::wstring room_text(const std::wstring& name, const saves::SaveCount& count);
// Why the copy of the one selected save is not offered.
std::wstring stale_copy_note(const std::wstring& name);
std::wstring no_save_selected_text(int saves, int listed);
std::wstring game_running_note();
std::wstring folder_note(const std::wstring& folder);

// A box for a save that was not changed: it names the save and says why.
std::wstring refused_message(int slot, const std::wstring& name, const saves::SaveRefused& refused,
                             const saves::SaveFile& save);
std::wstring changed_message(int slot, const std::wstring& name);
std::wstring in_use_message(int slot, const std::wstring& name);
std::wstring copy_refused_message(int slot, const std::wstring& name, const saves::CopyRefused& refused);
std::wstring copy_not_removed_message(int slot, const std::wstring& name, const saves::CopyNotRemoved& failure);
std::wstring failure_message(int slot, const std::wstring& path, const char* failure);
std::wstring no_cars_message();
std::wstring restore_question(int slot, const std::wstring& name, const std::wstring& copy, std::uint64_t copy_time);

}  // namespace texts
