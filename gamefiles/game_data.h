#pragma once
// What the chosen game has: the vehicles it loads, from the IDE files that
// its data lists name, and the size of its colour table, from
// data\carcols.dat. Read from the game folder's own files, so that a
// modded game's added vehicles and colours count too. Where they cannot be
// read, the unmodified game's ranges stand in.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gamefiles/carline.h"
#include "gamefiles/paths.h"

namespace gamefiles {

struct Vehicle {
    std::int32_t id;
    std::string model;  // its model name, as the IDE file gives it
    std::string type;   // car, bike, boat, plane, ...: the IDE file's fourth word
};

// What a field takes in a game: the values from `lowest` to `highest`, of
// which the game has `count` (fewer than the range holds where a modded
// game's IDs have gaps), and -1 where it asks the game for a random value.
struct Accepted {
    std::int32_t lowest = 0;
    std::int32_t highest = 0;
    std::size_t count = 0;
    bool random = false;
    // false: the game's files could not be read, and the unmodified game's
    // range stands in.
    bool from_game_files = true;
};

class GameData {
public:
    // The unmodified game's ranges: what stands in for files that cannot be read.
    GameData() = default;

    // Reads the game folder's files: every IDE file that data\default.dat
    // and data\gta.dat name, in the order in which the game loads them,
    // and data\carcols.dat. Where an ID stands twice, the later one counts,
    // as in the game. When a data list or an IDE file it names cannot be
    // read, or no vehicle is found, the unmodified game's vehicles stand in;
    // when data\carcols.dat cannot be read, or has no colour, its colours.
    // Raises no IoFailure. Others may write the files meanwhile. Before
    // each file it asks `stop`, where there is one, and raises ReadStopped
    // when that says so: a read of a game of many files may be given up.
    static GameData read(std::wstring_view folder, const std::function<bool()>& stop = {});
    // What the game of the folder has, as the window and Add take it: its
    // files read where the folder holds the game, the unmodified game's
    // ranges where it does not.
    static GameData of_folder(const GameFolder& folder, const std::function<bool()>& stop = {});

    // Whether the vehicles, or the colours, come from the game's files.
    bool vehicles_read() const { return !vehicles_.empty(); }
    bool colours_read() const { return colours_ != 0; }

    // The vehicle of that ID, or nullptr: there is none, or the game's
    // files could not be read.
    const Vehicle* vehicle(std::int32_t id) const;
    // Every vehicle read, by ID; none where the game's files could not be read.
    const std::vector<Vehicle>& vehicles() const { return vehicles_; }
    bool has_vehicle(std::int32_t id) const;
    // How many colours the game's table holds.
    std::int32_t colour_count() const { return colours_read() ? colours_ : kUnmodifiedColours; }

    // Whether the game has a use for the value in the field: a vehicle it
    // has, a colour of its table, a chance from 0 to 100; -1 in the ID and
    // colour fields asks for a random one. Every other field takes any value.
    bool takes(CarField field, std::int32_t value) const;
    // What the field takes, to say so.
    Accepted accepted(CarField field) const;

    static constexpr std::int32_t kUnmodifiedLowestId = 400;
    static constexpr std::int32_t kUnmodifiedHighestId = 611;
    static constexpr std::int32_t kUnmodifiedColours = 127;
    // The game keeps no more colours than this, and a car's colour in one
    // byte: a carcols.dat with more gives the first 128.
    static constexpr std::int32_t kColourTableSize = 128;
    // An alarm or door-lock chance is a percentage.
    static constexpr std::int32_t kHighestChance = 100;

private:
    std::vector<Vehicle> vehicles_;  // by ID; empty: not read
    std::int32_t colours_ = 0;       // 0: not read
};

// A read of the game's files given up before its end (see GameData::read).
struct ReadStopped {};

// A value that the game has no use for (see GameData::takes). Nothing is
// written.
class NotInGame : public std::exception {
public:
    NotInGame(CarField field, Accepted accepted) : field_(field), accepted_(accepted) {}
    CarField field() const noexcept { return field_; }
    const Accepted& accepted() const noexcept { return accepted_; }
    const char* what() const noexcept override { return "value not in the game"; }

private:
    CarField field_;
    Accepted accepted_;
};

// Raises NotInGame for the first value, in the order of the fields, that the
// game has no use for. The values must have passed checked_value.
void check_in_game(const CarFields& fields, const GameData& game);

}  // namespace gamefiles
