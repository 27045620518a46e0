#pragma once
// A PC save of the game (GTASAsf1.b to GTASAsf8.b) as the game writes and
// loads it: 202,752 bytes, 28 blocks that each begin with the five bytes
// "BLOCK", then padding (stale bytes the game's writer leaves there), then
// the unsigned 32-bit sum of every byte before it. Block 12 holds the
// saved car generators: a count, two counters, the generators (each a slot
// index below 500 and its 32 bytes), then the special plates. Only the car
// generators change; every other byte stays.

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamefiles/car_list.h"

namespace saves {

inline constexpr std::size_t kSaveSize = 202752;
inline constexpr std::size_t kSumSize = 4;
inline constexpr std::size_t kBlockCount = 28;
inline constexpr std::size_t kGeneratorBlock = 12;
inline constexpr std::string_view kBlockTag = "BLOCK";
// The game holds this many car generators.
inline constexpr int kSlots = 500;
inline constexpr std::size_t kGeneratorSize = 32;
inline constexpr std::size_t kEntrySize = 2 + kGeneratorSize;  // the slot index, then the generator
// The count, ProcessCounter and GenerateEvenIfPlayerIsCloseCounter.
inline constexpr std::size_t kGeneratorsHead = 4 + 1 + 1;
// The plates' count and 15 plates of a generator index and 12 characters.
inline constexpr std::size_t kPlatesSize = 4 + 15 * (4 + 12);
// Generators the game makes that a save does not hold: its map files' own,
// made as they stream in, and the story's, made by its scripts as it goes
// on (a save made at the story's end holds this many). The story's take
// the slots above those the map files held when the game began: where a
// save's story begins above slot 32, as in a game of modded maps, the map
// files held that many.
inline constexpr int kMapGenerators = 32;
inline constexpr int kStoryGenerators = 208;

using Generator = std::array<std::uint8_t, kGeneratorSize>;

struct SavedGenerator {
    std::uint16_t slot = 0;
    Generator bytes{};
};

// Why a file is not a save this tool can change.
enum class SaveFault {
    None,
    Size,       // not 202,752 bytes
    Blocks,     // not found: block 12, and blocks 13 to 27 after it as the game lays them out
    Sum,        // the last four bytes are not the sum of the others
    SlotIndex,  // a slot index of 500 or more: made with a raised limit
};

struct SaveFile {
    SaveFault fault = SaveFault::None;
    std::string bytes;          // the whole file
    std::uint32_t version = 0;  // the version id of the exe that saved it
    std::string name;           // the save's name as the game shows it, in its 8-bit text
    std::size_t generators_at = 0;  // where block 12's count stands
    std::vector<SavedGenerator> generators;  // in the order of the file
    std::size_t padding = 0;    // bytes after block 27, before the sum: the game never reads them

    bool readable() const { return fault == SaveFault::None; }
    // Where block 27 ends and the padding begins.
    std::size_t blocks_end() const { return kSaveSize - kSumSize - padding; }
    // Where the saved generators end and the plates begin.
    std::size_t generators_end() const { return generators_at + kGeneratorsHead + generators.size() * kEntrySize; }
};

// The builds of the game whose version id is known: the key the game's
// GetCurrentVersionNumber makes of its build's date and time. 1.0 was
// built "Apr 28 2005" "10:28:55". No public source gives the ids of the
// other PC builds (1.01, 3.0, the 2014 exe) whole, so a save of another
// id is taken on its blocks alone, never refused for its id.
struct KnownBuild {
    std::uint32_t version;
    const char* name;
};
inline constexpr KnownBuild kKnownBuilds[] = {{0x35DA8175, "1.0"}};
// The build that made a save of this version id; nothing for an id not known.
const char* build_of(std::uint32_t version);

// The sum the game writes after the bytes.
std::uint32_t save_sum(std::string_view bytes);

// Reads a save from its bytes, all of them; `fault` says why it is none.
SaveFile read_save(std::string bytes);

// The 32 bytes the game makes of a readable car line when it loads a text
// IPL as a game begins, with the ignore-the-limit bit where the line has
// «Всегда» (which the text loader drops, and a save keeps); nothing where
// it makes no generator of it (a model the game refuses).
std::optional<Generator> generator_of(const gamefiles::PlacedCar& car);

// Whether a saved generator is the car a list's line makes: position,
// angle, colours, alarm and door lock, the high-priority bit and the model.
// A car of random model is any model the game picked for it, with any
// colours: the game keeps those of the car it made. The times, the vehicle,
// the ignore-the-limit bit and the game's own state bits do not count.
bool is_same_car(const Generator& saved, const Generator& listed);

// What a save holds of the list's cars, and the places left for them.
struct SaveCount {
    int used = 0;        // saved generators
    int held = 0;        // of the list's cars, those it holds
    int listed = 0;      // the list's cars the game makes a generator of
    int ours = 0;        // saved generators that are list cars
    int map_places = kMapGenerators;  // kept for the map files: 32, or more where the story begins higher
    int free_places = 0;  // places for the player's cars, after what the game still makes
};
SaveCount count_cars(const SaveFile& save, const std::vector<Generator>& listed);

// A change that is refused: nothing is written.
class SaveRefused : public std::exception {
public:
    enum class Reason {
        NotASave,   // see fault()
        NoPadding,  // the padding before the sum has too little room
        NoRoom,     // the game would be left fewer places than it needs
    };
    SaveRefused(Reason reason, SaveFault fault, int wanted = 0, int room = 0, int map_places = kMapGenerators)
        : reason_(reason), fault_(fault), wanted_(wanted), room_(room), map_places_(map_places) {}
    Reason reason() const noexcept { return reason_; }
    SaveFault fault() const noexcept { return fault_; }
    int wanted() const noexcept { return wanted_; }  // cars to add
    int room() const noexcept { return room_; }      // places there are
    int map_places() const noexcept { return map_places_; }  // kept for the map files (SaveCount::map_places)
    const char* what() const noexcept override { return "the save cannot take this change"; }

private:
    Reason reason_;
    SaveFault fault_;
    int wanted_;
    int room_;
    int map_places_;
};

struct ChangedSave {
    std::string bytes;  // the whole new file
    int cars = 0;       // how many were added or removed
    int switched = 0;   // held ones whose «Всегда» was set or cleared
    bool changed() const { return cars > 0 || switched > 0; }
};

// The save with the list's cars it does not hold yet added, each in the
// lowest slot the save leaves free, as the game would save them; each it
// holds has the ignore-the-limit bit of its line («Всегда»), the rest of
// it as it was.
ChangedSave with_cars_added(const SaveFile& save, const std::vector<Generator>& listed);
// The save without the saved generators that are the list's cars.
ChangedSave with_cars_removed(const SaveFile& save, const std::vector<Generator>& listed);

// The generators the list's readable lines make, in the order of the list.
std::vector<Generator> generators_of(const std::vector<gamefiles::PlacedCar>& cars);

}  // namespace saves
