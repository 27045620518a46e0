#include "saves_window/saves_read.h"

#include <utility>

#include "gamefiles/commands.h"
#include "gamefiles/paths.h"
#include "running_game/game_process.h"

namespace saves_window {
namespace {

bool game_runs() {
    const std::wstring_view names[] = {gamefiles::relative_path(gamefiles::GameFile::Executable),
                                       gamefiles::relative_path(gamefiles::GameFile::SteamExecutable)};
    try {
        return !running_game::processes_named(names, std::size(names)).empty();
    } catch (...) {
        return false;
    }
}

SavesSeen seen_now(const std::wstring& game_folder, std::wstring folder) {
    SavesSeen seen;
    seen.folder = std::move(folder);
    if (!seen.folder.empty()) {
        for (int slot = 1; slot <= saves::kSaveSlots; ++slot) {
            const std::wstring save = saves::save_path(seen.folder, slot);
            const auto at = static_cast<std::size_t>(3 * (slot - 1));
            seen.saves[at] = gamefiles::seen_file(save);
            seen.saves[at + 1] = gamefiles::seen_file(saves::copy_path(save));
            seen.saves[at + 2] = gamefiles::seen_file(saves::mark_path(save));
        }
    }
    seen.car_list = gamefiles::seen_file(gamefiles::game_path(game_folder, gamefiles::GameFile::CarList));
    seen.game_runs = game_runs();
    return seen;
}

// The folder of the saves, or why there is none.
std::wstring saves_folder(std::optional<gamefiles::IoFailure>& unfound) {
    try {
        return saves::saves_folder();
    } catch (const gamefiles::IoFailure& failure) {
        unfound = failure;
        return {};
    }
}

}  // namespace

SavesRead read_saves(std::wstring game_folder) {
    SavesRead read;
    read.game_folder = std::move(game_folder);
    read.folder = saves_folder(read.unfound);
    read.seen = seen_now(read.game_folder, read.folder);
    try {
        gamefiles::PlacedCars placed;
        if (gamefiles::read_car_list(read.game_folder, placed) == gamefiles::Outcome::Done) {
            read.listed = saves::generators_of(placed.cars);
        }
    } catch (const gamefiles::IoFailure&) {
        // No car list: none of its cars to carry.
    }
    if (read.folder.empty()) return read;
    for (saves::FoundSave& found : saves::find_saves(read.folder)) {
        SaveRow& row = read.rows.emplace_back();
        row.found = std::move(found);
        try {
            row.save = saves::read_save(saves::read_whole(row.found.path));
            if (row.save.readable()) row.count = saves::count_cars(row.save, read.listed);
            row.copy = saves::copy_of(row.found.path, row.save.bytes);
        } catch (const gamefiles::IoFailure& failure) {
            row.unread = failure;
        }
    }
    return read;
}

// The folder of the saves is looked up anew when the window is shown, not at each look.
std::optional<SavesRead> read_saves_if_changed(std::wstring game_folder, const SavesSeen& seen) {
    if (seen_now(game_folder, seen.folder) == seen) return std::nullopt;
    return read_saves(std::move(game_folder));
}

}  // namespace saves_window
