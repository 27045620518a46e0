#include "radar/radar_map.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "gamefiles/game_data.h"
#include "support/radar_files.h"
#include "support/scratch_folder.h"

namespace radar {
namespace {

using testing_support::flat_dictionary;
using testing_support::img_archive;
using testing_support::ImgEntry;
using testing_support::le16;
using testing_support::le32;
using testing_support::NativeTexture;
using testing_support::ScratchFolder;
using testing_support::TexelFormat;
using testing_support::texture_dictionary;

constexpr Texel kSeaColour = 0xFF6F89AA;  // the game's radar sea: 111, 137, 170

std::vector<std::byte> as_bytes(std::string_view text) {
    std::vector<std::byte> bytes(text.size());
    std::memcpy(bytes.data(), text.data(), text.size());
    return bytes;
}

// A game folder whose archives and data lists are these.
void lay_out(const ScratchFolder& folder, const std::string& gta3, const std::string& gta_int = {},
             const std::string& data_list = "IPL DATA\\MAPS\\LA\\LAN.IPL\r\n") {
    if (!folder.exists(L"models")) folder.make_dir(L"models");
    folder.make_dir(L"data");
    if (!gta3.empty()) folder.write(L"models\\gta3.img", gta3);
    if (!gta_int.empty()) folder.write(L"models\\gta_int.img", gta_int);
    folder.write(L"data\\gta.dat", data_list);
}

std::string tile_name(int tile) {
    char name[16];
    std::snprintf(name, sizeof name, "radar%02d.txd", tile);
    return name;
}

// The map's pixel at a texel of a tile.
Texel at(const RadarMap& map, int tile, int x, int y) {
    const int side = map.side();
    return map.pixels[static_cast<std::size_t>(((tile / 12) * map.tile_size + y) * side + (tile % 12) * map.tile_size + x)];
}

bool all_sea(const RadarMap& map, int tile) {
    for (int y = 0; y < map.tile_size; ++y) {
        for (int x = 0; x < map.tile_size; ++x) {
            if (at(map, tile, x, y) != kSeaColour) return false;
        }
    }
    return true;
}

// ---- DXT, decoded here from the formats' description: a 4 by 4 block
// holds two 5:6:5 colours and a 2-bit code a texel, row by row from the
// top, the lowest bits first. Codes 2 and 3 are the colours a third and
// two thirds of the way from the first to the second; in DXT1 a block
// whose first colour is not greater than its second has instead the colour
// halfway and transparent black. DXT3 puts 4 bits of alpha a texel before
// it; DXT5 two alphas and a 3-bit code a texel: the alphas between them in
// sevenths, or in fifths with 0 and 255 where the first is not greater.
// Colours and alphas are mixed at 8 bits and rounded to the nearest.
struct Rgba {
    double r, g, b, a;
};

std::uint32_t bits(const std::string& bytes, std::size_t first_bit, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        const std::size_t bit = first_bit + static_cast<std::size_t>(i);
        if ((static_cast<unsigned char>(bytes[bit / 8]) >> (bit % 8)) & 1) value |= 1u << i;
    }
    return value;
}

// Each component at 8 bits, its share of the full scale rounded.
Rgba colour_565(std::uint32_t v) {
    const auto share = [](std::uint32_t c, double full) { return std::round(c / full * 255); };
    return {share((v >> 11) & 31, 31), share((v >> 5) & 63, 63), share(v & 31, 31), 255};
}
Rgba mix(const Rgba& a, const Rgba& b, double share_of_b) {
    return {a.r + (b.r - a.r) * share_of_b, a.g + (b.g - a.g) * share_of_b, a.b + (b.b - a.b) * share_of_b, 255};
}
Texel rounded(const Rgba& c) {
    const auto q = [](double v) { return static_cast<std::uint32_t>(std::lround(v)); };
    return q(c.a) << 24 | q(c.r) << 16 | q(c.g) << 8 | q(c.b);
}

std::vector<Texel> reference_dxt(TexelFormat format, int width, int height, const std::string& data) {
    std::vector<Texel> out(static_cast<std::size_t>(width * height));
    const std::size_t block_bytes = format == TexelFormat::Dxt1 ? 8 : 16;
    std::size_t block = 0;
    for (int by = 0; by < height; by += 4) {
        for (int bx = 0; bx < width; bx += 4, ++block) {
            const std::string b = data.substr(block * block_bytes, block_bytes);
            const std::size_t colour_bit = format == TexelFormat::Dxt1 ? 0 : 64;
            const std::uint32_t c0 = bits(b, colour_bit, 16);
            const std::uint32_t c1 = bits(b, colour_bit + 16, 16);
            const Rgba first = colour_565(c0);
            const Rgba second = colour_565(c1);
            Rgba palette[4] = {first, second, mix(first, second, 1.0 / 3), mix(first, second, 2.0 / 3)};
            if (format == TexelFormat::Dxt1 && c0 <= c1) {
                palette[2] = mix(first, second, 0.5);
                palette[3] = {0, 0, 0, 0};
            }
            for (int t = 0; t < 16; ++t) {
                Rgba texel = palette[bits(b, colour_bit + 32 + static_cast<std::size_t>(2 * t), 2)];
                if (format == TexelFormat::Dxt3) {
                    texel.a = bits(b, static_cast<std::size_t>(4 * t), 4) / 15.0 * 255;
                } else if (format == TexelFormat::Dxt5) {
                    const double a0 = bits(b, 0, 8);
                    const double a1 = bits(b, 8, 8);
                    const std::uint32_t code = bits(b, 16 + static_cast<std::size_t>(3 * t), 3);
                    if (code == 0) {
                        texel.a = a0;
                    } else if (code == 1) {
                        texel.a = a1;
                    } else if (a0 > a1) {
                        texel.a = a0 + (a1 - a0) * (code - 1) / 7.0;
                    } else {
                        texel.a = code == 6 ? 0 : code == 7 ? 255 : a0 + (a1 - a0) * (code - 1) / 5.0;
                    }
                }
                const int x = bx + t % 4;
                const int y = by + t / 4;
                if (x < width && y < height) out[static_cast<std::size_t>(y * width + x)] = rounded(texel);
            }
        }
    }
    return out;
}

// ---- Tiles of each format, with the texels they hold.
struct KnownTile {
    NativeTexture texture;
    std::vector<Texel> texels;
};

// A component of n bits at 8 bits: its share of the full scale.
std::uint32_t scaled(std::uint32_t value, std::uint32_t bits_of) {
    return static_cast<std::uint32_t>(std::lround(value * 255.0 / ((1u << bits_of) - 1)));
}

KnownTile known_tile(TexelFormat format, int side, std::uint32_t seed) {
    std::mt19937 random(seed);
    KnownTile tile{{format, side, side, "radar", {}, {}}, {}};
    std::string level;
    const int count = side * side;
    switch (format) {
        case TexelFormat::Dxt1:
        case TexelFormat::Dxt3:
        case TexelFormat::Dxt5: {
            const std::size_t bytes = static_cast<std::size_t>(count) / (format == TexelFormat::Dxt1 ? 2 : 1);
            for (std::size_t i = 0; i < bytes; ++i) level += static_cast<char>(random() & 0xFF);
            // The first block has its first colour pure red and every code 0,
            // the second (in DXT1's three-colour order) black to white, code 2.
            const std::size_t colour = format == TexelFormat::Dxt1 ? 0 : 8;
            level.replace(colour, 8, le16(0xF800) + le16(0x0000) + le32(0));
            const std::size_t second = colour + (format == TexelFormat::Dxt1 ? 8 : 16);
            level.replace(second, 8, le16(0x0000) + le16(0xFFFF) + le32(0xAAAAAAAA));
            if (format == TexelFormat::Dxt5) level.replace(0, 8, std::string(1, '\x80') + '\x10' + std::string(6, '\0'));
            tile.texels = reference_dxt(format, side, side, level);
            break;
        }
        case TexelFormat::Palette8: {
            for (int i = 0; i < 256; ++i) {
                const std::uint32_t c = random();
                tile.texture.palette += std::string{static_cast<char>(c), static_cast<char>(c >> 8),
                                                    static_cast<char>(c >> 16), static_cast<char>(c >> 24)};
            }
            for (int i = 0; i < count; ++i) {
                const auto index = static_cast<unsigned char>(random());
                level += static_cast<char>(index);
                const auto p = [&](int k) { return static_cast<unsigned char>(tile.texture.palette[index * 4u + static_cast<unsigned>(k)]); };
                tile.texels.push_back(static_cast<Texel>(p(3)) << 24 | static_cast<Texel>(p(0)) << 16 |
                                      static_cast<Texel>(p(1)) << 8 | p(2));
            }
            break;
        }
        default:
            for (int i = 0; i < count; ++i) {
                const std::uint32_t v = random();
                const std::uint32_t w = v & 0xFFFF;
                switch (format) {
                    case TexelFormat::Bgra8888:
                        level += le32(v);
                        tile.texels.push_back(v);
                        break;
                    case TexelFormat::Bgrx888:
                        level += le32(v);
                        tile.texels.push_back(v | 0xFF000000u);
                        break;
                    case TexelFormat::Rgb565:
                        level += le16(w);
                        tile.texels.push_back(0xFF000000u | scaled(w >> 11, 5) << 16 | scaled((w >> 5) & 63, 6) << 8 |
                                              scaled(w & 31, 5));
                        break;
                    case TexelFormat::Argb1555:
                        level += le16(w);
                        tile.texels.push_back((w >> 15 ? 0xFF000000u : 0u) | scaled((w >> 10) & 31, 5) << 16 |
                                              scaled((w >> 5) & 31, 5) << 8 | scaled(w & 31, 5));
                        break;
                    default:
                        level += le16(w);
                        tile.texels.push_back(scaled(w >> 12, 4) << 24 | scaled((w >> 8) & 15, 4) << 16 |
                                              scaled((w >> 4) & 15, 4) << 8 | scaled(w & 15, 4));
                        break;
                }
            }
    }
    tile.texture.levels = {level};
    return tile;
}

constexpr TexelFormat kFormats[] = {TexelFormat::Dxt1,     TexelFormat::Dxt3,     TexelFormat::Dxt5,
                                    TexelFormat::Bgra8888, TexelFormat::Bgrx888,  TexelFormat::Rgb565,
                                    TexelFormat::Argb1555, TexelFormat::Argb4444, TexelFormat::Palette8};

TEST(RadarTexture, EachFormatDecodesToItsKnownTexels) {
    for (const TexelFormat format : kFormats) {
        SCOPED_TRACE(static_cast<int>(format));
        const KnownTile tile = known_tile(format, 16, 7u + static_cast<std::uint32_t>(format));
        const auto picture = first_texture(as_bytes(texture_dictionary(tile.texture)));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, 16);
        EXPECT_EQ(picture->height, 16);
        EXPECT_EQ(picture->texels, tile.texels);
    }
}

