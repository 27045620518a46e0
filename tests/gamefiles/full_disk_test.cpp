// The commands on a drive that is full for real: a small file system of the
// test run's own (see support/small_drive.sh). A command that fails for want
// of space leaves every file as it was, and the next one, once there is
// space, works as if nothing had happened.

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

#include "gamefiles/commands.h"
#include "gamefiles/io_failure.h"
#include "random_commands.h"
#include "support/add_car.h"
#include "support/game_files.h"
#include "support/game_reader.h"
#include "support/scratch_folder.h"
#include "support/small_drive.h"

namespace gamefiles {
namespace {

using namespace testing_support;

const CarFields kCar = {L"2488.5", L"-1666.75", L"13.5", L"1.5708", L"400", L"-1", L"-1", L"0", L"0"};
// Text of exactly that many bytes, in lines the game skips.
std::string comment_lines(std::size_t bytes) {
    std::string text;
    while (text.size() < bytes) {
        const std::size_t line = std::min<std::size_t>(bytes - text.size(), 100);
        if (line < 3) {
            text.append(line, ' ');
        } else {
            text += '#';
            text.append(line - 3, 'x');
            text += "\r\n";
        }
    }
    return text;
}

class FullDisk : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(drive.empty()) << "run through support/small_drive.sh, which gives the tests a small drive";
        game.emplace(drive);
        filler.emplace(drive);
        lay_out_game(*game);
    }
    std::wstring folder() const { return game->path(); }
    std::size_t unit() const { return static_cast<std::size_t>(filler->unit()); }

    // A data list of the game's kind, `bytes` long.
    std::string data_list_of(std::size_t bytes) const {
        std::string text = kDataList.data();
        return text + comment_lines(bytes - text.size());
    }

    template <typename Command>
    unsigned long failure_code(Command command) {
        try {
            command();
            ADD_FAILURE() << "the command went through";
        } catch (const DamagedFile& damaged) {
            ADD_FAILURE() << "a file could not be put back: " << testing::PrintToString(damaged.path());
        } catch (const IoFailure& failure) {
            return failure.code();
        }
        return 0;
    }

    const std::wstring drive = small_drive();
    std::optional<ScratchFolder> game;
    std::optional<Filler> filler;
};

