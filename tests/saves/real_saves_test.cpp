// What the game's own saves show, written here as they were measured. The
// program's reader and the tests' writer share their numbers (the blocks'
// sizes, the padding, a generator's fields), so that a number both had
// wrong would pass every other test: these come from neither, and each
// case holds one or the other to them.
//
// Measured on nine PC saves that the game made, in public repositories:
// GTASAsf1.b of JohnCard/gta-saves, of ZheGal/gta-sa-saves and of
// game-save/gta-san-andreas, GTASAsf1.b and GTASAsf2.b of
// abartoha/san-andreas-saves, and GTASAsf1.b, 2.b, 6.b and 7.b of
// Vdoc/GTA_San_Andreas_User_Files; three builds made them (version ids
// 0x35DA8175, 0x9345765E and 0x65F3E583). The blocks as the GTAMods
// wiki's page "Saves (GTA SA)" names them; the story's generators also as
// 242 saves of unmodded games show them (the project's notes on the game).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "saves/save_file.h"
#include "saves/test_cars.h"
#include "saves/test_saves.h"

namespace {

// Block 16's data, the stats, from its tag to block 17's: in all nine.
constexpr std::size_t kStatsData = 1940;
// Block 26's data, the radio tracks, from its tag to block 27's: in all nine.
constexpr std::size_t kRadioData = 3836;
// Block 27's data, the user markers: in eight of the nine the padding
// begins 140 bytes after its tag's end; in the ninth its last 13 bytes
// happen to repeat too.
constexpr std::size_t kMarkersData = 140;
// After block 27, up to the sum, each byte is the byte this far before it:
// in all nine, all the way.
constexpr std::size_t kPaddingRepeats = 51200;
// Generators the story's scripts make, saved in slots 32 to 239 (five of
// the nine) or 17 to 224 (three): every save of a game past its first
// missions holds exactly this many, mid-story and at its end alike.
constexpr int kStoryGenerators = 208;
constexpr std::uint16_t kStoryFirstSlot = 32;
// In each of the 1,773 saved generators of the nine: the IPL id (0) at
// 0x1C, in use (1) at 0x1D, and zeros at 0x12 and 0x13, 0x1E and 0x1F.
constexpr std::size_t kIplId = 0x1C, kInUse = 0x1D;
constexpr std::size_t kZeroBytes[] = {0x12, 0x13, 0x1E, 0x1F};

constexpr std::size_t kFileSize = 202752;
constexpr std::string_view kTag = "BLOCK";

std::uint32_t sum_of(const std::string& bytes, std::size_t size) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < size; ++i) sum += static_cast<unsigned char>(bytes[i]);
    return sum;
}

std::uint32_t last_four(const std::string& bytes) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v |= std::uint32_t{static_cast<unsigned char>(bytes[kFileSize - 4 + i])} << (8 * i);
    return v;
}

// A save's layout, found as the nine were measured: from its tags and its
// padding alone, with no size of the program's or the writer's.
struct Layout {
    std::size_t stats_tag = 0, stats_end = 0;  // block 16's tag, and block 17's
    std::size_t radio_tag = 0, markers_tag = 0;  // block 26's and block 27's
    std::size_t blocks_end() const { return markers_tag + kTag.size() + kMarkersData; }
};

// Whether every byte from `at` to the sum repeats the byte kPaddingRepeats before it.
bool padded_from(const std::string& bytes, std::size_t at) {
    if (at < kPaddingRepeats || at > kFileSize - 4) return false;
    for (std::size_t i = at; i < kFileSize - 4; ++i) {
        if (bytes[i] != bytes[i - kPaddingRepeats]) return false;
    }
    return true;
}