TEST(RadarTexture, DxtBlocksOfKnownColours) {
    for (const TexelFormat format : {TexelFormat::Dxt1, TexelFormat::Dxt3, TexelFormat::Dxt5}) {
        const KnownTile tile = known_tile(format, 8, 3);
        const auto picture = first_texture(as_bytes(texture_dictionary(tile.texture)));
        ASSERT_TRUE(picture);
        // The first block: pure red; the second: black to white, code 2, halfway in
        // DXT1's three colours and a third of the way in the others' four.
        EXPECT_EQ(picture->texels[0] & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(picture->texels[4 + 8] & 0xFFFFFF, format == TexelFormat::Dxt1 ? 0x808080u : 0x555555u);
        if (format == TexelFormat::Dxt1) {
            EXPECT_EQ(picture->texels[0] >> 24, 255u);
        }
        if (format == TexelFormat::Dxt5) {
            EXPECT_EQ(picture->texels[0] >> 24, 0x80u);
        }
    }
    // DXT1's three-colour block: code 3 is transparent black.
    const std::string block = le16(0x0000) + le16(0xFFFF) + le32(0xFFFFFFFF);
    const auto picture = first_texture(as_bytes(texture_dictionary(NativeTexture{TexelFormat::Dxt1, 4, 4, "radar", {block}, {}})));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->texels, std::vector<Texel>(16, 0u));
}

