#pragma once
// Why the game may not make a car of the list, by the rules of its car
// generators (CCarGenerator in the game's code): each row's reasons, as
// values for the windows to turn into their texts.
//
// The game makes a generator's car only while the player is within 160 m
// of it (on the ground's plane), within 50 m of its height, and coming
// towards it or standing still; without the high-priority flag («Вблизи»)
// the player must also be 140 m away or more, but for a short while after
// a game starts or a save is loaded. A car at a height of 950 or more is
// made only while the player is in an interior, one below only while he
// is outside. By day the world holds at most 5 parked cars at once, at
// night (22:00 to 06:59) 10, the game's own among them; a generator with
// the ignore-the-limit bit makes its car all the same. Before it makes a
// car it looks for vehicles and people whose sphere, seen from above,
// reaches into the car's own (CheckForBlockage: the two radii against the
// distance on the ground's plane, then whether their boxes' heights meet
// within a metre); where it finds one, it waits until the player has been
// more than 160 m away.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "gamefiles/car_list.h"
#include "gamefiles/game_data.h"

namespace gamefiles {

// What stands in for a vehicle's collision that cannot be read: a sphere of
// 3.5 m, about the largest of a car's (2.5 to 3.5 m), and the height the
// game itself takes for a model without collision, a metre either way.
inline constexpr float kFallbackRadius = 3.5f;

// A vehicle's collision as the game's blocking test uses it: the radius of
// its bounding sphere, and how far its bounding box reaches below and
// above its middle, in metres.
struct CarBounds {
    float radius = kFallbackRadius;
    float bottom = -1.0f;
    float top = 1.0f;
    bool fallback = true;  // the stand-in: the model's own could not be read
    bool operator==(const CarBounds&) const = default;
};

// The rules' figures.
inline constexpr double kGenerationRange = 160.0;  // metres on the ground's plane
inline constexpr double kHeightRange = 50.0;       // metres up or down
inline constexpr double kInteriorHeight = 950.0;
inline constexpr int kDayParkedCars = 5;
inline constexpr int kNightParkedCars = 10;
inline constexpr double kLongestRandomCar = 8.0;  // metres

// A reason why the game may not make a car.
enum class Hindrance {
    // Another car of the list stands closer than their two radii: the game
    // makes one of the two, never both. `other` is its row.
    Blocked,
    // At a height of 950 or more: made only while the player is in an
    // interior.
    InteriorOnly,
    // More than kDayParkedCars cars of the list stand within 160 m of it,
    // itself among them, on its side of the interiors' height and within
    // twice 50 m of its height: where the player can be near them all, by
    // day the game shows 5 parked cars at most, its own among them. A car
    // with «Всегда» is never held back so (a save's generator keeps it).
    Crowded,
    // Without «Вблизи»: made only as the player comes towards it from 140 m
    // away or more, or just after a game starts or a save is loaded nearby.
    NotNearby,
    // A random model (-1): never a boat or a vehicle longer than 8 m, and
    // the colours are those the game gives the car it makes.
    RandomModel,
    // The game, as read, has no vehicle of the line's model.
    UnknownModel,
};

struct Reason {
    Hindrance hindrance = Hindrance::Blocked;
    std::size_t other = 0;   // Blocked: the other car's row in the list
    bool estimated = false;  // Blocked: a radius of the two is the stand-in
    bool operator==(const Reason&) const = default;
};

// A row names at most this many of the cars that block it, in the order
// of their rows: those nearest to it in the grid the cars are found by.
inline constexpr std::size_t kMostBlockers = 4;

// The reasons of each car of the list, in its order: `bounds` holds each
// row's collision (the stand-in for a random model), `game` the vehicles of
// the game. A line the game passes over (not readable) has none, and blocks
// no other. The reasons stand in the order of Hindrance; a row with
// nothing against it has none. Cars are found by cells of a grid, so that
// a list of a hundred thousand lines costs no more than a few times its
// size.
std::vector<std::vector<Reason>> appearance_reasons(const PlacedCars& cars, std::span<const CarBounds> bounds,
                                                    const GameData& game);

}  // namespace gamefiles
