#pragma once
// Saves made for the tests, laid out as the game writes them, and read back
// by their own reader: nothing here is shared with the program.

#include <cstdint>
#include <string>
#include <vector>

namespace test_saves {

inline constexpr std::size_t kFileSize = 202752;

#pragma pack(push, 1)
// A car generator's 32 bytes, field by field.
struct Generator {
    std::int16_t model = -1;
    std::uint8_t colour1 = 0xFF, colour2 = 0xFF;
    std::int16_t x = 0, y = 0, z = 0;
    std::uint8_t angle = 0, alarm = 0, door_lock = 0, flags = 0;
    std::uint16_t min_delay = 0, max_delay = 0;
    std::uint8_t pad1[2] = {0, 0};
    std::uint32_t next_time = 0;
    std::int16_t vehicle = -1;
    std::uint16_t generate_count = 0xFFFF;
    std::uint8_t ipl = 0, used = 1;
    std::uint8_t pad2[2] = {0, 0};
};
#pragma pack(pop)
static_assert(sizeof(Generator) == 32);

struct Entry {
    std::uint16_t slot = 0;
    Generator generator;
};

struct Save {
    // The version id of the 1.0 exe.
    std::uint32_t version = 0x35DA8175;
    std::string name = "Test save";
    // Block 1's data holds the word BLOCK and what looks like block 12.
    std::vector<Entry> entries;
    std::uint8_t process_counter = 3, close_counter = 0;
    std::string plates = default_plates();
    // The size of block 1's data, the scripts'.
    std::size_t script_size = 40000;
    // Bytes at the end of block 11's data.
    std::string block11_end;
    // Zeros after block 27 instead of the stale bytes the game leaves.
    bool zero_padding = false;

    static std::string default_plates();
};

// The file, as the game writes it: 28 blocks; then up to the sum what its
// 50 KiB work buffer still holds, written again and again, so that each
// byte of the padding repeats the byte 51,200 before it (stale "BLOCK"s,
// and a stale copy of block 12 to 27 where they are short enough); the sum.
std::string write(const Save& save);
// The 28 blocks alone, as the game writes them.
std::string blocks(const Save& save);
// How many bytes stand after block 27, before the sum.
std::size_t padding(const Save& save);
// Blocks 12 to 27.
std::string later_blocks(const Save& save);
// The file with the sum made anew for its bytes.
std::string with_sum(std::string bytes);

// A story's generators: `count` of them in slots from `first` on, each a
// script's car with a model the test names.
std::vector<Entry> story_generators(int count, std::uint16_t first);

}  // namespace test_saves