TEST(RadarTexture, SidesThatAreNoMultipleOfABlock) {
    for (const int side : {1, 2, 6}) {
        const int blocks = (side + 3) / 4;
        std::string level;
        for (int i = 0; i < blocks * blocks; ++i) level += le16(0x07E0) + le16(0x001F) + le32(0x1B1B1B1B * static_cast<std::uint32_t>(i + 1));
        const auto picture = first_texture(as_bytes(texture_dictionary(NativeTexture{TexelFormat::Dxt1, side, side, "radar", {level}, {}})));
        ASSERT_TRUE(picture) << side;
        EXPECT_EQ(picture->texels, reference_dxt(TexelFormat::Dxt1, side, side, level)) << side;
    }
}

TEST(RadarTexture, TheMipLevelNearestTheWantedSize) {
    // 512 wide with levels of 256, 128, 64: the 256 one is taken for 256.
    NativeTexture texture{TexelFormat::Bgra8888, 512, 512, "radar", {}, {}};
    for (int side = 512, colour = 1; side >= 64; side /= 2, ++colour) {
        std::string level;
        for (int i = 0; i < side * side; ++i) level += le32(0xFF000000u | static_cast<std::uint32_t>(colour));
        texture.levels.push_back(level);
    }
    const auto bytes = as_bytes(texture_dictionary(texture));
    EXPECT_EQ(first_texture_width(bytes), 512);
    const auto at_256 = first_texture(bytes, 256);
    ASSERT_TRUE(at_256);
    EXPECT_EQ(at_256->width, 256);
    EXPECT_EQ(at_256->texels[0], 0xFF000002u);
    const auto at_100 = first_texture(bytes, 100);
    ASSERT_TRUE(at_100);
    EXPECT_EQ(at_100->width, 128);
    const auto whole = first_texture(bytes);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->width, 64);  // no size wanted: the smallest
    EXPECT_EQ(first_texture(bytes, 1000)->width, 512);
}

