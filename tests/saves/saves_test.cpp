// The car generators of a save, changed as the game would have them: each
// case builds its save with the tests' own writer, lets the program change
// it on disk, and compares the result byte for byte with the save the
// writer makes of what the game would hold.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gamefiles/car_list.h"
#include "saves/save_commands.h"
#include "saves/save_file.h"
#include "saves/save_folder.h"
#include "saves/save_writes.h"
#include "saves/test_cars.h"
#include "saves/test_saves.h"
#include "support/scratch_folder.h"

namespace {

using test_saves::Entry;
using test_saves::Generator;

using test_saves::kCarA;
using test_saves::kCarAAlways;
using test_saves::kCarB;
using test_saves::kCarC;
using test_saves::kCarD;
using test_saves::kNoCar;

Entry at(std::uint16_t slot, Generator g) { return Entry{slot, g}; }

// A's generator after the game made and lost its car: the times, the
// vehicle and the game's state bits differ, and do not count.
Generator played(Generator g) {
    g.next_time = 987654;
    g.vehicle = 0x1203;
    g.flags = static_cast<std::uint8_t>(g.flags | 0x0D);
    return g;
}

Generator with_model(Generator g, std::int16_t model) {
    g.model = model;
    return g;
}

// A generator of random model once the game has made its car: the model it
// picked, negated, and the colours of the car it made.
Generator made(Generator g, std::int16_t model, std::uint8_t colour1, std::uint8_t colour2) {
    g = played(with_model(g, model));
    g.colour1 = colour1;
    g.colour2 = colour2;
    return g;
}

std::vector<Entry> operator+(std::vector<Entry> a, const std::vector<Entry>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class SaveFiles : public ::testing::Test {
protected:
    testing_support::ScratchFolder folder;
    std::wstring save = folder.path(L"GTASAsf3.b");

    std::vector<saves::Generator> listed(const std::vector<const char*>& lines) {
        std::string text = "cars\r\n";
        for (const char* line : lines) text += std::string(line) + "\r\n";
        text += "end\r\n";
        folder.write(L"cars.vrk", text);
        return saves::generators_of(gamefiles::read_placed_cars(folder.path(L"cars.vrk")).cars);
    }
    void lay(const std::string& bytes) { folder.write(L"GTASAsf3.b", bytes); }
    std::string on_disk() { return folder.read(L"GTASAsf3.b"); }
};

struct ChangeCase {
    const char* name;
    std::vector<Entry> before;
    std::vector<const char*> list;
    bool add;
    std::vector<Entry> after;
    int cars;
    bool zero_padding = false;
};

std::vector<ChangeCase> change_cases() {
    const auto story = test_saves::story_generators(208, 32);
    return {
        // What other tools leave after block 27.
        {"AddBeforeZeroPadding", {at(2, kCarC.generator)}, {kCarA.line, kCarC.line}, true,
         {at(0, kCarA.generator), at(2, kCarC.generator)}, 1, true},
        {"AddToAnEmptyBlock", {}, {kCarA.line, kNoCar, kCarB.line, kCarC.line}, true,
         {at(0, kCarA.generator), at(1, kCarB.generator), at(2, kCarC.generator)}, 3},
        {"AddBesideTheStory", story, {kCarA.line, kCarB.line}, true,
         std::vector<Entry>{at(0, kCarA.generator), at(1, kCarB.generator)} + story, 2},
        {"AddWhatTheSaveLacks", std::vector<Entry>{at(5, played(kCarA.generator))} + story,
         {kCarA.line, kCarB.line, kCarC.line}, true,
         std::vector<Entry>{at(0, kCarB.generator), at(1, kCarC.generator), at(5, played(kCarA.generator))} + story,
         2},
        // The game's pick for a car of random model is a negative model other than -1.
        {"ARandomModelTheGamePickedIsTheListsCar", std::vector<Entry>{at(7, with_model(kCarB.generator, -123))},
         {kCarB.line, kCarA.line}, true,
         {at(0, kCarA.generator), at(7, with_model(kCarB.generator, -123))}, 1},
        // Once made, it has the colours of the car the game made.
        {"ARandomModelTheGameMadeIsTheListsCarInAnyColours", std::vector<Entry>{at(7, made(kCarB.generator, -475, 44, 1))},
         {kCarB.line, kCarA.line}, true,
         {at(0, kCarA.generator), at(7, made(kCarB.generator, -475, 44, 1))}, 1},
        {"ARandomModelTheGameMadeIsRemoved",
         {at(2, made(kCarB.generator, -475, 44, 1)), at(3, made(kCarA.generator, -475, 44, 1))}, {kCarB.line}, false,
         {at(3, made(kCarA.generator, -475, 44, 1))}, 1},
        // A car of a model of its own keeps its colours to the end.
        {"AnotherColourIsAnotherCar", {at(4, [] { auto g = kCarC.generator; g.colour2 = 2; return g; }())},
         {kCarC.line}, true,
         {at(0, kCarC.generator), at(4, [] { auto g = kCarC.generator; g.colour2 = 2; return g; }())}, 1},
        // «Всегда»: the ignore-the-limit bit in a car the save takes.
        {"AlwaysIsTheIgnoreTheLimitBit", story, {kCarAAlways.line, kCarD.line, kCarB.line}, true,
         std::vector<Entry>{at(0, kCarAAlways.generator), at(1, kCarD.generator), at(2, kCarB.generator)} + story, 3},
        // A car the save holds, as the game played it, takes its line's bit:
        // set, then cleared; its times, vehicle and state bits stay.
        {"AHeldCarTakesTheBitOfItsLine", std::vector<Entry>{at(5, played(kCarA.generator))} + story,
         {kCarAAlways.line}, true, std::vector<Entry>{at(5, played(kCarAAlways.generator))} + story, 1},
        {"AHeldCarLosesTheBitWithItsLine",
         std::vector<Entry>{at(5, played(kCarAAlways.generator)), at(6, played(kCarD.generator))},
         {kCarA.line, kCarD.line, kCarC.line}, true,
         {at(0, kCarC.generator), at(5, played(kCarA.generator)), at(6, played(kCarD.generator))}, 2},
        {"Remove",
         std::vector<Entry>{at(0, kCarA.generator), at(3, with_model(kCarB.generator, -77))} + story +
             std::vector<Entry>{at(300, played(kCarC.generator)),
                                at(301, [] { auto g = kCarC.generator; g.alarm = 1; return g; }())},
         {kCarA.line, kCarB.line, kCarC.line}, false,
         story + std::vector<Entry>{at(301, [] { auto g = kCarC.generator; g.alarm = 1; return g; }())}, 3},
    };
}

class SaveChanges : public SaveFiles, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(SaveChanges, AreWhatTheGameWouldHaveSaved) {
    const ChangeCase& c = GetParam();
    test_saves::Save before;
    before.entries = c.before;
    before.zero_padding = c.zero_padding;
    const std::string old_bytes = test_saves::write(before);
    lay(old_bytes);
    const auto cars = listed(c.list);
    const int done = c.add ? saves::add_list_cars(save, old_bytes, cars) : saves::remove_list_cars(save, old_bytes, cars);
    EXPECT_EQ(done, c.cars);
    test_saves::Save after = before;
    after.entries = c.after;
    // Blocks 13 to 27 moved, and the padding the game's writer leaves.
    after.zero_padding = false;
    const std::string expected = test_saves::write(after);
    const std::string got = on_disk();
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (got[i] != expected[i]) FAIL() << "first differing byte at " << i;
    }
    // The first change made a copy of the save as it was.
    EXPECT_EQ(folder.read(L"GTASAsf3.b.parquell"), old_bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveChanges, ::testing::ValuesIn(change_cases()),
                         [](const auto& test) { return std::string(test.param.name); });

// Nor is anything written where the car the save holds has its line's
// «Всегда» already.
TEST_F(SaveFiles, NothingToAddWritesNothing) {
    for (const test_saves::ListedCar& car : {kCarA, kCarAAlways}) {
        SCOPED_TRACE(car.line);
        test_saves::Save before;
        before.entries = {at(2, played(car.generator))};
        const std::string bytes = test_saves::write(before);
        lay(bytes);
        EXPECT_EQ(saves::add_list_cars(save, bytes, listed({car.line})), 0);
        EXPECT_EQ(on_disk(), bytes);
        EXPECT_FALSE(folder.exists(L"GTASAsf3.b.parquell"));
    }
}

// Whether a saved generator is a list's car does not hang on «Всегда»
// (0x10) or on the game's state bits (0x01, 0x04, 0x08), only on the
// high-priority bit of the flags.
TEST_F(SaveFiles, ASavedCarIsTheListsWhateverItsIgnoreTheLimitAndStateBits) {
    const auto as_saved = [](Generator g) {
        saves::Generator bytes{};
        std::memcpy(bytes.data(), &g, bytes.size());
        return bytes;
    };
    const saves::Generator line = saves::generators_of(gamefiles::read_placed_cars([&] {
        folder.write(L"cars.vrk", std::string("cars\r\n") + kCarA.line + "\r\n");
        return folder.path(L"cars.vrk");
    }()).cars).at(0);
    for (const int bits : {0x00, 0x01, 0x04, 0x08, 0x10, 0x1D}) {
        Generator g = kCarA.generator;
        g.flags = static_cast<std::uint8_t>(g.flags | bits);
        EXPECT_TRUE(saves::is_same_car(as_saved(g), line)) << bits;
    }
    Generator other = kCarA.generator;
    other.flags = 0x10;  // without the high-priority bit
    EXPECT_FALSE(saves::is_same_car(as_saved(other), line));
}

// The save a case refuses, and why.
struct RefusalCase {
    const char* name;
    std::function<std::string()> bytes;
    std::vector<const char*> list;
    saves::SaveRefused::Reason reason;
    saves::SaveFault fault;
};

// A save with this many bytes after block 27.
std::string with_padding(std::size_t padding) {
    test_saves::Save save;
    save.script_size += test_saves::padding(save) - padding;
    return test_saves::write(save);
}

std::vector<RefusalCase> refusal_cases() {
    using R = saves::SaveRefused::Reason;
    using F = saves::SaveFault;
    return {
        {"WrongSize", [] { auto b = test_saves::write({}); b.pop_back(); return b; }, {kCarA.line}, R::NotASave, F::Size},
        {"WrongSum", [] { auto b = test_saves::write({}); b[5000] = static_cast<char>(b[5000] + 1); return b; },
         {kCarA.line}, R::NotASave, F::Sum},
        {"NoBlocks", [] { auto b = test_saves::write({}); std::memcpy(b.data(), "block", 5); return test_saves::with_sum(b); },
         {kCarA.line}, R::NotASave, F::Blocks},
        // Block 11's data ends in what reads as an empty block 12 and blocks
        // 13 to 27 up to the real one: two places fit, and neither is taken
        // on a guess.
        {"AFakeBlock12InTheData", [] {
             test_saves::Save s;
             s.block11_end = test_saves::later_blocks({});
             s.entries = {at(3, kCarB.generator)};
             return test_saves::write(s);
         },
         {kCarA.line}, R::NotASave, F::Blocks},
        // Block 20 counts one tag more than it holds, so block 21 is not
        // where the game would read it; the stale copy of blocks 12 to 27 in
        // the padding does fit, and is not taken for the save's own.
        {"ALaterBlockOutOfPlace", [] {
             test_saves::Save s;
             s.entries = {at(3, kCarB.generator)};
             std::string b = test_saves::write(s);
             const std::size_t tags = b.find(std::string("BLOCK\x96\x00\x00\x00", 9),
                                             test_saves::blocks(s).size() - test_saves::later_blocks(s).size());
             b[tags + 5] = static_cast<char>(0x97);
             return test_saves::with_sum(b);
         },
         {kCarA.line}, R::NotASave, F::Blocks},
        // Block 27 would end a byte past the sum.
        {"Block27PastTheSum", [] {
             test_saves::Save s;
             s.script_size += test_saves::padding(s) + 1;
             return test_saves::with_sum(test_saves::blocks(s));
         },
         {kCarA.line}, R::NotASave, F::Blocks},
        {"SlotIndexOf500", [] { test_saves::Save s; s.entries = {at(500, kCarB.generator)}; return test_saves::write(s); },
         {kCarA.line}, R::NotASave, F::SlotIndex},
        // Room for one generator of the two.
        {"NoPaddingRoom", [] { return with_padding(2 * saves::kEntrySize - 1); }, {kCarA.line, kCarB.line},
         R::NoPadding, F::None},
        // 466 of the save's own and the 32 of the map files leave two places.
        {"OverTheRoom", [] { test_saves::Save s; s.entries = test_saves::story_generators(466, 0); return test_saves::write(s); },
         {kCarA.line, kCarB.line, kCarC.line}, R::NoRoom, F::None},
    };
}

class SaveRefusals : public SaveFiles, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SaveRefusals, WriteNothing) {
    const RefusalCase& c = GetParam();
    const std::string bytes = c.bytes();
    lay(bytes);
    const auto cars = listed(c.list);
    const auto before = folder.snapshot();
    try {
        saves::add_list_cars(save, bytes, cars);
        FAIL() << "the change was made";
    } catch (const saves::SaveRefused& refused) {
        EXPECT_EQ(refused.reason(), c.reason);
        EXPECT_EQ(refused.fault(), c.fault);
    }
    EXPECT_TRUE(folder.snapshot() == before) << "a file was written";
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveRefusals, ::testing::ValuesIn(refusal_cases()),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(SaveFiles, ThePaddingExactlyLargeEnoughTakesTheCars) {
    const std::string bytes = with_padding(2 * saves::kEntrySize);
    lay(bytes);
    EXPECT_EQ(saves::add_list_cars(save, bytes, listed({kCarA.line, kCarB.line})), 2);
    const saves::SaveFile changed = saves::read_save(on_disk());
    EXPECT_TRUE(changed.readable());
    EXPECT_EQ(changed.padding, 0u);
}

// The game's padding repeats blocks 12 to 27 where they are short: the
// save's own block 12 is the first, and the padding is all after block 27.
TEST_F(SaveFiles, TheStaleCopyInThePaddingIsNotTheSave) {
    test_saves::Save s;
    s.entries = {at(4, kCarA.generator)};
    const std::string bytes = test_saves::write(s);
    const std::string later = test_saves::later_blocks(s);
    const std::size_t first = bytes.find(later);
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(bytes.find(later, first + 1), std::string::npos) << "the padding holds no copy";
    const saves::SaveFile read = saves::read_save(bytes);
    ASSERT_TRUE(read.readable());
    EXPECT_EQ(read.generators_at, first + 5);
    EXPECT_EQ(read.padding, test_saves::padding(s));
}

TEST_F(SaveFiles, TheRoomCountsTheMapFilesAndTheStory) {
    const auto cars = listed({kCarA.line, kCarB.line});
    test_saves::Save s;
    s.entries = std::vector<Entry>{at(9, kCarA.generator)} + test_saves::story_generators(100, 32);
    saves::SaveCount count = saves::count_cars(saves::read_save(test_saves::write(s)), cars);
    EXPECT_EQ(count.used, 101);
    EXPECT_EQ(count.held, 1);
    EXPECT_EQ(count.listed, 2);
    // 500, less the map files' 32, the story's 208 to come and the one of ours.
    EXPECT_EQ(count.free_places, 259);
    s.entries = test_saves::story_generators(300, 0);
    count = saves::count_cars(saves::read_save(test_saves::write(s)), cars);
    EXPECT_EQ(count.free_places, 168);
}

// The story's generators take the slots above those the map files held as
// the game began: 32 in most games, more in one of modded maps. The room
// kept for the map files is what the save's own story shows, never less
// than 32; the list's cars below it do not count as the story's.
TEST_F(SaveFiles, TheRoomKeptForTheMapFilesIsWhereTheSavesStoryBegins) {
    const auto cars = listed({kCarA.line});
    const struct {
        std::uint16_t story_begins;
        int map_places;
    } cases[] = {{0, 32}, {13, 32}, {32, 32}, {47, 47}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "the story from slot " << c.story_begins);
        test_saves::Save s;
        s.entries = test_saves::story_generators(208, c.story_begins) + std::vector<Entry>{at(450, kCarA.generator)};
        const saves::SaveCount count = saves::count_cars(saves::read_save(test_saves::write(s)), cars);
        EXPECT_EQ(count.map_places, c.map_places);
        // 500, less the map files', the story's and the one of ours.
        EXPECT_EQ(count.free_places, 500 - c.map_places - 208 - 1);
    }
}

TEST_F(SaveFiles, ReadsTheNameTheGameShows) {
    test_saves::Save s;
    s.name = "Los Santos";
    const saves::SaveFile read = saves::read_save(test_saves::write(s));
    EXPECT_EQ(read.name, "Los Santos");
    EXPECT_EQ(read.version, s.version);
}

// The game's id of its build: CRC-32's remainder of the build's date and
// time, not inverted at the end. 1.0's is known; any other is not refused
// for itself, and is there to be named where the blocks are not found.
TEST_F(SaveFiles, KnowsTheVersionIdOfTheFirstBuild) {
    std::uint32_t key = 0xFFFFFFFF;
    for (char c : std::string("Apr 28 2005") + "10:28:55") {
        key ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) key = (key >> 1) ^ (key & 1 ? 0xEDB88320u : 0u);
    }
    ASSERT_NE(saves::build_of(key), nullptr);
    EXPECT_STREQ(saves::build_of(key), "1.0");
    test_saves::Save other;
    other.version = 0x12345678;
    EXPECT_TRUE(saves::read_save(test_saves::write(other)).readable());
    EXPECT_EQ(saves::build_of(other.version), nullptr);
    // Block 12's tag is gone: its stale copy in the padding is not taken
    // for it.
    std::string broken = test_saves::write(other);
    std::memcpy(broken.data() + test_saves::blocks(other).size() - test_saves::later_blocks(other).size(), "block", 5);
    const saves::SaveFile read = saves::read_save(test_saves::with_sum(broken));
    EXPECT_EQ(read.fault, saves::SaveFault::Blocks);
    EXPECT_EQ(read.version, other.version);
}

