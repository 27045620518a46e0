#pragma once
// The three commands run on a game folder. Each checks first that the folder
// holds the game and does nothing when it does not; a failing file step
// raises IoFailure and ends the command there.

#include <string_view>

#include "gamefiles/carline.h"

namespace gamefiles {

enum class Outcome {
    Done,
    NoGame,  // the folder has no game executable: nothing was touched
};

// Creates the car list and registers it in the data list, once, after a
// backup of the data list.
Outcome prepare(std::wstring_view folder);

// Appends one car to the car list. Raises InvalidField, before any file is
// opened, when a value is not a number the game can read.
Outcome add(std::wstring_view folder, const CarFields& fields);

// Empties the car list.
Outcome remove_all(std::wstring_view folder);

}  // namespace gamefiles