TEST(RadarMapPlace, TheGridOfTheGame) {
    // The corners of the world, and the tile of a car of the list: the game's
    // radar puts X 2488.5, Y -1666.75 in column 10, row 9.
    EXPECT_DOUBLE_EQ(map_pixel({-3000, 3000}, 1536).x, 0);
    EXPECT_DOUBLE_EQ(map_pixel({-3000, 3000}, 1536).y, 0);
    EXPECT_DOUBLE_EQ(map_pixel({3000, -3000}, 1536).x, 1536);
    EXPECT_DOUBLE_EQ(map_pixel({3000, -3000}, 1536).y, 1536);
    const Point car = map_pixel({2488.5, -1666.75}, 12);
    EXPECT_EQ(static_cast<int>(car.x), 10);
    EXPECT_EQ(static_cast<int>(car.y), 9);
    const Point back = world_point(map_pixel({2488.5, -1666.75}, 1536), 1536);
    EXPECT_NEAR(back.x, 2488.5, 1e-9);
    EXPECT_NEAR(back.y, -1666.75, 1e-9);
}

TEST(RadarMapPlace, EntryNamesAsTheGameTakesThem) {
    const struct {
        const char* name;
        std::optional<int> tile;
    } cases[] = {
        {"radar00.txd", 0}, {"RADAR07.TXD", 7}, {"Radar143.Txd", 143}, {"radar99.txd", 99}, {"radar100.txd", 100},
        {"radar144.txd", std::nullopt}, {"radar7.txd", std::nullopt}, {"radar007.txd", std::nullopt},
        {"radar07.dff", std::nullopt}, {"radar07", std::nullopt}, {"radar07.tx", std::nullopt},
        {"radarx7.txd", std::nullopt}, {"radar-1.txd", std::nullopt}, {"xradar07.txd", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(tile_of_entry(c.name), c.tile) << c.name;
}

TEST(RadarMapFiles, EachFormatLandsOnItsTile) {
    ScratchFolder folder;
    std::vector<ImgEntry> entries;
    std::vector<KnownTile> tiles;
    for (std::size_t i = 0; i < std::size(kFormats); ++i) {
        tiles.push_back(known_tile(kFormats[i], 32, static_cast<std::uint32_t>(i)));
        // Every 16th tile, so that they stand in several rows.
        entries.push_back({tile_name(static_cast<int>(i * 16)), texture_dictionary(tiles.back().texture), i % 2 == 0});
    }
    lay_out(folder, img_archive(entries));
    const RadarMap map = read_radar_map(folder.path());
    ASSERT_EQ(map.tile_size, 32);
    ASSERT_EQ(map.pixels.size(), static_cast<std::size_t>(384 * 384));
    EXPECT_EQ(map.tiles_from_game, static_cast<int>(std::size(kFormats)));
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const int tile = static_cast<int>(i * 16);
        SCOPED_TRACE(tile);
        EXPECT_TRUE(map.from_game[static_cast<std::size_t>(tile)]);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                ASSERT_EQ(at(map, tile, x, y), tiles[i].texels[static_cast<std::size_t>(y * 32 + x)]) << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(all_sea(map, 1));
    EXPECT_FALSE(map.from_game[1]);
}

TEST(RadarMapFiles, TheFirstEntryOfANameWinsInTheGamesOrder) {
    ScratchFolder folder;
    const std::string gta3 = img_archive({{"radar03.txd", flat_dictionary(8, 0xFFFF0000)},
                                          {"RADAR04.TXD", flat_dictionary(8, 0xFF00FF00)},
                                          {"radar03.txd", flat_dictionary(8, 0xFF000001)}});
    const std::string gta_int = img_archive({{"radar03.txd", flat_dictionary(8, 0xFF0000FF)},
                                             {"Radar05.Txd", flat_dictionary(8, 0xFF123456)}});
    folder.make_dir(L"models");
    folder.write(L"models\\extra.img", img_archive({{"radar05.txd", flat_dictionary(8, 0xFF000002)},
                                                     {"radar06.txd", flat_dictionary(8, 0xFF654321)}}));
    folder.write(L"models\\late.img", img_archive({{"radar08.txd", flat_dictionary(8, 0xFF000003)}}));
    // An archive named after the first IPL line is not looked in: the game
    // reads the archives' directories there.
    lay_out(folder, gta3, gta_int,
            "# data\r\nIMG MODELS\\GTA_INT.IMG\r\nIMG MODELS\\EXTRA.IMG\r\nIPL DATA\\MAPS\\LA\\LAN.IPL\r\n"
            "IMG MODELS\\LATE.IMG\r\n");
    const RadarMap map = read_radar_map(folder.path());
    EXPECT_EQ(at(map, 3, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(at(map, 4, 7, 7), 0xFF00FF00u);
    EXPECT_EQ(at(map, 5, 3, 3), 0xFF123456u);  // only in the second archive
    EXPECT_EQ(at(map, 6, 3, 3), 0xFF654321u);  // only in the data list's
    EXPECT_TRUE(all_sea(map, 8));
    EXPECT_EQ(map.tiles_from_game, 4);
}

TEST(RadarMapFiles, TilesOfOtherSizesAreDrawnAtTheLargest) {
    ScratchFolder folder;
    std::vector<std::uint32_t> small(4 * 4);
    for (std::size_t i = 0; i < small.size(); ++i) small[i] = 0xFF000000u | static_cast<std::uint32_t>(i);
    lay_out(folder, img_archive({{"radar00.txd", testing_support::bgra_dictionary(4, 4, small)},
                                 {"radar01.txd", flat_dictionary(16, 0xFFABCDEF)},
                                 {"radar02.txd", flat_dictionary(300, 0xFF102030)}}));
    const RadarMap map = read_radar_map(folder.path());
    // 300 is more than is kept of a tile: 256.
    ASSERT_EQ(map.tile_size, kLargestTile);
    EXPECT_EQ(map.tiles_from_game, 3);
    for (int y = 0; y < 256; y += 17) {
        for (int x = 0; x < 256; x += 13) {
            ASSERT_EQ(at(map, 0, x, y), small[static_cast<std::size_t>((y / 64) * 4 + x / 64)]) << x << "," << y;
        }
    }
    EXPECT_EQ(at(map, 1, 255, 255), 0xFFABCDEFu);
    EXPECT_EQ(at(map, 2, 255, 0), 0xFF102030u);
}

// The map read into memory of the caller's is the map read into its own:
// tiles of one size, asked once; tiles that make the map larger as they
// come, asked once more when all are in, for the map at the largest size.
TEST(RadarMapFiles, TheCallersMemoryHoldsTheSameMap) {
    std::vector<std::uint32_t> small(4 * 4);
    for (std::size_t i = 0; i < small.size(); ++i) small[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 9);
    const struct {
        const char* name;
        std::vector<ImgEntry> entries;
        std::size_t asked;
    } kCases[] = {
        {"one size", {{"radar07.txd", flat_dictionary(16, 0xFF102030)}, {"radar00.txd", flat_dictionary(16, 0xFF405060)}}, 1},
        {"larger ones later",
         {{"radar00.txd", testing_support::bgra_dictionary(4, 4, small)},
          {"radar01.txd", flat_dictionary(8, 0xFFABCDEF)},
          {"radar02.txd", flat_dictionary(32, 0xFF102030)}},
         2},
    };
    for (const auto& c : kCases) {
        ScratchFolder folder;
        lay_out(folder, img_archive(c.entries));
        const RadarMap own = read_radar_map(folder.path());
        std::vector<std::vector<Texel>> given;
        const RadarMap read = read_radar_map(folder.path(), {}, [&](int side) {
            given.emplace_back(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0xDEADBEEFu);
            return given.back().data();
        });
        EXPECT_TRUE(read.pixels.empty()) << c.name;
        ASSERT_EQ(given.size(), c.asked) << c.name;
        EXPECT_EQ(read.tile_size, own.tile_size) << c.name;
        EXPECT_EQ(read.tiles_from_game, own.tiles_from_game) << c.name;
        EXPECT_EQ(given.back(), own.pixels) << c.name;
    }
}

TEST(RadarMapFiles, NoArchiveGivesTheSeaAtTheGamesTileSize) {
    ScratchFolder folder;
    const RadarMap map = read_radar_map(folder.path());
    EXPECT_EQ(map.tile_size, 128);
    EXPECT_EQ(map.tiles_from_game, 0);
    EXPECT_EQ(map.pixels, std::vector<Texel>(static_cast<std::size_t>(1536 * 1536), kSeaColour));
}

TEST(RadarMapFiles, AReadGivenUpStops) {
    ScratchFolder folder;
    lay_out(folder, img_archive({{"radar00.txd", flat_dictionary(8, 0xFFFF0000)}}));
    int asked = 0;
    EXPECT_THROW(read_radar_map(folder.path(), [&] { return ++asked > 2; }), gamefiles::ReadStopped);
}

// ---- Damaged files.

// A good texture's struct, to damage.
std::string good_struct() { return testing_support::native_struct(known_tile(TexelFormat::Dxt1, 8, 1).texture); }

std::string with_word(std::string bytes, std::size_t at, std::uint32_t value) {
    return bytes.replace(at, 4, le32(value));
}

// The dictionary's chunks: 12 bytes its header, 16 its struct, 12 the
// native texture's header, 12 its struct's: the struct's body from 52.
constexpr std::size_t kStructBody = 52;

TEST(RadarMapFiles, DamagedFilesGiveTheSeaForWhatTheyCannotGive) {
    const std::string good = texture_dictionary(good_struct());
    const std::string good_img = img_archive({{"radar00.txd", good}, {"radar01.txd", good}});
    const struct {
        const char* what;
        std::string txd;   // radar00's bytes, where the archive is good
        std::string img;   // the archive, where it is damaged itself
        int from_game;     // tiles that stay
    } cases[] = {
        {"dictionary cut short", good.substr(0, good.size() - 40), {}, 1},
        {"dictionary of 12 bytes", good.substr(0, 12), {}, 1},
        {"dictionary larger than the file", with_word(good, 4, 0x7FFFFFFF), {}, 1},
        {"native texture's chunk larger than the dictionary", with_word(good, 28 + 4, 0xFFFFFFF0), {}, 1},
        {"struct larger than its chunk", with_word(good, 40 + 4, 0x10000), {}, 1},
        {"no texture, count 0", good.substr(0, 24) + le16(0) + good.substr(26), {}, 1},
        {"platform of Direct3D 8", with_word(good, kStructBody, 8), {}, 1},
        {"level larger than said", with_word(good, kStructBody + 88, 0x7FFFFFFF), {}, 1},
        {"level smaller than its texels", with_word(good, kStructBody + 88, 8), {}, 1},
        {"width of 60000", good.substr(0, kStructBody + 80) + le16(60000) + good.substr(kStructBody + 82), {}, 1},
        {"width of 0", good.substr(0, kStructBody + 80) + le16(0) + good.substr(kStructBody + 82), {}, 1},
        {"unknown format", with_word(with_word(good, kStructBody + 72, 0x0900), kStructBody + 76, 0x12345678), {}, 1},
        {"palette cut short",
         texture_dictionary(NativeTexture{TexelFormat::Palette8, 8, 8, "radar", {std::string(64, '\1')}, std::string(100, '\2')}), {}, 1},
        {"empty entry", std::string(), {}, 1},
        {"archive of another version", good, "VER3" + good_img.substr(4), 0},
        {"archive of 5 bytes", good, good_img.substr(0, 5), 0},
        {"archive whose count lies", good, with_word(good_img, 4, 0xFFFFFFFF), 2},
        {"archive cut within its directory", good, good_img.substr(0, 8 + 32 + 20), 0},
        {"archive cut within the first entry", good, good_img.substr(0, 2048 + 100), 0},
        {"entry beyond the archive's end", good, with_word(good_img, 8, 100000), 1},
        // Read to the archive's end: the dictionary ends where its chunk says.
        {"entry's size beyond the archive's end", good, good_img.substr(0, 14) + le16(60000) + good_img.substr(16), 2},
        {"entry's size of 0 in both fields", good, good_img.substr(0, 12) + le32(0) + good_img.substr(16), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        if (c.img.empty()) {
            // The damaged dictionary last, the archive ending where it ends.
            EXPECT_FALSE(first_texture(as_bytes(c.txd)));
            lay_out(folder, img_archive({{"radar01.txd", good}, {"radar00.txd", c.txd}}).substr(0, 2 * 2048 + c.txd.size()));
        } else {
            lay_out(folder, c.img);
        }
        const RadarMap map = read_radar_map(folder.path());
        EXPECT_EQ(map.tiles_from_game, c.from_game);
        ASSERT_EQ(map.pixels.size(), static_cast<std::size_t>(map.side() * map.side()));
        for (int tile = 0; tile < kTileCount; ++tile) {
            EXPECT_EQ(all_sea(map, tile), !map.from_game[static_cast<std::size_t>(tile)]) << tile;
        }
    }
}

// Seeded damage of a good archive: bytes overwritten, words set to large
// or small values, the file cut. Whatever the damage, the map is whole, a
// tile is the game's or the sea, and a tile whose bytes and entry were
// left alone is drawn as before.
TEST(RadarMapFiles, SeededRandomDamage) {
    std::vector<ImgEntry> entries;
    for (std::size_t i = 0; i < std::size(kFormats); ++i) {
        entries.push_back({tile_name(static_cast<int>(i)), texture_dictionary(known_tile(kFormats[i], 16, static_cast<std::uint32_t>(i)).texture)});
    }
    const std::string good = img_archive(entries);
    ScratchFolder folder;
    lay_out(folder, good);
    const RadarMap original = read_radar_map(folder.path());
    ASSERT_EQ(original.tiles_from_game, static_cast<int>(entries.size()));
    constexpr std::uint32_t words[] = {0, 1, 0x7FFFFFFF, 0xFFFFFFFF, 0x10000, 2048, 65535};
    for (std::uint32_t seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const auto [damaged, touched] = testing_support::randomly_damaged(good, random, words);
        folder.write(L"models\\gta3.img", damaged);
        const RadarMap map = read_radar_map(folder.path());
        ASSERT_GT(map.tile_size, 0);
        ASSERT_EQ(map.pixels.size(), static_cast<std::size_t>(map.side() * map.side()));
        for (int tile = 0; tile < kTileCount; ++tile) {
            const std::size_t t = static_cast<std::size_t>(tile);
            ASSERT_EQ(all_sea(map, tile), !map.from_game[t]) << tile;
        }
        // Where the directory is as it was: the tiles whose bytes are too.
        bool head_touched = false;
        for (std::size_t i = 0; i < 8 + 32 * entries.size(); ++i) head_touched = head_touched || touched[i];
        if (head_touched || map.tile_size != original.tile_size) continue;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::size_t start = 2048 * (1 + i);
            bool intact = true;
            for (std::size_t b = start; b < start + 2048 && b < touched.size(); ++b) intact = intact && !touched[b];
            if (!intact) continue;
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 16; ++x) {
                    ASSERT_EQ(at(map, static_cast<int>(i), x, y), at(original, static_cast<int>(i), x, y)) << i;
                }
            }
        }
    }
}

}  // namespace
}  // namespace radar
