#pragma once
// Where the player stands in the running game: read from the game's memory,
// read-only, for the window to fill in as a car's place.

#include <exception>
#include <string_view>

namespace running_game {

// The player's place, or that of the vehicle the player sits in.
struct Place {
    float x = 0, y = 0, z = 0;
    // Radians, as the game's car lines take them: 0 faces north, and the
    // angle grows to the left (west).
    float heading = 0;
};

enum class PlaceFailureKind {
    NotRunning,      // no game process
    AccessDenied,    // the game runs with rights this program has not
    UnknownVersion,  // an exe whose memory layout is not known here
    NoPlayer,        // the game is in its menus: no player yet
    Unreadable,      // a read of the game's memory failed or came back short
};

class PlaceFailure : public std::exception {
public:
    // code: the system's error code of the failed call; 0 where none failed.
    explicit PlaceFailure(PlaceFailureKind kind, unsigned long code = 0) : kind_(kind), code_(code) {}
    PlaceFailureKind kind() const noexcept { return kind_; }
    unsigned long code() const noexcept { return code_; }
    const char* what() const noexcept override { return "game place failure"; }

private:
    PlaceFailureKind kind_;
    unsigned long code_;
};

// The place of the player in the running game. With several games running,
// the one started from the given game folder, else the first found. Raises
// PlaceFailure. Nothing is written to the game.
Place player_place(std::wstring_view game_folder);

}  // namespace running_game