TEST_F(SaveFiles, ASaveTheGameChangedMeanwhileIsNotOverwritten) {
    const std::string shown = test_saves::write({});
    test_saves::Save later;
    later.name = "Saved again";
    const std::string saved_again = test_saves::write(later);
    lay(saved_again);
    EXPECT_THROW(saves::add_list_cars(save, shown, listed({kCarA.line})), saves::SaveChanged);
    EXPECT_EQ(on_disk(), saved_again);
    EXPECT_FALSE(folder.exists(L"GTASAsf3.b.parquell"));
}

TEST_F(SaveFiles, TheCopyIsTheSaveBeforeTheFirstChangeAndGoesBackInPlace) {
    const std::string original = test_saves::write({});
    lay(original);
    saves::add_list_cars(save, original, listed({kCarA.line}));
    const std::string once = on_disk();
    saves::add_list_cars(save, once, listed({kCarA.line, kCarB.line}));
    EXPECT_EQ(folder.read(L"GTASAsf3.b.parquell"), original);
    ASSERT_TRUE(saves::copy_of(save, on_disk()).ready());
    saves::restore_copy(save, on_disk());
    EXPECT_EQ(on_disk(), original);
    EXPECT_FALSE(folder.exists(L"GTASAsf3.b.parquell"));
    EXPECT_FALSE(folder.exists(L"GTASAsf3.b.parquell.mark"));
    EXPECT_FALSE(folder.exists(L"GTASAsf3.b.parquell-new"));
}

