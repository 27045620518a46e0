#include "archives/vehicle_collision.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "gamefiles/game_data.h"
#include "support/model_files.h"
#include "support/radar_files.h"
#include "support/scratch_folder.h"

namespace archives {
namespace {

using gamefiles::CarBounds;
using testing_support::ColBounds;
using testing_support::collision_model;
using testing_support::ColVersion;
using testing_support::img_archive;
using testing_support::ImgEntry;
using testing_support::le32;
using testing_support::ScratchFolder;
using testing_support::vehicle_model;

// Every float of its own, so that one read from another's place shows.
constexpr ColBounds kBounds{2.874f, {0.125f, -0.25f, 0.0625f}, {-1.125f, -2.5f, -0.875f}, {1.0625f, 2.25f, 1.3125f}};
const CarBounds kRead{2.874f, -0.875f, 1.3125f, false};

// The game of the tests' own files (its vehicles: 400 landstal, 411
// infernus, 461 pcj600, 541 bullet), with this gta3.img.
class Collisions : public testing::Test {
protected:
    void SetUp() override {
        testing_support::lay_out_game(game);
        game.make_dir(L"models");
    }
    VehicleCollisions read(const std::string& gta3) {
        game.write(L"models\\gta3.img", gta3);
        return read_vehicle_collisions(game.path(), gamefiles::GameData::read(game.path()));
    }

