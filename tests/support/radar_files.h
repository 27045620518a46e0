#pragma once
// The game's radar tiles as files, written from the formats' public
// descriptions and nothing of the program: RenderWare texture dictionaries
// with one Direct3D 9 native texture, and version 2 IMG archives.

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// How a texture's texels are stored, by its raster format and Direct3D format.
enum class TexelFormat { Dxt1, Dxt3, Dxt5, Bgra8888, Bgrx888, Rgb565, Argb1555, Argb4444, Palette8 };

struct NativeTexture {
    TexelFormat format = TexelFormat::Bgra8888;
    int width = 0;
    int height = 0;
    std::string name = "radar00";
    // Each level's bytes as the format stores them, the first the largest.
    std::vector<std::string> levels;
    std::string palette;  // 256 entries of red, green, blue, alpha: Palette8 only
};

// The struct of a native texture: its header, palette and levels.
std::string native_struct(const NativeTexture& texture);
// A chunk: type, size, version, then the body.
std::string chunk(std::uint32_t type, std::string_view body);
// A texture dictionary with the one texture, whose struct is given.
std::string texture_dictionary(std::string_view native_struct_body);
inline std::string texture_dictionary(const NativeTexture& texture) {
    return texture_dictionary(native_struct(texture));
}

// A plain texture of 8888 texels (0xAARRGGBB each), one level.
std::string bgra_dictionary(int width, int height, const std::vector<std::uint32_t>& texels);
// A texture of one colour, its every texel that value.
std::string flat_dictionary(int side, std::uint32_t colour);

struct ImgEntry {
    std::string name;
    std::string bytes;
    bool size_in_archive = true;  // the size in the second field; else in the first
};
// A version 2 archive: "VER2", the count, 32 bytes per entry, each entry's
// bytes from a sector of 2048 bytes of its own.
std::string img_archive(const std::vector<ImgEntry>& entries);

// Bytes of little-endian words.
std::string le16(std::uint32_t value);
std::string le32(std::uint32_t value);

// A file damaged as a bad disk or a cut-off copy leaves it: one to four
// steps drawn from `random`, each a byte changed, a word of `words` put at
// a word's place, or a cut; `touched` marks every byte changed or lost.
struct Damaged {
    std::string bytes;
    std::vector<bool> touched;
};
Damaged randomly_damaged(const std::string& good, std::mt19937& random, std::span<const std::uint32_t> words);

}  // namespace testing_support
