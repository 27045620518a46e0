#pragma once
// What the saves window shows, read on its worker: the saves of the
// player's Documents, each read whole, what they hold of the car list's
// cars, and whether the game runs; and a look whether any of it changed.
// Nothing here raises for a file that cannot be read: it is said.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "gamefiles/io_failure.h"
#include "gamefiles/list_read.h"
#include "saves/save_file.h"
#include "saves/save_folder.h"
#include "saves/save_writes.h"

namespace saves_window {

// One save as it was read.
struct SaveRow {
    saves::FoundSave found;
    saves::SaveFile save;
    std::optional<gamefiles::IoFailure> unread;  // why it could not be read
    saves::SaveCount count;
    saves::SaveCopy copy;

    bool readable() const { return !unread && save.readable(); }
};

// The sizes and times of the saves, their copies and marks, and the car
// list, and whether the game runs: a save of the game, a change of the
// list or the game's start changes them.
struct SavesSeen {
    std::wstring folder;
    std::array<gamefiles::FilesSeen::File, 3 * saves::kSaveSlots> saves{};
    gamefiles::FilesSeen::File car_list;
    bool game_runs = false;
    bool operator==(const SavesSeen&) const = default;
};

struct SavesRead {
    std::wstring game_folder;  // whose car list was read
    std::wstring folder;       // of the saves
    std::optional<gamefiles::IoFailure> unfound;  // why there is no folder of saves
    std::vector<saves::Generator> listed;         // the generators the car list makes
    std::vector<SaveRow> rows;
    SavesSeen seen;  // before the reads: a change meanwhile shows next time
};

SavesRead read_saves(std::wstring game_folder);
// Everything anew where what is seen is no longer `seen`; nothing where it is.
std::optional<SavesRead> read_saves_if_changed(std::wstring game_folder, const SavesSeen& seen);

}  // namespace saves_window
