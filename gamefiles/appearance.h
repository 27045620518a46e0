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

}  // namespace gamefiles
