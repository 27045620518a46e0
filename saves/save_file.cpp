#include "saves/save_file.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "gamefiles/carline.h"

namespace saves {
namespace {

// The fields of a generator, by their place in its 32 bytes.
constexpr std::size_t kModel = 0x00, kColour1 = 0x02, kColour2 = 0x03, kPosition = 0x04, kAngle = 0x0A,
                      kAlarm = 0x0B, kDoorLock = 0x0C, kFlags = 0x0D, kMinDelay = 0x0E, kMaxDelay = 0x10,
                      kNextTime = 0x14, kVehicle = 0x18, kGenerateCount = 0x1A, kIplId = 0x1C, kUsed = 0x1D;
// The flag bits that a list's line decides: high priority («Вблизи»), and
// the parked-car limit ignored («Всегда»), which only a save keeps: the
// text loader leaves it clear. The others are the game's own state (wait
// until far, active, taken by the player).
constexpr std::uint8_t kHighPriority = 0x02;
constexpr std::uint8_t kIgnoreLimit = 0x10;
// The models CreateCarGenerator takes: -1 (random) and 400 to 630.
constexpr int kFirstModel = 400, kLastModel = 630;

std::uint32_t u32_at(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
    return v;
}

std::uint16_t u16_at(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

void put_u16(std::uint8_t* to, std::uint16_t v) {
    to[0] = static_cast<std::uint8_t>(v & 0xFF);
    to[1] = static_cast<std::uint8_t>(v >> 8);
}

void put_u32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The number the loader's %f makes of a word: the text's double, as a float.
float decimal_of(std::string_view word) { return static_cast<float>(gamefiles::decimal_number(word)); }

// The number the loader's %d makes of a word: its low 32 bits.
std::int32_t whole_of(const std::string& word) {
    std::string_view digits = word;
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative) digits.remove_prefix(1);
    std::uint32_t n = 0;
    for (char c : digits) n = n * 10u + static_cast<std::uint32_t>(c - '0');
    return static_cast<std::int32_t>(negative ? 0u - n : n);
}

// The x86 conversion of a float to a whole number: towards zero, and the
// one value 0x80000000 for what does not fit.
std::int32_t truncated(float value) {
    if (!(value > -2147483904.0f && value < 2147483648.0f)) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// The product the game rounds to a float at each step.
float times(float a, float b) {
    volatile float product = a * b;
    return product;
}

bool is_block_tag(std::string_view bytes, std::size_t at) {
    return at + kBlockTag.size() <= bytes.size() && bytes.substr(at, kBlockTag.size()) == kBlockTag;
}

// How the game's Save of each block after block 12 lays out its data, so
// that the end of block 27 is known exactly from sizes and counts: the
// game writes its work buffer again and again after it up to the sum, so
// what follows holds stale bytes of earlier data, even stale "BLOCK"s and
// whole stale copies of blocks 12 to 27, not zeros.
enum class Layout {
    Empty,       // nothing (the unused ped generators and audio objects)
    Sized,       // a 32-bit size, then that many bytes
    Fixed,       // `size` bytes
    Counted,     // a 32-bit count, then that many items of `size` bytes
    IplFlags,    // the IPL pool's size, then a byte for each slot but the first
    Shopping,    // price modifiers (a count, 8 bytes each), then bought flags (a count, a byte each)
    EntryExits,  // the stack (a count, 16-bit indices), then 6-byte links up to an index of -1
};

struct BlockLayout {
    Layout layout;
    std::size_t size = 0;
};

// Blocks 13 to 27, in order.
constexpr BlockLayout kLaterBlocks[] = {
    {Layout::Empty},                  // 13 ped generators
    {Layout::Empty},                  // 14 audio script objects
    {Layout::Sized},                  // 15 the player's info
    // 16 stats: 82 float and 223 whole stats, kills of 32 ped types, the
    // last mission's name, 14 radio stations, 100 missions' attempts, and
    // a byte for each of the 128 bytes of the stat messages
    {Layout::Fixed, 82 * 4 + 223 * 4 + 32 * 4 + 8 + 14 * 4 + 100 * 4 + 128},
    {Layout::Fixed, 4 + 210 * 0x20},  // 17 set pieces: the count and all 210
    {Layout::Fixed, 26316},           // 18 streaming: a byte for each model
    {Layout::Fixed, 32 * 5 * 4},      // 19 ped types: 5 acquaintances of each of 32
    {Layout::Counted, 1},             // 20 tags: each tag's alpha
    {Layout::IplFlags},               // 21 IPLs
    {Layout::Shopping},               // 22 shopping
    {Layout::Sized},                  // 23 gang wars
    {Layout::Counted, 0x44},          // 24 stunt jumps
    {Layout::EntryExits},             // 25 entries and exits
    // 26 radio tracks: of 14 stations 8 idents, 40 adverts and 15 DJ
    // banters (32-bit), and 20 tracks (8-bit); 28 bytes of the story's state
    {Layout::Fixed, 14 * (8 + 40 + 15) * 4 + 14 * 20 + 28},
    {Layout::Fixed, 5 * 0x1C},        // 27 the five user 3D markers
};
static_assert(std::size(kLaterBlocks) == kBlockCount - kGeneratorBlock - 1);

// The game's work buffer: a byte of the padding repeats the byte this far
// before it.
constexpr std::size_t kWorkBuffer = 50 * 1024;

// Where a block's data ends, given where it begins; nothing where it runs
// past `data`.
std::optional<std::size_t> block_end(std::string_view data, std::size_t at, const BlockLayout& block) {
    const auto count_at = [&](std::uint64_t where) -> std::optional<std::uint64_t> {
        if (where + 4 > data.size()) return std::nullopt;
        return u32_at(data, static_cast<std::size_t>(where));
    };
    std::uint64_t end = at;
    switch (block.layout) {
        case Layout::Empty:
            break;
        case Layout::Fixed:
            end += block.size;
            break;
        case Layout::Sized:
        case Layout::Counted: {
            const auto n = count_at(end);
            if (!n) return std::nullopt;
            end += 4 + *n * (block.layout == Layout::Sized ? 1 : block.size);
            break;
        }
        case Layout::IplFlags: {
            const auto n = count_at(end);
            if (!n) return std::nullopt;
            end += 4 + (*n > 0 ? *n - 1 : 0);
            break;
        }
        case Layout::Shopping: {
            const auto modifiers = count_at(end);
            if (!modifiers) return std::nullopt;
            end += 4 + *modifiers * 8;
            const auto bought = count_at(end);
            if (!bought) return std::nullopt;
            end += 4 + *bought;
            break;
        }
        case Layout::EntryExits: {
            const auto stack = count_at(end);
            if (!stack) return std::nullopt;
            end += 4 + *stack * 2;
            for (bool last = false; !last;) {
                if (end + 2 > data.size()) return std::nullopt;
                last = u16_at(data, static_cast<std::size_t>(end)) == 0xFFFF;
                end += last ? 2 : 6;
            }
            break;
        }
    }
    if (end > data.size()) return std::nullopt;
    return static_cast<std::size_t>(end);
}

// Where block 27 ends, walking from block 13's "BLOCK": each block must
// begin where the one before it ends.
std::optional<std::size_t> end_of_blocks(std::string_view data, std::size_t at) {
    for (const BlockLayout& block : kLaterBlocks) {
        if (!is_block_tag(data, at)) return std::nullopt;
        const auto end = block_end(data, at + kBlockTag.size(), block);
        if (!end) return std::nullopt;
        at = *end;
    }
    return at;
}

struct FoundBlocks {
    std::size_t generators_at = 0;  // block 12's count
    std::size_t end = 0;            // the end of block 27
};

// Where block 12 begins. Every place where "BLOCK" stands, with at least
// 12 such places before it, is a candidate; it fits where the generators
// and plates its count calls for end where blocks 13 to 27 follow, each
// laid out as the game writes it, and block 27 ends before the sum. A
// candidate whose data repeats byte for byte the bytes one work buffer
// before it is a stale copy in the padding: it is never taken, even where
// the save's own block 12 is damaged. Words inside the blocks' data only
// add candidates: where more than one fits, the save is refused rather
// than guessed at.
std::optional<FoundBlocks> find_generator_block(std::string_view data) {
    std::vector<std::size_t> tags;
    for (std::size_t at = data.find(kBlockTag); at != std::string_view::npos; at = data.find(kBlockTag, at + 1)) {
        tags.push_back(at);
    }
    if (tags.size() < kBlockCount || tags.front() != 0) return std::nullopt;
    std::optional<FoundBlocks> found;
    bool twice = false;
    for (std::size_t i = kGeneratorBlock; i < tags.size(); ++i) {
        const std::size_t begin = tags[i] + kBlockTag.size();
        if (begin + kGeneratorsHead > data.size()) break;
        const std::uint64_t count = u32_at(data, begin);
        const std::uint64_t end = begin + kGeneratorsHead + count * kEntrySize + kPlatesSize;
        if (end > data.size()) continue;
        const std::size_t length = static_cast<std::size_t>(end) - begin;
        if (begin >= kWorkBuffer && data.substr(begin, length) == data.substr(begin - kWorkBuffer, length)) continue;
        const auto last = end_of_blocks(data, static_cast<std::size_t>(end));
        if (!last) continue;
        twice = twice || found.has_value();
        found = FoundBlocks{begin, *last};
    }
    if (twice) return std::nullopt;
    return found;
}

SaveFile refused(SaveFile save, SaveFault fault) {
    save.fault = fault;
    return save;
}

// The position, angle, alarm, door lock and high-priority bit, and the
// colours unless `any_colours`. «Всегда» is the generator's to follow the
// line, not what makes it the line's car.
bool same_place_and_kind(const Generator& a, const Generator& b, bool any_colours) {
    for (std::size_t i = any_colours ? kPosition : kColour1; i <= kDoorLock; ++i) {
        if (a[i] != b[i]) return false;
    }
    return (a[kFlags] & kHighPriority) == (b[kFlags] & kHighPriority);
}

std::int16_t model_of(const Generator& g) { return static_cast<std::int16_t>(g[kModel] | (g[kModel + 1] << 8)); }

// For each of the list's cars, in order, the saved generator it is, each
// saved one taken once: a list that holds a car twice is held twice.
std::vector<std::optional<std::size_t>> match_cars(const SaveFile& save, const std::vector<Generator>& listed) {
    std::vector<char> taken(save.generators.size(), 0);
    std::vector<std::optional<std::size_t>> matches;
    matches.reserve(listed.size());
    for (const Generator& car : listed) {
        std::optional<std::size_t> match;
        for (std::size_t i = 0; i < save.generators.size() && !match; ++i) {
            if (!taken[i] && is_same_car(save.generators[i].bytes, car)) match = i;
        }
        if (match) taken[*match] = 1;
        matches.push_back(match);
    }
    return matches;
}

// The places the map files held when the game began: those below the
// story's block, the lowest slot of a generator that is not the list's, at
// least kMapGenerators.
int map_places(const SaveFile& save, const std::vector<Generator>& listed) {
    int lowest = kSlots;
    for (const SavedGenerator& g : save.generators) {
        if (std::none_of(listed.begin(), listed.end(), [&](const Generator& car) { return is_same_car(g.bytes, car); })) {
            lowest = std::min<int>(lowest, g.slot);
        }
    }
    return lowest == kSlots ? kMapGenerators : std::max(kMapGenerators, lowest);
}

// The save with block 12's generators replaced by `generators` (in the
// order of their slots, as the game saves them) and blocks 13 to 27 moved:
// the padding takes up the difference and the sum is made anew.
std::string rewritten(const SaveFile& save, std::vector<SavedGenerator> generators) {
    // In the order of their slots, each after those of a lower slot or
    // of the same slot that stood before it.
    std::stable_sort(generators.begin(), generators.end(),
                     [](const SavedGenerator& a, const SavedGenerator& b) { return a.slot < b.slot; });
    const std::string_view old = save.bytes;
    const std::size_t data_end = kSaveSize - kSumSize;
    std::string bytes;
    bytes.reserve(kSaveSize);
    bytes.append(old.substr(0, save.generators_at));
    std::string head(old.substr(save.generators_at, kGeneratorsHead));
    put_u32(head, 0, static_cast<std::uint32_t>(generators.size()));
    bytes += head;
    for (const SavedGenerator& g : generators) {
        std::uint8_t slot[2];
        put_u16(slot, g.slot);
        bytes.append(reinterpret_cast<const char*>(slot), 2);
        bytes.append(reinterpret_cast<const char*>(g.bytes.data()), g.bytes.size());
    }
    // Blocks 13 to 27 as they were, then the padding made anew as the
    // game's writer makes it: its work buffer written again up to the sum.
    const std::size_t rest = save.generators_end();
    bytes.append(old.substr(rest, save.blocks_end() - rest));
    for (std::size_t at = bytes.size(); at < data_end; ++at) bytes += at >= kWorkBuffer ? bytes[at - kWorkBuffer] : '\0';
    std::string sum(kSumSize, '\0');
    put_u32(sum, 0, save_sum(bytes));
    bytes += sum;
    return bytes;
}

}  // namespace

const char* build_of(std::uint32_t version) {
    for (const KnownBuild& build : kKnownBuilds) {
        if (build.version == version) return build.name;
    }
    return nullptr;
}

std::uint32_t save_sum(std::string_view bytes) {
    std::uint32_t sum = 0;
    for (char c : bytes) sum += static_cast<unsigned char>(c);
    return sum;
}

SaveFile read_save(std::string bytes) {
    SaveFile save;
    save.bytes = std::move(bytes);
    const std::string_view all = save.bytes;
    if (all.size() != kSaveSize) return refused(std::move(save), SaveFault::Size);
    const std::string_view data = all.substr(0, kSaveSize - kSumSize);
    if (save_sum(data) != u32_at(all, kSaveSize - kSumSize)) return refused(std::move(save), SaveFault::Sum);
    // Block 0: the version id, then the save's name.
    save.version = u32_at(all, kBlockTag.size());
    const std::string_view name = all.substr(kBlockTag.size() + 4, 100);
    save.name = std::string(name.substr(0, std::min(name.find('\0'), name.size())));
    const std::optional<FoundBlocks> blocks = find_generator_block(data);
    if (!blocks) return refused(std::move(save), SaveFault::Blocks);
    const std::size_t at = blocks->generators_at;
    save.generators_at = at;
    const std::uint32_t count = u32_at(all, at);
    save.generators.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = at + kGeneratorsHead + i * kEntrySize;
        SavedGenerator& g = save.generators.emplace_back();
        g.slot = u16_at(all, entry);
        std::memcpy(g.bytes.data(), all.data() + entry + 2, kGeneratorSize);
        if (g.slot >= kSlots) save.fault = SaveFault::SlotIndex;
    }
    save.padding = data.size() - blocks->end;
    return save;
}

std::optional<Generator> generator_of(const gamefiles::PlacedCar& car) {
    using gamefiles::CarNumber;
    if (!car.readable()) return std::nullopt;
    const std::int32_t model = whole_of(car.number(CarNumber::Model));
    if (model != -1 && (model < kFirstModel || model > kLastModel)) return std::nullopt;
    Generator g{};
    put_u16(&g[kModel], static_cast<std::uint16_t>(model));
    g[kColour1] = static_cast<std::uint8_t>(whole_of(car.number(CarNumber::Color1)) & 0xFF);
    g[kColour2] = static_cast<std::uint8_t>(whole_of(car.number(CarNumber::Color2)) & 0xFF);
    const CarNumber axes[] = {CarNumber::X, CarNumber::Y, CarNumber::Z};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::int32_t eighths = truncated(times(decimal_of(car.number(axes[i])), 8.0f));
        put_u16(&g[kPosition + 2 * i], static_cast<std::uint16_t>(static_cast<std::uint32_t>(eighths) & 0xFFFF));
    }
    g[kAngle] = gamefiles::game_heading_step(decimal_of(car.number(CarNumber::Angle)));
    g[kAlarm] = static_cast<std::uint8_t>(whole_of(car.number(CarNumber::Alarm)) & 0xFF);
    g[kDoorLock] = static_cast<std::uint8_t>(whole_of(car.number(CarNumber::DoorLock)) & 0xFF);
    const std::int32_t flags = whole_of(car.number(CarNumber::Flags));
    if (flags & gamefiles::kNearbyFlag) g[kFlags] |= kHighPriority;
    if (flags & gamefiles::kAlwaysFlag) g[kFlags] |= kIgnoreLimit;
    put_u16(&g[kMinDelay], static_cast<std::uint16_t>(whole_of(car.number(CarNumber::Delay1)) & 0xFFFF));
    put_u16(&g[kMaxDelay], static_cast<std::uint16_t>(whole_of(car.number(CarNumber::Delay2)) & 0xFFFF));
    // Next time 0: the car comes as soon as the player is near. No vehicle
    // yet, made always, from a text IPL (id 0), in use.
    std::memset(&g[kNextTime], 0, 4);
    put_u16(&g[kVehicle], 0xFFFF);
    put_u16(&g[kGenerateCount], 0xFFFF);
    g[kIplId] = 0;
    g[kUsed] = 1;
    return g;
}

