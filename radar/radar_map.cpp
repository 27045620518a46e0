#include "radar/radar_map.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "archives/game_archives.h"
#include "gamefiles/game_data.h"

namespace radar {
namespace {

void check(const std::function<bool()>& stop) {
    if (stop && stop()) throw gamefiles::ReadStopped{};
}

// The tiles laid out on the map as they come. The first tile that can be
// read sets the map's tile size; each tile of that size is decoded straight
// into the map. A tile of another size waits until all are in: its bytes up
// to a total that a 32-bit program holds with ease, past that a picture at
// most kLargestTile wide and high. A wider one then makes the map larger,
// each tile already on it taken to the new size texel by nearest texel,
// and every waiting tile is resampled onto the map.
class Assembly {
public:
    explicit Assembly(PixelMemory memory = {}) : memory_(std::move(memory)) {}

    void add(std::size_t tile, std::span<const std::byte> txd) {
        try {
            const int width = first_texture_width(txd);
            if (width == 0) return;
            const int size = std::min(width, kLargestTile);
            if (map_.tile_size == 0) make_map(size);
            if (size <= map_.tile_size && first_texture_into(txd, map_.tile_size, corner(tile), stride())) {
                map_.from_game[tile] = true;
                return;
            }
            widest_ = std::max(widest_, size);
            if (kept_bytes_ + txd.size() <= kMostKeptBytes) {
                kept_bytes_ += txd.size();
                bytes_[tile].assign(txd.begin(), txd.end());
                return;
            }
            auto picture = first_texture(txd, kLargestTile);
            if (!picture) return;
            if (picture->width > kLargestTile || picture->height > kLargestTile) {
                *picture = resampled(*picture, std::min(picture->width, kLargestTile),
                                     std::min(picture->height, kLargestTile));
            }
            pictures_[tile] = std::move(*picture);
        } catch (const std::bad_alloc&) {
            // A texture larger than this process can hold: the sea stands in.
        }
    }

    RadarMap finish() {
        if (map_.tile_size == 0) make_map(kGameTile);
        if (widest_ > map_.tile_size) enlarge(widest_);
        const auto tile = static_cast<std::size_t>(map_.tile_size);
        for (std::size_t i = 0; i < kTileCount; ++i) {
            if (!map_.from_game[i] && (!bytes_[i].empty() || !pictures_[i].texels.empty())) {
                map_.from_game[i] = lay_out(i);
            }
            bytes_[i] = {};
            pictures_[i] = Picture();
            if (map_.from_game[i]) {
                ++map_.tiles_from_game;
            } else {
                Texel* at = corner(i);
                for (std::size_t row = 0; row < tile; ++row) std::fill_n(at + row * stride(), tile, kSea);
            }
        }
        return std::move(map_);
    }

private:
    static constexpr int kGameTile = 128;
    static constexpr std::size_t kMostKeptBytes = 64u << 20;

    std::size_t stride() const { return static_cast<std::size_t>(map_.side()); }
    Texel* corner(std::size_t i) {
        const auto tile = static_cast<std::size_t>(map_.tile_size);
        return pixels_ + (i / kTilesAcross) * tile * stride() + (i % kTilesAcross) * tile;
    }

    // The map's memory at that tile size: the caller's, or the map's own.
    void make_map(int tile_size) {
        map_.tile_size = tile_size;
        const auto side = static_cast<std::size_t>(map_.side());
        if (memory_) {
            pixels_ = memory_(map_.side());
        } else {
            map_.pixels = std::vector<Texel>(side * side);
            pixels_ = map_.pixels.data();
        }
    }

    // The map at a larger tile size, each texel the nearest one's.
    void enlarge(int size) {
        const int from = map_.side();
        const std::vector<Texel> kept = std::move(map_.pixels);
        const Texel* old = memory_ ? pixels_ : kept.data();
        make_map(size);
        const int to = map_.side();
        for (int y = 0; y < to; ++y) {
            const Texel* row = old + static_cast<std::size_t>(y * from / to) * static_cast<std::size_t>(from);
            Texel* out = pixels_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(to);
            for (int x = 0; x < to; ++x) out[x] = row[x * from / to];
        }
    }

