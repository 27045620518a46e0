#pragma once
// Car lines and the generators the game makes of them, worked out by hand
// from the loader's rules: positions truncated to eighths, radians times
// 57.295776 (0x42652EE0) and then times 0.71111107 (0x3F360B60), truncated
// to a byte, so a quarter turn typed as 1.5707964 is 63, not 64.

#include "saves/test_saves.h"

namespace test_saves {

struct ListedCar {
    const char* line;
    Generator generator;
};

inline Generator generator(std::int16_t model, std::uint8_t c1, std::uint8_t c2, std::int16_t x, std::int16_t y,
                           std::int16_t z, std::uint8_t angle, std::uint8_t alarm, std::uint8_t lock,
                           std::uint8_t flags, std::uint16_t min_delay = 0, std::uint16_t max_delay = 0) {
    Generator g;
    g.model = model;
    g.colour1 = c1;
    g.colour2 = c2;
    g.x = x;
    g.y = y;
    g.z = z;
    g.angle = angle;
    g.alarm = alarm;
    g.door_lock = lock;
    g.flags = flags;
    g.min_delay = min_delay;
    g.max_delay = max_delay;
    return g;
}

inline const ListedCar kCarA{"2488.5, -1666.76, 13.5, 1.5707964, 400, -1, 3, 1, 20, 30, 0, 0",
                             generator(400, 0xFF, 3, 19908, -13334, 108, 63, 20, 30, 0x02)};
inline const ListedCar kCarB{"-100.3, 200.9, -100, 3.1415927, -1, 5, 6, 0, 0, 100, 7, 9",
                             generator(-1, 5, 6, -802, 1607, -800, 127, 0, 100, 0, 7, 9)};
// 90 radians: 3666 steps, of which the byte keeps 0x52.
inline const ListedCar kCarC{"1000.125, 1000, 10, 90.0, 541, 1, 1, 0, 0, 0, 0, 0",
                             generator(541, 1, 1, 8001, 8000, 80, 0x52, 0, 0, 0)};
// «Всегда» (flags 2): the generator's ignore-the-parked-car-limit bit,
// 0x10, beside the high-priority bit (flags 1, 0x02) where it has that.
inline const ListedCar kCarAAlways{"2488.5, -1666.76, 13.5, 1.5707964, 400, -1, 3, 3, 20, 30, 0, 0",
                                   generator(400, 0xFF, 3, 19908, -13334, 108, 63, 20, 30, 0x12)};
inline const ListedCar kCarD{"1.5, 2.5, 3.5, 0.0, 411, 3, 4, 2, 0, 0, 0, 0",
                             generator(411, 3, 4, 12, 20, 28, 0, 0, 0, 0x10)};
// A model CreateCarGenerator refuses: no generator, in a game or a save.
inline constexpr const char* kNoCar = "0, 0, 0, -1.5708, 9999, 1, 1, 0, 0, 0, 0, 0";

}  // namespace test_saves
