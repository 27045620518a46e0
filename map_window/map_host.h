#pragma once
// What the map window needs of the window that opens it: the game folder,
// the cars of the list and which of them are selected, and where a click
// on a car, or a place chosen on the map, goes.

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "radar/radar_map.h"

namespace map_window {

// The Z of a place chosen on the map. A car generator whose Z is -100 or
// less casts down from high above (Z 1000) at spawn and stands the car on
// the ground it meets; one above that casts from its Z plus 1.
inline constexpr wchar_t kGroundZ[] = L"-100";

struct MapCar {
    radar::Point world;  // its X and Y
    std::size_t row = 0;  // its row in the host's list
    bool selected = false;
    // Another car of the host's stands in its way: the game makes one of
    // the two only. Its mark is of its own colour.
    bool blocked = false;
    std::wstring tip;  // its name, ID and coordinates, and what blocks it
};

class MapHost {
public:
    // The window that owns the map window; it opens beside it.
    virtual HWND window() const = 0;
    virtual std::wstring game_folder() const = 0;
    // The cars to mark, in the host's order.
    virtual std::vector<MapCar> map_cars() const = 0;
    // A click on a car's mark: its row alone is selected.
    virtual void select_car(std::size_t row) = 0;
    // A place chosen on the map: its X and Y into the car's fields, and a Z
    // that has the game find the ground there.
    virtual void place_at(radar::Point world) = 0;

protected:
    ~MapHost() = default;
};

}  // namespace map_window