// The fixture's premise: on this drive a write that does not fit is
// written in part, as on a full disk: the part that fits goes in, and the
// rest fails.
TEST_F(FullDisk, AWriteThatDoesNotFitIsWrittenInPart) {
    game->write(L"probe.txt", std::string(unit() - 20, 'p'));
    filler->fill();
    HANDLE file = CreateFileW(game->path(L"probe.txt").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    SetFilePointer(file, 0, nullptr, FILE_END);
    const std::string line(48, 'w');
    DWORD total = 0, written = 0;
    while (total < line.size() && WriteFile(file, line.data() + total, static_cast<DWORD>(line.size() - total), &written, nullptr) &&
           written > 0) {
        total += written;
    }
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    CloseHandle(file);
    EXPECT_EQ(total, 20u);
    EXPECT_EQ(game->read(L"probe.txt").size(), unit()) << "the part that fitted was written";
}

TEST_F(FullDisk, AnAddThatDoesNotFitLeavesTheCarListAsItWas) {
    ASSERT_EQ(prepare(folder()), Outcome::Done);
    std::string car_list;
    // The car list ends 20 bytes before the end of its unit of space (part
    // of the line fits), or at its end (none of it does).
    for (std::size_t room : {20u, 0u}) {
        SCOPED_TRACE(testing::Message() << room << " bytes of room");
        car_list = kFreshCarList + comment_lines(unit() - room - std::string(kFreshCarList).size());
        game->write(kCarList, car_list);
        const auto before = game->snapshot();
        filler->fill();
        EXPECT_EQ(failure_code([&] { add(folder(), kCar); }), static_cast<unsigned long>(ERROR_DISK_FULL));
        EXPECT_EQ(game->snapshot(), before);
        filler->give_back_all();
    }
    EXPECT_EQ(add(folder(), kCar), Outcome::Done);
    EXPECT_EQ(game->read(kCarList), car_list + "2488.5, -1666.75, 13.5, 1.5708, 400, -1, -1, 0, 0, 0, 0, 0\r\n");
    EXPECT_EQ(broken_promises(*game, 1), "");
}

// Prepare needs room for the car list (one unit), the new backup and the
// registration lines. Where the room runs out, every file is left as it
// was, with an older backup or without one.
TEST_F(FullDisk, APrepareThatDoesNotFitLeavesEveryFileAsItWas) {
    struct Case {
        const char* what;
        std::size_t data_list_bytes;
        std::uint64_t room;  // units left on the drive
    };
    const Case cases[] = {
        {"the backup does not fit", 10 * unit() + 100, 2},
        // The data list ends 20 bytes before the end of its tenth unit: part
        // of the registration lines fits.
        {"the backup fits, the registration does not", 10 * unit() - 20, 1 + 10},
    };
    for (const auto& c : cases) {
        const std::string data_list = data_list_of(c.data_list_bytes);
        for (bool older_backup : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (older_backup ? ", with an older backup" : ""));
            DeleteFileW(game->path(kBackup).c_str());
            DeleteFileW(game->path(kCarList).c_str());
            game->write(kDataListFile, data_list);
            if (older_backup) game->write(kBackup, "older backup");
            const auto before = game->snapshot();
            filler->fill();
            filler->give_back(c.room);
            EXPECT_EQ(failure_code([&] { prepare(folder()); }), static_cast<unsigned long>(ERROR_DISK_FULL));
            EXPECT_EQ(game->snapshot(), before);

            filler->give_back_all();
            EXPECT_EQ(prepare(folder()), Outcome::Done);
            EXPECT_EQ(game->read(kBackup), data_list);
            EXPECT_EQ(game->read(kDataListFile), data_list + kAddedLines);
            EXPECT_EQ(game->read(kCarList), kFreshCarList);
            EXPECT_EQ(add(folder(), kCar), Outcome::Done);
            EXPECT_EQ(broken_promises(*game, 1), "");
        }
    }
}

// Another program maps the car list into its memory: the car list cannot
// be cut back, and the failure says which file may be damaged.
TEST_F(FullDisk, AFileThatCannotBeCutBackIsNamedAsPerhapsDamaged) {
    ASSERT_EQ(prepare(folder()), Outcome::Done);
    game->write(kCarList, kFreshCarList + comment_lines(unit() - 20 - std::string(kFreshCarList).size()));
    MappedView view(game->path(kCarList));
    filler->fill();
    try {
        add(folder(), kCar);
        ADD_FAILURE() << "Add went through";
    } catch (const DamagedFile& damaged) {
        EXPECT_EQ(damaged.code(), static_cast<unsigned long>(ERROR_DISK_FULL));
        EXPECT_STREQ(damaged.what(), "I/O error 112");
        EXPECT_EQ(damaged.path(), game->path() + L"\\data\\maps\\cars.vrk");
    }
}

TEST_F(FullDisk, ARandomRunWithFullDisksAndOtherFaultsKeepsEveryPromiseOfTheFolder) {
    ASSERT_TRUE(permissions_apply(*game)) << kPermissionsNote;
    game->write(kDataListFile, data_list_of(3 * unit() - 40));
    auto faults = gamefiles_testing::file_faults();
    for (std::uint64_t room : {0u, 1u, 2u, 3u, 4u}) {
        faults.push_back({"a full disk with " + std::to_string(room) + " units left",
                          [this, room](const ScratchFolder&) -> std::shared_ptr<void> {
                              filler->fill();
                              filler->give_back(room);
                              return std::shared_ptr<void>(nullptr, [this](void*) { filler->give_back_all(); });
                          },
                          ERROR_DISK_FULL, gamefiles_testing::kEveryCommand});
    }
    const auto counts = gamefiles_testing::run_random_commands(*game, faults, 16122026, 200);
    EXPECT_GT(counts.done, 30);
    EXPECT_GT(counts.failed, 30);
}

}  // namespace
}  // namespace gamefiles
