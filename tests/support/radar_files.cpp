#include "support/radar_files.h"

#include <algorithm>

namespace testing_support {
namespace {

constexpr std::uint32_t kVersion = 0x1803FFFF;  // the game's RenderWare version stamp

std::uint32_t fourcc(std::string_view four) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(four[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(four[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(four[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(four[3])) << 24;
}

struct FormatFields {
    std::uint32_t raster;  // the raster format's flags
    std::uint32_t d3d;     // the Direct3D format
    std::uint32_t depth;
    std::uint32_t compressed;
};

FormatFields fields(TexelFormat format) {
    switch (format) {
        case TexelFormat::Dxt1: return {0x0200, fourcc("DXT1"), 16, 8};
        case TexelFormat::Dxt3: return {0x0300, fourcc("DXT3"), 16, 8};
        case TexelFormat::Dxt5: return {0x0300, fourcc("DXT5"), 16, 8};
        case TexelFormat::Bgra8888: return {0x0500, 21, 32, 0};
        case TexelFormat::Bgrx888: return {0x0600, 22, 32, 0};
        case TexelFormat::Rgb565: return {0x0200, 23, 16, 0};
        case TexelFormat::Argb1555: return {0x0100, 25, 16, 0};
        case TexelFormat::Argb4444: return {0x0300, 26, 16, 0};
        case TexelFormat::Palette8: return {0x2500, 21, 8, 0};
    }
    return {};
}

std::string padded(std::string_view text, std::size_t size) {
    std::string bytes(text.substr(0, size));
    bytes.resize(size, '\0');
    return bytes;
}

}  // namespace

std::string le16(std::uint32_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}
std::string le32(std::uint32_t value) { return le16(value & 0xFFFF) + le16(value >> 16); }

Damaged randomly_damaged(const std::string& good, std::mt19937& random, std::span<const std::uint32_t> words) {
    Damaged damaged{good, std::vector<bool>(good.size(), false)};
    std::string& bytes = damaged.bytes;
    const auto touch = [&](std::size_t at, std::size_t count) {
        for (std::size_t i = at; i < std::min(at + count, bytes.size()); ++i) damaged.touched[i] = true;
    };
    const int steps = 1 + static_cast<int>(random() % 4);
    for (int step = 0; step < steps; ++step) {
        const std::size_t at = random() % (bytes.size() - 4);
        switch (random() % 3) {
            case 0:
                bytes[at] = static_cast<char>(random());
                touch(at, 1);
                break;
            case 1:
                bytes.replace(at & ~std::size_t{3}, 4, le32(words[random() % words.size()]));
                touch(at & ~std::size_t{3}, 4);
                break;
            default:
                // A cut: every byte from there on is lost.
                touch(at, bytes.size() - at);
                bytes.resize(at);
                break;
        }
    }
    return damaged;
}

std::string chunk(std::uint32_t type, std::string_view body) {
    return le32(type) + le32(static_cast<std::uint32_t>(body.size())) + le32(kVersion) + std::string(body);
}

std::string native_struct(const NativeTexture& texture) {
    const FormatFields f = fields(texture.format);
    const bool mips = texture.levels.size() > 1;
    std::string body = le32(9) + le32(0x1102) + padded(texture.name, 32) + padded("", 32);
    body += le32(f.raster | (mips ? 0x8000u : 0u)) + le32(f.d3d);
    body += le16(static_cast<std::uint32_t>(texture.width)) + le16(static_cast<std::uint32_t>(texture.height));
    body += static_cast<char>(f.depth);
    body += static_cast<char>(texture.levels.size());
    body += static_cast<char>(4);  // a texture's raster type
    body += static_cast<char>(f.compressed);
    body += texture.palette;
    for (const std::string& level : texture.levels) body += le32(static_cast<std::uint32_t>(level.size())) + level;
    return body;
}

std::string texture_dictionary(std::string_view native_struct_body) {
    const std::string native = chunk(0x15, chunk(0x01, native_struct_body) + chunk(0x03, ""));
    return chunk(0x16, chunk(0x01, le16(1) + le16(2)) + native + chunk(0x03, ""));
}

std::string bgra_dictionary(int width, int height, const std::vector<std::uint32_t>& texels) {
    std::string level;
    for (std::uint32_t t : texels) level += le32(t);
    return texture_dictionary(NativeTexture{TexelFormat::Bgra8888, width, height, "radar", {level}, {}});
}

std::string flat_dictionary(int side, std::uint32_t colour) {
    return bgra_dictionary(side, side, std::vector<std::uint32_t>(static_cast<std::size_t>(side * side), colour));
}

std::string img_archive(const std::vector<ImgEntry>& entries) {
    constexpr std::size_t kSector = 2048;
    const std::size_t head = 8 + 32 * entries.size();
    std::size_t next = (head + kSector - 1) / kSector;
    std::string directory = "VER2" + le32(static_cast<std::uint32_t>(entries.size()));
    std::string data;
    for (const ImgEntry& entry : entries) {
        const std::size_t sectors = (entry.bytes.size() + kSector - 1) / kSector;
        directory += le32(static_cast<std::uint32_t>(next));
        directory += entry.size_in_archive ? le16(0) + le16(static_cast<std::uint32_t>(sectors))
                                           : le16(static_cast<std::uint32_t>(sectors)) + le16(0);
        directory += padded(entry.name, 24);
        data += padded(entry.bytes, sectors * kSector);
        next += sectors;
    }
    return padded(directory, (head + kSector - 1) / kSector * kSector) + data;
}

}  // namespace testing_support