// The player writes the cars into a slot, plays on and saves there, and
// writes the cars again: the copy puts back the game as the player saved
// it, never the one from before the first write.
TEST_F(SaveFiles, TheCopyUndoesOnlyWhatThisProgramWroteNeverAnOlderGame) {
    const std::string original = test_saves::write({});
    lay(original);
    EXPECT_EQ(saves::copy_of(save, original).state, saves::SaveCopy::State::None);
    saves::add_list_cars(save, original, listed({kCarA.line}));
    EXPECT_TRUE(saves::copy_of(save, on_disk()).ready());
    // The game saves into the slot: the copy would bring back an older game.
    test_saves::Save played_on;
    played_on.name = "Hours later";
    played_on.entries = {at(0, played(kCarA.generator))};
    const std::string later = test_saves::write(played_on);
    lay(later);
    EXPECT_EQ(saves::copy_of(save, later).state, saves::SaveCopy::State::Stale);
    EXPECT_THROW(saves::restore_copy(save, later), saves::CopyRefused);
    EXPECT_TRUE(on_disk() == later);
    // The next write copies the save as the game left it.
    saves::add_list_cars(save, later, listed({kCarA.line, kCarB.line}));
    EXPECT_TRUE(folder.read(L"GTASAsf3.b.parquell") == later);
    const saves::SaveCopy copy = saves::copy_of(save, on_disk());
    ASSERT_TRUE(copy.ready());
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExW(folder.path(L"GTASAsf3.b.parquell").c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(copy.time, std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32 | data.ftLastWriteTime.dwLowDateTime);
    saves::restore_copy(save, on_disk());
    EXPECT_TRUE(on_disk() == later);
}

// A copy of another game, or of this program's older versions, has no mark
// that names the save: it is never put back, and the next write replaces it.
TEST_F(SaveFiles, ACopyWithoutAMarkThatNamesTheSaveIsNotPutBack) {
    const std::string now = test_saves::write({});
    test_saves::Save other;
    other.name = "Another game";
    const std::string other_game = test_saves::write(other);
    lay(now);
    for (const std::string& mark : {std::string(), std::string("Parquell: what it last wrote into the save beside this "
                                                               "file\r\n202752 0123456789abcdef\r\n"),
                                    std::string("nonsense\r\n")}) {
        SCOPED_TRACE(mark);
        folder.write(L"GTASAsf3.b.parquell", other_game);
        if (mark.empty()) {
            DeleteFileW(folder.path(L"GTASAsf3.b.parquell.mark").c_str());
        } else {
            folder.write(L"GTASAsf3.b.parquell.mark", mark);
        }
        EXPECT_EQ(saves::copy_of(save, now).state, saves::SaveCopy::State::Stale);
        EXPECT_THROW(saves::restore_copy(save, now), saves::CopyRefused);
        EXPECT_TRUE(on_disk() == now);
    }
    saves::add_list_cars(save, now, listed({kCarA.line}));
    EXPECT_TRUE(folder.read(L"GTASAsf3.b.parquell") == now);
    EXPECT_TRUE(saves::copy_of(save, on_disk()).ready());
}

// A write that fails at its last step, the replacement of the save, leaves
// the save as it was, and its copy still puts back what it put back before.
TEST_F(SaveFiles, AWriteThatFailsAtTheReplacementLeavesTheCopyAsGoodAsBefore) {
    const std::string original = test_saves::write({});
    lay(original);
    // Another program reads it, as a backup or a virus scanner may: the
    // system replaces no file that is open.
    const auto reader = [&] {
        return CreateFileW(save.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    // The first write: its copy is the save itself, which has nothing to
    // put back, and is not called out of date either.
    HANDLE first = reader();
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    EXPECT_THROW(saves::add_list_cars(save, original, listed({kCarA.line})), gamefiles::IoFailure);
    CloseHandle(first);
    EXPECT_TRUE(on_disk() == original);
    EXPECT_TRUE(folder.read(L"GTASAsf3.b.parquell") == original);
    EXPECT_EQ(saves::copy_of(save, original).state, saves::SaveCopy::State::None);
    saves::add_list_cars(save, original, listed({kCarA.line}));
    const std::string once = on_disk();
    // A later write: the copy still puts back the save before the first.
    HANDLE later = reader();
    ASSERT_NE(later, INVALID_HANDLE_VALUE);
    EXPECT_THROW(saves::add_list_cars(save, once, listed({kCarA.line, kCarB.line})), gamefiles::IoFailure);
    CloseHandle(later);
    EXPECT_TRUE(on_disk() == once);
    EXPECT_FALSE(folder.exists(L"GTASAsf3.b-new"));
    ASSERT_TRUE(saves::copy_of(save, once).ready());
    saves::restore_copy(save, once);
    EXPECT_TRUE(on_disk() == original);
}

TEST_F(SaveFiles, ADamagedCopyIsNotPutBack) {
    const std::string original = test_saves::write({});
    lay(original);
    saves::add_list_cars(save, original, listed({kCarA.line}));
    const std::string once = on_disk();
    std::string damaged = folder.read(L"GTASAsf3.b.parquell");
    damaged[1000] = static_cast<char>(damaged[1000] ^ 0x20);
    folder.write(L"GTASAsf3.b.parquell", damaged);
    try {
        saves::restore_copy(save, once);
        ADD_FAILURE() << "a damaged copy was put back";
    } catch (const saves::CopyRefused& refused) {
        EXPECT_EQ(refused.reason(), saves::CopyRefused::Reason::NotASave);
        EXPECT_EQ(refused.fault(), saves::SaveFault::Sum);
    }
    EXPECT_TRUE(on_disk() == once);
}

// The game saves as it writes the file anew: while it holds the file open
// for writing, nothing is written, and the copy is not made.
TEST_F(SaveFiles, ASaveTheGameIsWritingIsLeftAlone) {
    const std::string original = test_saves::write({});
    lay(original);
    saves::add_list_cars(save, original, listed({kCarA.line}));
    const std::string once = on_disk();
    const std::string copy = folder.read(L"GTASAsf3.b.parquell");
    const std::string mark = folder.read(L"GTASAsf3.b.parquell.mark");
    // As the game's fopen(..., "wb") opens it.
    HANDLE game = CreateFileW(save.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(game, INVALID_HANDLE_VALUE);
    EXPECT_THROW(saves::add_list_cars(save, once, listed({kCarB.line})), saves::SaveInUse);
    EXPECT_THROW(saves::remove_list_cars(save, once, listed({kCarA.line})), saves::SaveInUse);
    EXPECT_THROW(saves::restore_copy(save, once), saves::SaveInUse);
    CloseHandle(game);
    EXPECT_TRUE(on_disk() == once);
    EXPECT_TRUE(folder.read(L"GTASAsf3.b.parquell") == copy);
    EXPECT_TRUE(folder.read(L"GTASAsf3.b.parquell.mark") == mark);
    EXPECT_FALSE(folder.exists(L"GTASAsf3.b-new"));
}

// Taking the cars out and putting the save back refuse, and write nothing,
// where the save is not whole or is no longer the one shown.
TEST_F(SaveFiles, RemoveAndRestoreRefuseASaveNotWholeOrChangedSinceShown) {
    const std::string original = test_saves::write({});
    std::string bad_sum = original;
    bad_sum[300] = static_cast<char>(bad_sum[300] + 1);
    test_saves::Save saved_again;
    saved_again.name = "Saved again";
    const std::string changed = test_saves::write(saved_again);
    struct Command {
        const char* name;
        std::function<void(const std::string& shown)> run;
    };
    const Command commands[] = {
        {"remove", [&](const std::string& shown) { saves::remove_list_cars(save, shown, listed({kCarA.line})); }},
        {"restore", [&](const std::string& shown) { saves::restore_copy(save, shown); }},
    };
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        // A copy ready for the save as this program wrote it.
        lay(original);
        saves::add_list_cars(save, original, listed({kCarA.line}));
        const std::string written = on_disk();
        const std::string copy = folder.read(L"GTASAsf3.b.parquell");
        const std::string mark = folder.read(L"GTASAsf3.b.parquell.mark");
        const auto unchanged = [&](const std::string& on) {
            EXPECT_TRUE(on_disk() == on);
            EXPECT_TRUE(folder.read(L"GTASAsf3.b.parquell") == copy);
            EXPECT_TRUE(folder.read(L"GTASAsf3.b.parquell.mark") == mark);
            EXPECT_FALSE(folder.exists(L"GTASAsf3.b-new"));
        };
        // Not whole: its sum is wrong.
        lay(bad_sum);
        EXPECT_ANY_THROW(command.run(bad_sum));
        unchanged(bad_sum);
        // Changed on disk since the window showed it.
        lay(changed);
        EXPECT_THROW(command.run(written), saves::SaveChanged);
        unchanged(changed);
        DeleteFileW(folder.path(L"GTASAsf3.b.parquell").c_str());
        DeleteFileW(folder.path(L"GTASAsf3.b.parquell.mark").c_str());
    }
}

// The save is back as it was even where its copy cannot be removed: the
// failure is reported, and the copy left is not offered again.
TEST_F(SaveFiles, ACopyThatCannotBeRemovedAfterTheRestoreIsReported) {
    const std::string original = test_saves::write({});
    lay(original);
    saves::add_list_cars(save, original, listed({kCarA.line}));
    const std::wstring copy_file = folder.path(L"GTASAsf3.b.parquell");
    // Open where nothing may delete it.
    HANDLE held = CreateFileW(copy_file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    try {
        saves::restore_copy(save, on_disk());
        ADD_FAILURE() << "the copy left behind was not reported";
    } catch (const saves::CopyNotRemoved& failure) {
        EXPECT_EQ(failure.path(), copy_file);
        EXPECT_EQ(failure.code(), static_cast<unsigned long>(ERROR_SHARING_VIOLATION));
    }
    CloseHandle(held);
    EXPECT_TRUE(on_disk() == original);
    EXPECT_FALSE(folder.exists(L"GTASAsf3.b.parquell.mark"));
    EXPECT_EQ(saves::copy_of(save, original).state, saves::SaveCopy::State::Stale);
}

TEST_F(SaveFiles, FindsTheSlotsThatAreThere) {
    folder.write(L"GTASAsf2.b", "x");
    folder.write(L"GTASAsf8.b", "y");
    folder.write(L"GTASAsf9.b", "z");
    const auto found = saves::find_saves(folder.path());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].slot, 2);
    EXPECT_EQ(found[1].slot, 8);
    EXPECT_EQ(found[1].path, folder.path(L"GTASAsf8.b"));
}

// A program that writes a save over and over, ended at random moments
// once its first write has begun: the save is always the old one or the
// new one, whole, with a right sum, and it is what the writes done make of
// it, or, where the end cut a write short, what that write makes. No write
// fails, some go through and some are cut short.
TEST_F(SaveFiles, AWriteEndedAtAnyMomentLeavesTheOldOrTheNewSave) {
    const std::string old_bytes = test_saves::write({});
    test_saves::Save with_cars;
    with_cars.entries = {at(0, kCarA.generator)};
    const std::string new_bytes = test_saves::write(with_cars);
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring probe(exe);
    probe = probe.substr(0, probe.find_last_of(L"\\/") + 1) + L"save_write_probe.exe";
    const std::wstring log = folder.path(L"writes.log");
    // The log's size, asked without opening it, so that the test stands
    // in nobody's way.
    const auto logged = [&] {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        return GetFileAttributesExW(log.c_str(), GetFileExInfoStandard, &data) && data.nFileSizeLow > 0;
    };
    std::srand(12345);
    int went_through = 0;
    int cut_short = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        lay(old_bytes);
        DeleteFileW(log.c_str());
        std::wstring command = L"\"" + probe + L"\" \"" + save + L"\" \"" + log + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                   &process));
        // Until the first write has begun: a bound only for a probe that
        // hangs, as long as the window tests wait.
        for (DWORD waited = 0; !logged() && waited < 20000; waited += 1) Sleep(1);
        Sleep(static_cast<DWORD>(std::rand() % 400));
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        // What the probe did before the end, line by line.
        int began = 0;
        int wrote = 0;
        bool in_a_write = false;
        std::string threw;
        const std::string notes = folder.exists(L"writes.log") ? folder.read(L"writes.log") : "";
        for (std::size_t at = 0, end; (end = notes.find("\r\n", at)) != std::string::npos; at = end + 2) {
            const std::string line = notes.substr(at, end - at);
            if (line == "began") ++began;
            if (line == "wrote") ++wrote;
            if (line.starts_with("threw") && threw.empty()) threw = line;
            in_a_write = line == "began";
        }
        ASSERT_GT(began, 0) << "no write began before the end";
        EXPECT_EQ(threw, "") << "a write failed, though nothing else holds the save";
        // Each write adds the car to the save or takes it out again.
        const std::string& done = wrote % 2 == 0 ? old_bytes : new_bytes;
        const std::string& cut = wrote % 2 == 0 ? new_bytes : old_bytes;
        const std::string now = on_disk();
        EXPECT_TRUE(now == done || (in_a_write && now == cut))
            << wrote << " writes went through" << (in_a_write ? ", and the end cut one short" : "");
        EXPECT_TRUE(saves::read_save(now).readable());
        went_through += wrote;
        cut_short += in_a_write ? 1 : 0;
    }
    std::printf("The probe ended 12 times: %d writes went through, %d ends cut one short\n", went_through, cut_short);
    EXPECT_GT(went_through, 0) << "no write went through: the test tried nothing";
    EXPECT_GT(cut_short, 0) << "no end cut a write short: the test tried nothing";
}

}  // namespace
