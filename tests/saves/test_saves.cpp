#include "saves/test_saves.h"

#include <cstring>
#include <initializer_list>
#include <stdexcept>

namespace test_saves {
namespace {

void add_u32(std::string& to, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) to += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void add_block(std::string& to, const std::string& data) {
    to += "BLOCK";
    to += data;
}

// Bytes that vary, so that a block moved by a byte shows.
std::string filler(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = static_cast<char>((seed >> 16) & 0xFF);
    }
    return bytes;
}

}  // namespace

std::string Save::default_plates() {
    std::string plates;
    add_u32(plates, 1);
    for (int i = 0; i < 15; ++i) {
        add_u32(plates, i == 0 ? 33u : 0xFFFFFFFFu);
        std::string text(12, '\0');
        if (i == 0) std::memcpy(text.data(), "BLOCK 12", 8);
        plates += text;
    }
    return plates;
}

std::string later_blocks(const Save& save) {
    std::string file;
    std::string generators;
    add_u32(generators, static_cast<std::uint32_t>(save.entries.size()));
    generators += static_cast<char>(save.process_counter);
    generators += static_cast<char>(save.close_counter);
    for (const Entry& e : save.entries) {
        generators += static_cast<char>(e.slot & 0xFF);
        generators += static_cast<char>(e.slot >> 8);
        generators.append(reinterpret_cast<const char*>(&e.generator), sizeof e.generator);
    }
    generators += save.plates;
    add_block(file, generators);
    add_block(file, "");  // 13 ped generators, unused
    add_block(file, "");  // 14 audio script objects, unused
    std::string player;   // 15: its size, then the player's info
    add_u32(player, 0x28);
    add_block(file, player + filler(0x28, 15));
    add_block(file, filler(1940, 16));  // stats
    add_block(file, filler(4 + 210 * 32, 17));  // set pieces
    // A byte for each model; its data holds the word, which fools nothing.
    std::string models = filler(26316, 18);
    std::memcpy(models.data() + 4000, "BLOCKBLOCK", 10);
    add_block(file, models);
    add_block(file, filler(32 * 5 * 4, 19));  // ped acquaintances
    std::string tags;  // 20: the count, then each tag's alpha
    add_u32(tags, 150);
    add_block(file, tags + filler(150, 20));
    std::string ipls;  // 21: the pool's size, then a flag for each slot but the first
    add_u32(ipls, 256);
    add_block(file, ipls + filler(255, 21));
    std::string shopping;  // 22: price modifiers of 8 bytes, then bought flags
    add_u32(shopping, 3);
    shopping += filler(3 * 8, 22);
    add_u32(shopping, 100);
    add_block(file, shopping + filler(100, 23));
    std::string gang_wars;  // 23: its size, then the gang wars
    add_u32(gang_wars, 0x58);
    add_block(file, gang_wars + filler(0x58, 24));
    std::string jumps;  // 24: the count, then the jumps
    add_u32(jumps, 70);
    add_block(file, jumps + filler(70 * 0x44, 25));
    std::string enex;  // 25: the stack, then (index, link, flags) up to the index -1
    add_u32(enex, 2);
    enex += std::string("\x05\x00\x2A\x01", 4);
    for (const std::uint16_t index : std::initializer_list<std::uint16_t>{3, 7, 0x142}) {
        enex += static_cast<char>(index & 0xFF);
        enex += static_cast<char>(index >> 8);
        enex += std::string("\xFF\xFF\x4C\x42", 4);
    }
    add_block(file, enex + "\xFF\xFF");
    add_block(file, filler(3836, 26));  // radio tracks
    add_block(file, filler(5 * 0x1C, 27));  // the user 3D markers
    return file;
}

std::string blocks(const Save& save) {
    std::string file;
    // Block 0: the version, the name, the rest of its 0x138 bytes.
    std::string simple(0x138, '\0');
    std::memcpy(simple.data(), &save.version, 4);
    std::memcpy(simple.data() + 4, save.name.data(), std::min<std::size_t>(save.name.size(), 99));
    add_block(file, simple);
    // Block 1: a script's data that holds the word, even a count and
    // what follows it as block 12 would.
    std::string script = filler(save.script_size, 1);
    std::memcpy(script.data() + 100, "BLOCK\x01\x00\x00\x00", 9);
    std::memcpy(script.data() + 700, "BLOCKBLOCK", 10);
    add_block(file, script);
    for (unsigned b = 2; b < 12; ++b) add_block(file, filler(500 + 37 * b, b) + (b == 11 ? save.block11_end : ""));
    return file + later_blocks(save);
}

std::size_t padding(const Save& save) { return kFileSize - 4 - blocks(save).size(); }

std::string write(const Save& save) {
    constexpr std::size_t kWorkBuffer = 51200;
    std::string file = blocks(save);
    if (file.size() < kWorkBuffer) throw std::logic_error("the blocks do not fill the game's work buffer");
    for (std::size_t at = file.size(); at < kFileSize - 4; ++at) file += save.zero_padding ? '\0' : file[at - kWorkBuffer];
    return with_sum(file);
}

std::string with_sum(std::string bytes) {
    bytes.resize(kFileSize - 4);
    std::uint32_t sum = 0;
    for (char c : bytes) sum += static_cast<unsigned char>(c);
    add_u32(bytes, sum);
    return bytes;
}

std::vector<Entry> story_generators(int count, std::uint16_t first) {
    std::vector<Entry> entries;
    for (int i = 0; i < count; ++i) {
        Entry e;
        e.slot = static_cast<std::uint16_t>(first + i);
        e.generator.model = static_cast<std::int16_t>(400 + i % 200);
        e.generator.x = static_cast<std::int16_t>(800 + 16 * i);
        e.generator.y = static_cast<std::int16_t>(-2000 - 8 * i);
        e.generator.z = 100;
        e.generator.angle = static_cast<std::uint8_t>(i);
        e.generator.flags = 0x04;
        e.generator.next_time = 123456u + static_cast<std::uint32_t>(i);
        e.generator.generate_count = static_cast<std::uint16_t>(i % 3 == 0 ? 0 : 0xFFFF);
        entries.push_back(e);
    }
    return entries;
}

}  // namespace test_saves