std::optional<Layout> layout_of(const std::string& bytes) {
    if (bytes.size() != kFileSize) return std::nullopt;
    Layout layout;
    // Blocks 13 and 14 are empty in every save: three tags side by side,
    // 13's, 14's and 15's; block 16's tag is the next one, 17's the one
    // after it.
    const std::size_t side_by_side = bytes.find("BLOCKBLOCKBLOCK");
    if (side_by_side == std::string::npos) return std::nullopt;
    layout.stats_tag = bytes.find(kTag, side_by_side + 3 * kTag.size());
    layout.stats_end = bytes.find(kTag, layout.stats_tag + kTag.size());
    // Block 27 is the first tag after which the padding begins; block
    // 26's tag is the one before it.
    for (std::size_t at = bytes.find(kTag, layout.stats_end); at != std::string::npos; at = bytes.find(kTag, at + 1)) {
        if (padded_from(bytes, at + kTag.size() + kMarkersData)) {
            layout.markers_tag = at;
            layout.radio_tag = bytes.rfind(kTag, at - 1);
            return layout;
        }
    }
    return std::nullopt;
}

// The save with the data of the block whose tag stands at `tag` made
// `size` bytes long, and the padding and the sum then made as the game
// makes them.
std::string with_block_data(const std::string& bytes, const Layout& layout, std::size_t tag, std::size_t next,
                            std::size_t size) {
    const std::size_t data = tag + kTag.size();
    const std::size_t old_size = next - data;
    std::string file = bytes.substr(0, data + std::min(old_size, size));
    file.append(size > old_size ? size - old_size : 0, '\x5A');
    file += bytes.substr(next, layout.blocks_end() - next);
    file.resize(kFileSize - 4);
    for (std::size_t i = layout.blocks_end() + size - old_size; i < kFileSize - 4; ++i) file[i] = file[i - kPaddingRepeats];
    const std::uint32_t sum = sum_of(file, kFileSize - 4);
    for (int i = 0; i < 4; ++i) file += static_cast<char>((sum >> (8 * i)) & 0xFF);
    return file;
}

saves::Generator product_generator(const test_saves::Generator& g) {
    saves::Generator bytes;
    std::memcpy(bytes.data(), &g, bytes.size());
    return bytes;
}

// Saves of the tests' writer, from a new game to the story's end.
struct WrittenSave {
    const char* name;
    test_saves::Save save;
};

std::vector<WrittenSave> written_saves() {
    using test_saves::Entry;
    const auto story = test_saves::story_generators(kStoryGenerators, kStoryFirstSlot);
    std::vector<WrittenSave> saves(3);
    saves[0].name = "a new game";
    saves[1].name = "the story's end";
    saves[1].save.entries = story;
    saves[2].name = "the story's end and two of the list's cars";
    saves[2].save.entries = {Entry{0, test_saves::kCarA.generator}, Entry{1, test_saves::kCarB.generator}};
    saves[2].save.entries.insert(saves[2].save.entries.end(), story.begin(), story.end());
    return saves;
}

void expect_laid_out_as_the_game_does(const std::string& bytes) {
    const std::optional<Layout> layout = layout_of(bytes);
    ASSERT_TRUE(layout) << "no block 27 is followed by padding that repeats the bytes " << kPaddingRepeats
                        << " before it";
    EXPECT_EQ(layout->stats_end - layout->stats_tag - kTag.size(), kStatsData);
    EXPECT_EQ(layout->markers_tag - layout->radio_tag - kTag.size(), kRadioData);
    EXPECT_EQ(last_four(bytes), sum_of(bytes, kFileSize - 4)) << "the last four bytes are not the sum";
}

TEST(RealSaves, TheTestsWriterLaysOutBlocksPaddingAndSumAsTheGameDoes) {
    for (const WrittenSave& written : written_saves()) {
        SCOPED_TRACE(written.name);
        const std::string bytes = test_saves::write(written.save);
        expect_laid_out_as_the_game_does(bytes);
        const std::optional<Layout> layout = layout_of(bytes);
        ASSERT_TRUE(layout);
        EXPECT_EQ(test_saves::padding(written.save), kFileSize - 4 - layout->blocks_end());
    }
}

