#pragma once
// The map of San Andreas as the game's radar draws it: 12 by 12 tiles, the
// textures radar00 to radar143, each 500 units of the world square, row 0
// at the north edge. World X runs from -3000 in the west to 3000 in the
// east, Y from 3000 in the north to -3000 in the south. The tiles are read
// from the game's IMG archives, where the game's streaming finds them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archives/game_archives.h"
#include "radar/texture.h"

namespace radar {

inline constexpr int kTilesAcross = 12;
inline constexpr int kTileCount = kTilesAcross * kTilesAcross;
inline constexpr double kWorldEdge = 3000.0;  // the world runs from -3000 to 3000 both ways
// What the game's radar draws where a tile has no land: its sea.
inline constexpr Texel kSea = 0xFF6F89AAu;  // red 111, green 137, blue 170
// The game's own tiles are 128 texels wide; larger ones, of map mods, are
// taken at this size at most (a smaller mip level where they have one), so
// that the whole map stays a picture a 32-bit program can hold.
inline constexpr int kLargestTile = 256;

struct RadarMap {
    int tile_size = 0;  // a tile's side, in pixels
    int tiles_from_game = 0;
    std::array<bool, kTileCount> from_game{};
    std::vector<Texel> pixels;  // side() by side(), rows from the north; empty where the caller's memory holds them
    // The archives that could not be read, or not whole, and why: the
    // tiles they hold stand as the sea, or come from another archive.
    std::vector<archives::ArchiveProblem> problems;
    int side() const { return tile_size * kTilesAcross; }
};

// Memory of its own for the map's side() by side() pixels, asked for before
// the first tile goes in, and again where a tile makes the map larger: the
// memory given before must then stay until the read is done, and the last
// holds the map. It may raise what it likes; the read then raises it.
using PixelMemory = std::function<Texel*(int side)>;

// The tile that an archive's entry of that name holds: "radar07.txd" (in
// any case) holds tile 7. The name is compared as the game does, without
// its extension, which must begin with "txd".
std::optional<int> tile_of_entry(std::string_view name);

// The map of the game in the folder: each tile from the entry of its name
// that the game takes (archives::Archives::find) in the game's archives
// (archives::game_archives). Each tile is drawn at the size of the largest
// (at most kLargestTile); the sea stands where a tile cannot be read. A
// file that cannot be read gives no tiles, and is named in the map's
// problems. Before each file, each piece of a directory and each tile it
// asks `stop`, where there is one, and raises gamefiles::ReadStopped when
// that says so. The pixels go into `memory` where it is given.
RadarMap read_radar_map(std::wstring_view folder, const std::function<bool()>& stop = {},
                        const PixelMemory& memory = {});

// Where a point of the world lies on a map of that side, in pixels from its
// north-west corner, and the other way round.
struct Point {
    double x = 0;
    double y = 0;
};
constexpr Point map_pixel(Point world, double side) {
    return {(world.x + kWorldEdge) / (2 * kWorldEdge) * side, (kWorldEdge - world.y) / (2 * kWorldEdge) * side};
}
constexpr Point world_point(Point pixel, double side) {
    return {pixel.x / side * 2 * kWorldEdge - kWorldEdge, kWorldEdge - pixel.y / side * 2 * kWorldEdge};
}

}  // namespace radar