    ScratchFolder game;
};

std::string with_word(std::string bytes, std::size_t at, std::uint32_t value) { return bytes.replace(at, 4, le32(value)); }

// A model of known bounds gives exactly them, in each version's order, its
// name in any case; a model no archive holds has the stand-in.
TEST_F(Collisions, AModelOfKnownBoundsGivesThemAndAMissingOneTheStandIn) {
    const VehicleCollisions read_back = read(img_archive({
        {"landstal.dff", vehicle_model(collision_model(ColVersion::Col3, kBounds))},
        {"INFERNUS.DFF", vehicle_model(collision_model(ColVersion::Col2, kBounds))},
        {"PcJ600.dFf", vehicle_model(collision_model(ColVersion::Col1, kBounds), 70000)},
        {"bullet.txd", vehicle_model(collision_model(ColVersion::Col3, kBounds))},
    }));
    ASSERT_EQ(read_back.vehicles.size(), 4u);
    for (const std::int32_t id : {400, 411, 461}) {
        SCOPED_TRACE(id);
        ASSERT_NE(read_back.of(id), nullptr);
        EXPECT_EQ(read_back.of(id)->fault, CollisionFault::None);
        EXPECT_EQ(read_back.of(id)->bounds, kRead);
        EXPECT_EQ(read_back.bounds_of(id), kRead);
    }
    // No archive holds bullet.dff: the stand-in, and so for a random model
    // and one the game has not.
    ASSERT_NE(read_back.of(541), nullptr);
    EXPECT_EQ(read_back.of(541)->fault, CollisionFault::NoEntry);
    const CarBounds stand_in{gamefiles::kFallbackRadius, -1.0f, 1.0f, true};
    EXPECT_EQ(gamefiles::kFallbackRadius, 3.5f);
    for (const std::int32_t model : {541, -1, 412, 9999}) EXPECT_EQ(read_back.bounds_of(model), stand_in) << model;
    EXPECT_EQ(read_back.of(412), nullptr);
    // gta_int.img and the data list's generic.img are missing.
    ASSERT_EQ(read_back.problems.size(), 2u);
    EXPECT_EQ(read_back.problems[0].path, game.path(L"models\\gta_int.img"));
    EXPECT_EQ(read_back.problems[1].path, game.path(L"DATA\\MAPS\\GENERIC.IMG"));
}

TEST_F(Collisions, NoneWhereTheGamesVehiclesCannotBeRead) {
    game.write(L"data\\vehicles.ide", "");
    EXPECT_TRUE(read(img_archive({{"landstal.dff", vehicle_model(collision_model(ColVersion::Col3, kBounds))}}))
                    .vehicles.empty());
}

// Damaged models, each the last entry of the archive, which ends where it
// ends: each "could not be read", with the stand-in, and the model before
// it read all the same.
TEST_F(Collisions, DamagedModelsCouldNotBeRead) {
    const std::string col = collision_model(ColVersion::Col3, kBounds);
    const std::string good = vehicle_model(col);
    const testing_support::ModelLayout at = testing_support::model_layout();
    ColBounds nan = kBounds;
    nan.radius = std::numeric_limits<float>::quiet_NaN();
    ColBounds negative = kBounds;
    negative.radius = -1;
    ColBounds huge = kBounds;
    huge.radius = 1e9f;
    ColBounds upside_down = kBounds;
    upside_down.min[2] = 2;
    const struct {
        const char* what;
        std::string model;
        CollisionFault fault;
    } cases[] = {
        {"cut within its collision", good.substr(0, at.collision + 12 + 40), CollisionFault::Damaged},
        {"cut within its geometry", good.substr(0, at.geometry_list + 100), CollisionFault::Damaged},
        {"a clump's header alone", good.substr(0, 12), CollisionFault::Damaged},
        {"6 bytes", good.substr(0, 6), CollisionFault::NotAClump},
        {"zeros", std::string(3000, '\0'), CollisionFault::NotAClump},
        {"clump larger than the file", with_word(good, 4, 0x7FFFFFFF), CollisionFault::Damaged},
        {"clump of size 0xFFFFFFFF", with_word(good, 4, 0xFFFFFFFF), CollisionFault::Damaged},
        {"struct of nonsense size", with_word(good, 12 + 4, 0xFFFFFFF0), CollisionFault::Damaged},
        {"geometry list past the clump", with_word(good, at.geometry_list + 4, 0x7FFFFFF0), CollisionFault::Damaged},
        {"extension past the clump", with_word(good, at.extension + 4, 0x10000), CollisionFault::Damaged},
        {"collision past the extension", with_word(good, at.collision + 4, 1000), CollisionFault::Damaged},
        {"a texture dictionary's id", with_word(good, 0, 0x16), CollisionFault::NotAClump},
        {"no extension of the clump's own", with_word(good, at.extension, 0x1234), CollisionFault::NoCollision},
        {"another plugin in the extension", with_word(good, at.collision, 0x0253F2FD), CollisionFault::NoCollision},
        {"no collision in the extension", vehicle_model(""), CollisionFault::NoCollision},
        {"collision header cut short", vehicle_model(col.substr(0, 20)), CollisionFault::Damaged},
        {"collision of 7 bytes", vehicle_model(col.substr(0, 7)), CollisionFault::Damaged},
        {"collision smaller than its bounds", vehicle_model(with_word(col, 4, 30)), CollisionFault::Damaged},
        {"collision larger than its chunk", vehicle_model(with_word(col, 4, 0x7FFFFFFF)), CollisionFault::Damaged},
        {"version 4", vehicle_model("COL4" + col.substr(4)), CollisionFault::Damaged},
        {"no version", vehicle_model("XXXX" + col.substr(4)), CollisionFault::Damaged},
        {"radius not a number", vehicle_model(collision_model(ColVersion::Col3, nan)), CollisionFault::Damaged},
        {"radius below 0", vehicle_model(collision_model(ColVersion::Col2, negative)), CollisionFault::Damaged},
        {"radius of a billion", vehicle_model(collision_model(ColVersion::Col1, huge)), CollisionFault::Damaged},
        {"box upside down", vehicle_model(collision_model(ColVersion::Col3, upside_down)), CollisionFault::Damaged},
        {"empty entry", std::string(), CollisionFault::NoEntry},
    };
    const std::string before = vehicle_model(collision_model(ColVersion::Col2, kBounds));
    const std::size_t first = 2048 + (before.size() + 2047) / 2048 * 2048;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string archive = img_archive({{"infernus.dff", before}, {"landstal.dff", c.model}});
        const VehicleCollisions read_back = read(archive.substr(0, first + c.model.size()));
        ASSERT_NE(read_back.of(400), nullptr);
        EXPECT_EQ(read_back.of(400)->fault, c.fault);
        EXPECT_EQ(read_back.of(400)->bounds, CarBounds{});
        EXPECT_EQ(read_back.bounds_of(400), CarBounds{});
        EXPECT_EQ(read_back.of(411)->bounds, kRead);
    }
}

// Seeded damage of a good archive: bytes overwritten, words set to large or
// small values, the file cut. Whatever the damage, each vehicle has its
// bounds or the stand-in with a fault, and one whose entry and bytes were
// left alone has its own.
TEST_F(Collisions, SeededRandomDamage) {
    const std::vector<ImgEntry> entries = {
        {"landstal.dff", vehicle_model(collision_model(ColVersion::Col3, kBounds), 3000)},
        {"infernus.dff", vehicle_model(collision_model(ColVersion::Col2, kBounds), 6000)},
        {"pcj600.dff", vehicle_model(collision_model(ColVersion::Col1, kBounds), 1000)},
        {"bullet.dff", vehicle_model(collision_model(ColVersion::Col3, kBounds), 9000)},
    };
    const std::string good = img_archive(entries);
    const std::int32_t ids[] = {400, 411, 461, 541};
    // Where each entry's bytes lie.
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    for (std::size_t i = 0, at = 2048; i < entries.size(); ++i) {
        const std::size_t size = (entries[i].bytes.size() + 2047) / 2048 * 2048;
        spans.emplace_back(at, size);
        at += size;
    }
    constexpr std::uint32_t words[] = {0, 1, 0x7FFFFFFF, 0xFFFFFFFF, 0x10000, 2048, 65535, 0x0253F2FA, 0x10, 3};
    for (std::uint32_t seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const auto [damaged, touched] = testing_support::randomly_damaged(good, random, words);
        const VehicleCollisions read_back = read(damaged);
        ASSERT_EQ(read_back.vehicles.size(), 4u);
        bool directory_touched = false;
        for (std::size_t i = 0; i < 8 + 32 * entries.size(); ++i) directory_touched = directory_touched || touched[i];
        for (std::size_t v = 0; v < 4; ++v) {
            const VehicleCollision& vehicle = *read_back.of(ids[v]);
            if (vehicle.fault != CollisionFault::None) {
                EXPECT_EQ(vehicle.bounds, CarBounds{}) << ids[v];
            } else {
                EXPECT_FALSE(vehicle.bounds.fallback);
                EXPECT_TRUE(std::isfinite(vehicle.bounds.radius) && vehicle.bounds.radius >= 0) << ids[v];
                EXPECT_LE(vehicle.bounds.bottom, vehicle.bounds.top) << ids[v];
            }
            bool intact = !directory_touched;
            for (std::size_t b = spans[v].first; b < spans[v].first + spans[v].second; ++b) {
                intact = intact && b < touched.size() && !touched[b];
            }
            if (intact) {
                EXPECT_EQ(vehicle.bounds, kRead) << ids[v];
            }
        }
    }
}

// The list window reads the radii anew only where the folder, its data
// lists or its archives changed: a look at the files' sizes and times.
TEST_F(Collisions, AreReadAgainOnlyWhereTheFolderItsDataListsOrItsArchivesChanged) {
    game.write(L"models\\gta3.img", img_archive({{"landstal.dff", vehicle_model(collision_model(ColVersion::Col3, kBounds))}}));
    const std::optional<CollisionsRead> first = read_collisions_if_changed(game.path(), {});
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->sources.folder, game.path());
    EXPECT_EQ(first->collisions.bounds_of(400), kRead);
    EXPECT_FALSE(read_collisions_if_changed(game.path(), first->sources).has_value()) << "nothing changed";
    // A file's time moved on, its bytes another archive's.
    const auto later = [&](const wchar_t* file, const std::string& bytes) {
        game.write(file, bytes);
        HANDLE handle = CreateFileW(game.path(file).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        FILETIME time{};
        GetFileTime(handle, nullptr, nullptr, &time);
        time.dwHighDateTime += 1;
        SetFileTime(handle, nullptr, nullptr, &time);
        CloseHandle(handle);
    };
    ColBounds wider = kBounds;
    wider.radius = 3.25f;
    later(L"models\\gta3.img", img_archive({{"landstal.dff", vehicle_model(collision_model(ColVersion::Col3, wider))}}));
    const std::optional<CollisionsRead> second = read_collisions_if_changed(game.path(), first->sources);
    ASSERT_TRUE(second.has_value()) << "the archive changed";
    EXPECT_EQ(second->collisions.bounds_of(400).radius, 3.25f);
    EXPECT_FALSE(read_collisions_if_changed(game.path(), second->sources).has_value());
    later(L"data\\gta.dat", "IMG MODELS\\MORE.IMG\r\n" + std::string(testing_support::kDataList));
    const std::optional<CollisionsRead> third = read_collisions_if_changed(game.path(), second->sources);
    ASSERT_TRUE(third.has_value()) << "the data list changed";
    const std::vector<std::wstring>& archives = third->sources.archives;
    EXPECT_NE(std::find(archives.begin(), archives.end(), game.path(L"MODELS\\MORE.IMG")), archives.end())
        << "the archive it names is looked at from now on";
    // Another folder is read whatever its files.
    ScratchFolder other;
    testing_support::lay_out_game(other);
    const std::optional<CollisionsRead> elsewhere = read_collisions_if_changed(other.path(), third->sources);
    ASSERT_TRUE(elsewhere.has_value());
    EXPECT_EQ(elsewhere->sources.folder, other.path());
    EXPECT_EQ(elsewhere->collisions.bounds_of(400), CarBounds{}) << "no archive there";
}

}  // namespace
}  // namespace archives