// The program's reader finds the padding where the game's writer begins
// it, and its change of a save keeps the blocks, the padding and the sum
// as the game makes them.
TEST(RealSaves, TheProgramReadsAndChangesSavesLaidOutAsTheGameDoes) {
    for (const WrittenSave& written : written_saves()) {
        SCOPED_TRACE(written.name);
        const std::string bytes = test_saves::write(written.save);
        const std::optional<Layout> layout = layout_of(bytes);
        ASSERT_TRUE(layout);
        const saves::SaveFile read = saves::read_save(bytes);
        ASSERT_TRUE(read.readable());
        EXPECT_EQ(read.blocks_end(), layout->blocks_end());
        const saves::ChangedSave changed =
            saves::with_cars_added(read, {product_generator(test_saves::kCarC.generator)});
        ASSERT_EQ(changed.cars, 1);
        expect_laid_out_as_the_game_does(changed.bytes);
        const std::optional<Layout> changed_layout = layout_of(changed.bytes);
        ASSERT_TRUE(changed_layout);
        EXPECT_EQ(saves::read_save(changed.bytes).blocks_end(), changed_layout->blocks_end());
    }
}

// Blocks 16 and 26 made exactly as long as the game makes them, whatever
// the writer made: the program reads the save, and where either is a byte
// longer or shorter, it finds no blocks.
TEST(RealSaves, TheProgramReadsBlocks16And26OfTheGamesSizesAndNoOthers) {
    const std::string bytes = test_saves::write(written_saves()[1].save);
    const std::optional<Layout> layout = layout_of(bytes);
    ASSERT_TRUE(layout);
    struct Block {
        const char* name;
        std::size_t tag, next, size;
    };
    const Block blocks[] = {{"block 16", layout->stats_tag, layout->stats_end, kStatsData},
                            {"block 26", layout->radio_tag, layout->markers_tag, kRadioData}};
    for (const Block& block : blocks) {
        SCOPED_TRACE(block.name);
        for (const std::size_t size : {block.size - 1, block.size, block.size + 1}) {
            SCOPED_TRACE(testing::Message() << size << " bytes");
            const saves::SaveFile read = saves::read_save(with_block_data(bytes, *layout, block.tag, block.next, size));
            EXPECT_EQ(read.fault, size == block.size ? saves::SaveFault::None : saves::SaveFault::Blocks);
        }
    }
}

// A save of a new game holds none of the story's generators and one at the
// story's end holds all of them: both leave the player the same room. A
// modded game's story that saves one more leaves one place less.
TEST(RealSaves, TheStorysEndLeavesThePlayerAsMuchRoomAsANewGame) {
    const auto room = [](const test_saves::Save& save) {
        return saves::count_cars(saves::read_save(test_saves::write(save)), {}).free_places;
    };
    const std::vector<WrittenSave> written = written_saves();
    test_saves::Save modded;
    modded.entries = test_saves::story_generators(kStoryGenerators + 1, kStoryFirstSlot);
    EXPECT_EQ(room(written[1].save), room(written[0].save));
    EXPECT_EQ(room(modded), room(written[0].save) - 1);
}

// A car of the list is saved with what every generator the game saved has.
TEST(RealSaves, AListsCarHasTheFieldsOfEveryGeneratorTheGameSaved) {
    gamefiles::PlacedCar car;
    car.words = {"2488.5", "-1666.76", "13.5", "1.5707964", "400", "-1", "3", "1", "20", "30", "0", "0"};
    const std::optional<saves::Generator> program = saves::generator_of(car);
    ASSERT_TRUE(program);
    const struct {
        const char* name;
        saves::Generator bytes;
    } made[] = {{"the program's", *program}, {"the writer's", product_generator(test_saves::kCarA.generator)}};
    for (const auto& [name, g] : made) {
        SCOPED_TRACE(name);
        EXPECT_EQ(g[kIplId], 0);
        EXPECT_EQ(g[kInUse], 1);
        for (const std::size_t zero : kZeroBytes) EXPECT_EQ(g[zero], 0) << "byte " << zero;
    }
}

}  // namespace
