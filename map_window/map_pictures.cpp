#include "map_window/map_pictures.h"

#include <algorithm>
#include <cstddef>

#include "win32/window_failure.h"

namespace map_window {
namespace {

using radar::Texel;

// Each texel the mean of the four it stands for, every channel rounded.
void halve(const Texel* from, int from_side, Texel* to) {
    const int side = from_side / 2;
    const auto stride = static_cast<std::size_t>(from_side);
    for (int y = 0; y < side; ++y) {
        const Texel* upper = from + static_cast<std::size_t>(2 * y) * stride;
        const Texel* lower = upper + stride;
        Texel* out = to + static_cast<std::size_t>(y) * static_cast<std::size_t>(side);
        for (int x = 0; x < side; ++x, upper += 2, lower += 2) {
            // Two channels at a time: four sums of 8-bit values fit in 10 bits.
            const Texel even = (upper[0] & 0x00FF00FFu) + (upper[1] & 0x00FF00FFu) + (lower[0] & 0x00FF00FFu) +
                               (lower[1] & 0x00FF00FFu) + 0x00020002u;
            const Texel odd = ((upper[0] >> 8) & 0x00FF00FFu) + ((upper[1] >> 8) & 0x00FF00FFu) +
                              ((lower[0] >> 8) & 0x00FF00FFu) + ((lower[1] >> 8) & 0x00FF00FFu) + 0x00020002u;
            out[x] = ((even >> 2) & 0x00FF00FFu) | (((odd >> 2) & 0x00FF00FFu) << 8);
        }
    }
}

}  // namespace

MapLevel new_bitmap(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    MapLevel level{win32::UniqueBitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0)), nullptr, width};
    if (!level.bitmap.valid() || bits == nullptr) throw win32::WindowFailure(ERROR_NOT_ENOUGH_MEMORY);
    level.bits = static_cast<Texel*>(bits);
    return level;
}

void stretch_row(const Texel* row, std::uint64_t at, std::uint64_t step, Texel* out, std::size_t count) {
    if (step == std::uint64_t{1} << 32) {
        std::copy_n(row + (at >> 32), count, out);  // the zoom of the picture: a copy
        return;
    }
    for (Texel* const end = out + count; out != end; ++out, at += step) *out = row[at >> 32];
}

MapPictures read_map_pictures(std::wstring_view folder, const std::function<bool()>& stop) {
    MapPictures pictures;
    // A map made larger while it is read asks for a new bitmap: the one
    // before stays until the read is done.
    const radar::RadarMap map = radar::read_radar_map(folder, stop, [&](int side) {
        pictures.levels.push_back(new_bitmap(side, side));
        return pictures.levels.back().bits;
    });
    pictures.levels.erase(pictures.levels.begin(), pictures.levels.end() - 1);
    pictures.tiles_from_game = map.tiles_from_game;
    pictures.problems = map.problems;
    for (int side = map.side(); side % 2 == 0 && side / 2 >= kSmallestLevel; side /= 2) {
        MapLevel smaller = new_bitmap(side / 2, side / 2);
        halve(pictures.levels.back().bits, side, smaller.bits);
        pictures.levels.push_back(std::move(smaller));
    }
    return pictures;
}

}  // namespace map_window