bool is_same_car(const Generator& saved, const Generator& listed) {
    const std::int16_t model = model_of(listed);
    // Once the game has made the car of a random model, the generator keeps
    // the model it picked, as a negative number other than -1, and that
    // car's colours, whatever the line asked for, until the player takes it.
    if (model == -1) return model_of(saved) < 0 && same_place_and_kind(saved, listed, true);
    return model_of(saved) == model && same_place_and_kind(saved, listed, false);
}

std::vector<Generator> generators_of(const std::vector<gamefiles::PlacedCar>& cars) {
    std::vector<Generator> generators;
    for (const auto& car : cars) {
        if (auto g = generator_of(car)) generators.push_back(*g);
    }
    return generators;
}

SaveCount count_cars(const SaveFile& save, const std::vector<Generator>& listed) {
    SaveCount count;
    count.used = static_cast<int>(save.generators.size());
    count.listed = static_cast<int>(listed.size());
    const auto matches = match_cars(save, listed);
    count.held = static_cast<int>(std::count_if(matches.begin(), matches.end(), [](const auto& m) { return m.has_value(); }));
    count.ours = static_cast<int>(std::count_if(save.generators.begin(), save.generators.end(), [&](const SavedGenerator& g) {
        return std::any_of(listed.begin(), listed.end(), [&](const Generator& car) { return is_same_car(g.bytes, car); });
    }));
    // Places the game still needs besides what the save holds: its map
    // files' generators, and the story's up to what a save at its end holds.
    count.map_places = map_places(save, listed);
    count.free_places = kSlots - count.map_places - std::max(kStoryGenerators, count.used - count.ours) - count.ours;
    return count;
}