    // A tile of another size than the map's, resampled onto it.
    bool lay_out(std::size_t i) {
        try {
            const int size = map_.tile_size;
            if (pictures_[i].texels.empty()) {
                if (first_texture_into(bytes_[i], size, corner(i), stride())) return true;
                auto picture = first_texture(bytes_[i], size);
                if (!picture) return false;
                pictures_[i] = std::move(*picture);
            }
            const Picture picture = resampled(pictures_[i], size, size);
            const auto tile = static_cast<std::size_t>(size);
            for (std::size_t row = 0; row < tile; ++row) {
                std::memcpy(corner(i) + row * stride(), picture.texels.data() + row * tile, tile * sizeof(Texel));
            }
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    // The picture at another size, each texel the nearest one's.
    static Picture resampled(const Picture& from, int width, int height) {
        Picture to{width, height, std::vector<Texel>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))};
        for (int y = 0; y < height; ++y) {
            const std::size_t row = static_cast<std::size_t>(y * from.height / height * from.width);
            for (int x = 0; x < width; ++x) {
                to.texels[static_cast<std::size_t>(y * width + x)] =
                    from.texels[row + static_cast<std::size_t>(x * from.width / width)];
            }
        }
        return to;
    }

    PixelMemory memory_;
    RadarMap map_;
    Texel* pixels_ = nullptr;
    int widest_ = 0;
    std::size_t kept_bytes_ = 0;
    std::array<std::vector<std::byte>, kTileCount> bytes_;
    std::array<Picture, kTileCount> pictures_;
};

}  // namespace

std::optional<int> tile_of_entry(std::string_view name) {
    const auto parts = archives::entry_name(name);
    if (!parts || !archives::same_name(parts->extension.substr(0, 3), "txd")) return std::nullopt;
    const std::string_view stem = parts->stem;
    if (!archives::same_name(stem.substr(0, std::min<std::size_t>(stem.size(), 5)), "radar")) return std::nullopt;
    // The game names the tiles "radar%02d": two digits at least, no zero before more.
    const std::string_view digits = stem.substr(5);
    if (digits.size() < 2 || digits.size() > 3 || (digits.size() == 3 && digits[0] == '0')) return std::nullopt;
    int tile = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        tile = tile * 10 + (c - '0');
    }
    if (tile >= kTileCount) return std::nullopt;
    return tile;
}

RadarMap read_radar_map(std::wstring_view folder, const std::function<bool()>& stop, const PixelMemory& memory) {
    check(stop);
    archives::Archives game(archives::game_archives(folder));
    const std::vector<std::optional<archives::Entry>> found = game.find(
        kTileCount,
        [](std::string_view name) -> std::optional<std::size_t> {
            const auto tile = tile_of_entry(name);
            if (!tile) return std::nullopt;
            return static_cast<std::size_t>(*tile);
        },
        stop);
    Assembly assembly(memory);
    // One buffer for every tile's bytes, each decoded before the next is read.
    std::vector<std::byte> bytes;
    // Read in the order the bytes lie in, archive by archive.
    for (const std::size_t tile : archives::file_order(found)) {
        check(stop);
        const archives::Entry& entry = *found[tile];
        const archives::Archive& archive = game.archive(entry.archive);
        if (entry.offset >= archive.size()) continue;
        const auto size = static_cast<std::size_t>(std::min(entry.size, archive.size() - entry.offset));
        try {
            if (bytes.size() < size) bytes.resize(size);
        } catch (const std::bad_alloc&) {
            continue;  // more than this process can hold: not a tile of any map
        }
        const unsigned long failure = archive.read(entry.offset, bytes.data(), size);
        if (failure == 0) {
            assembly.add(tile, std::span(bytes.data(), size));
        } else {
            game.note_read_failure(entry.archive, failure);
        }
    }
    check(stop);
    RadarMap map = assembly.finish();
    map.problems = game.problems();
    return map;
}

}  // namespace radar
