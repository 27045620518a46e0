#pragma once
// The three commands run on a game folder. Each checks first that the folder
// holds the game and does nothing when it does not. A failing file step
// raises IoFailure and ends the command there, with every file as it was
// before the command (or, when even that fails, raises DamagedFile).

#include <string_view>

#include "gamefiles/carline.h"
#include "gamefiles/game_data.h"

namespace gamefiles {

enum class Outcome {
    Done,
    NoGame,  // the folder has no game executable: nothing was touched
};

// Registers the car list in the data list, once, after a backup of the
// data list, and creates the car list where there is none. A car list that
// exists keeps its cars.
Outcome prepare(std::wstring_view folder);

// Appends one car to the car list. Before anything is written: raises
// InvalidField when a value is not a number the game can read, and then
// NotInGame when the game, as its files are now, has no use for one.
Outcome add(std::wstring_view folder, const CarFields& fields);
// The same, checked against what the game has as the caller has just read
// it (GameData::read), so that the caller may show what Add saw.
Outcome add(std::wstring_view folder, const CarFields& fields, const GameData& game);

// Empties the car list.
Outcome remove_all(std::wstring_view folder);

}  // namespace gamefiles