ChangedSave with_cars_added(const SaveFile& save, const std::vector<Generator>& listed) {
    if (!save.readable()) throw SaveRefused(SaveRefused::Reason::NotASave, save.fault);
    const auto matches = match_cars(save, listed);
    std::vector<Generator> missing;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (!matches[i]) missing.push_back(listed[i]);
    }
    const SaveCount count = count_cars(save, listed);
    const int wanted = static_cast<int>(missing.size());
    if (wanted > count.free_places) {
        throw SaveRefused(SaveRefused::Reason::NoRoom, SaveFault::None, wanted, std::max(count.free_places, 0),
                          count.map_places);
    }
    if (static_cast<std::size_t>(wanted) * kEntrySize > save.padding) {
        throw SaveRefused(SaveRefused::Reason::NoPadding, SaveFault::None, wanted,
                          static_cast<int>(save.padding / kEntrySize));
    }
    std::array<bool, kSlots> used{};
    for (const SavedGenerator& g : save.generators) used[g.slot] = true;
    std::vector<SavedGenerator> generators = save.generators;
    // A car the save holds takes its line's «Всегда», and nothing else of it changes.
    int switched = 0;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (!matches[i]) continue;
        std::uint8_t& flags = generators[*matches[i]].bytes[kFlags];
        const auto followed = static_cast<std::uint8_t>((flags & ~kIgnoreLimit) | (listed[i][kFlags] & kIgnoreLimit));
        if (followed == flags) continue;
        flags = followed;
        ++switched;
    }
    std::uint16_t slot = 0;
    for (const Generator& car : missing) {
        while (used[slot]) ++slot;  // room was counted above: a free slot is left
        used[slot] = true;
        generators.push_back(SavedGenerator{slot, car});
    }
    return ChangedSave{rewritten(save, std::move(generators)), wanted, switched};
}

ChangedSave with_cars_removed(const SaveFile& save, const std::vector<Generator>& listed) {
    if (!save.readable()) throw SaveRefused(SaveRefused::Reason::NotASave, save.fault);
    std::vector<SavedGenerator> kept;
    for (const SavedGenerator& g : save.generators) {
        if (std::none_of(listed.begin(), listed.end(), [&](const Generator& car) { return is_same_car(g.bytes, car); })) {
            kept.push_back(g);
        }
    }
    const int removed = static_cast<int>(save.generators.size() - kept.size());
    return ChangedSave{rewritten(save, std::move(kept)), removed};
}

}  // namespace saves
