#pragma once
// The commands run on a game folder. Each runs as every other does: where
// the folder does not hold the game, it does nothing; otherwise its checks
// of what it was given come first, then what a command ended midway left
// goes, and its change is made as one. A failing file step raises IoFailure
// and ends the command there, with every file as it was before the command
// (or, when even that fails, raises DamagedFile).

#include <cstdint>
#include <exception>
#include <string_view>
#include <vector>

#include "gamefiles/car_list.h"
#include "gamefiles/carline.h"
#include "gamefiles/game_data.h"
#include "gamefiles/paths.h"

namespace gamefiles {

enum class Outcome {
    Done,
    NoGame,  // the folder has no game executable: nothing was touched
};

// Registers the car list in the data list, once, after a backup of the
// data list, and creates the car list where there is none. A car list that
// exists keeps its cars.
Outcome prepare(const GameFolder& folder);

// Appends one car to the car list. Before anything is written: raises
// InvalidField when a value is not a number the game can read, and then
// NotInGame when the game, as the caller has just read it (GameData), has
// no use for one, so that the caller may show what Add saw. `nearby` lets
// the game make the car even while the player is near; `always` writes
// kAlwaysFlag, which only the saves keep (car_line).
Outcome add(const GameFolder& folder, const CarFields& fields, const GameData& game, bool nearby = false,
            bool always = false);

// Empties the car list.
Outcome remove_all(const GameFolder& folder);

// The cars of the car list and the mark of what it held, as the window
// shows them (read_placed_cars); NoGame leaves them empty.
Outcome read_car_list(const GameFolder& folder, PlacedCars& placed);

// Removes the lines of the cars that begin at `starts` (PlacedCar::start)
// and nothing else. Raises ChangedSinceShown, and writes nothing, when the
// car list no longer holds what `shown` marks.
Outcome remove_cars(const GameFolder& folder, const FileMark& shown, const std::vector<std::uint64_t>& starts);

// Puts the car of the fields in the place of the line that begins at
// `start`, checked as Add checks it; otherwise as remove_cars.
Outcome replace_car(const GameFolder& folder, const FileMark& shown, std::uint64_t start, const CarFields& fields,
                    const GameData& game, bool nearby, bool always = false);

// Sets «Всегда» (kAlwaysFlag) in the flags of the lines that the game
// reads a car of and that begin at `starts`, or clears it: the flags word
// of each becomes the number of its other bits and that one, and every
// other byte of the file stays. A line whose flags are so already stays
// as it is. Otherwise as remove_cars; raises LineTooLong, and writes
// nothing, where a word of another length would change what the game
// reads of its line.
Outcome set_always(const GameFolder& folder, const FileMark& shown, const std::vector<std::uint64_t>& starts,
                   bool always);

// A flags word that grows or shrinks would change what the game reads of
// its line: the line is longer than the 511 characters the game reads of
// one, or would be. Nothing is written.
class LineTooLong : public std::exception {
public:
    const char* what() const noexcept override { return "the line would change past what the game reads"; }
};

// Whether the data list registers the car list, as the game reads it.
bool car_list_registered(std::wstring_view folder);

// Takes the lines that Prepare appended to the data list back out of it,
// and only those: the data list is then as it was before Prepare. The car
// list and the backup stay. Raises RegisteredByOthers, and writes nothing,
// when the data list registers the car list only in lines of its own.
Outcome switch_off(const GameFolder& folder);

class RegisteredByOthers : public std::exception {
public:
    const char* what() const noexcept override { return "the car list is registered by other lines"; }
};

}  // namespace gamefiles
