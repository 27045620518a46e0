#pragma once
// The map as the window draws it: a pyramid of bitmaps, the map as read
// and each further one half the side of the one before, made once where
// the map is read, so that a paint at any zoom copies from the one nearest
// its scale and stretches little, if at all.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "radar/radar_map.h"
#include "win32/handle.h"

namespace map_window {

struct MapLevel {
    win32::UniqueBitmap bitmap;  // a 32-bit DIB section, rows from the top
    radar::Texel* bits = nullptr;
    int side = 0;
};

// A 32-bit DIB section of that size, rows from the top. Raises WindowFailure
// where it cannot be made.
MapLevel new_bitmap(int width, int height);

struct MapPictures {
    std::vector<MapLevel> levels;  // the largest first
    int tiles_from_game = 0;
    std::vector<archives::ArchiveProblem> problems;  // the archives that could not be read, or not whole
};

// `count` pixels of a row of a picture into `out`, the first the one at `at`
// and each next `step` further on, both in 32.32 fixed point.
void stretch_row(const radar::Texel* row, std::uint64_t at, std::uint64_t step, radar::Texel* out, std::size_t count);

// The map of the game in the folder (radar::read_radar_map, which raises
// what it raises), decoded straight into the largest bitmap, and the
// pyramid down to a side of kSmallestLevel. Raises WindowFailure where the
// bitmaps cannot be made.
inline constexpr int kSmallestLevel = 128;
MapPictures read_map_pictures(std::wstring_view folder, const std::function<bool()>& stop = {});

}  // namespace map_window
