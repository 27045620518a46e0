#include "gamefiles/appearance.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gamefiles/car_list.h"
#include "gamefiles/game_data.h"
#include "support/scratch_folder.h"

namespace gamefiles {
namespace {

using testing_support::ScratchFolder;

// A car of the list: where it stands, its model and flags (1 «Вблизи», 2 «Всегда»).
struct Line {
    double x = 0, y = 0, z = 10;
    int model = 411;
    int flags = 1;
};

std::string text_of(const Line& car) {
    char text[160];
    std::snprintf(text, sizeof text, "%.3f, %.3f, %.3f, 0.0, %d, 1, 1, %d, 0, 0, 0, 0", car.x, car.y, car.z, car.model,
                  car.flags);
    return text;
}

// The game of the tests' own files (its vehicles: 400, 411, 461, 541), and
// a car list of these lines read as the window reads it.
class Appearance : public testing::Test {
protected:
    void SetUp() override { testing_support::lay_out_game(game); }
    PlacedCars placed(const std::vector<std::string>& lines) const {
        std::string list = "cars\r\n";
        for (const std::string& line : lines) list += line + "\r\n";
        game.write(L"data\\maps\\cars.vrk", list + "end\r\n");
        return read_placed_cars(game.path(L"data\\maps\\cars.vrk"));
    }
    std::vector<std::vector<Reason>> reasons(const std::vector<Line>& cars, const std::vector<CarBounds>& bounds = {}) const {
        std::vector<std::string> lines;
        for (const Line& car : cars) lines.push_back(text_of(car));
        return appearance_reasons(placed(lines), bounds, GameData::read(game.path()));
    }

    ScratchFolder game;
};

const CarBounds kCar{3.0f, -1.0f, 1.0f, false};
const CarBounds kBike{2.5f, -1.0f, 1.0f, false};
const CarBounds kStandIn{};

Reason blocked(std::size_t other, bool estimated = false) { return {Hindrance::Blocked, other, estimated}; }
const Reason kInterior{Hindrance::InteriorOnly};
const Reason kCrowded{Hindrance::Crowded};
const Reason kNotNearby{Hindrance::NotNearby};
const Reason kRandom{Hindrance::RandomModel};
const Reason kUnknown{Hindrance::UnknownModel};

TEST_F(Appearance, EachReasonOfACarAlone) {
    const struct {
        const char* what;
        Line car;
        std::vector<Reason> reasons;
    } cases[] = {
        {"nothing against it", {100, 200, 10, 411, 1}, {}},
        {"«Вблизи» and «Всегда»", {100, 200, 10, 411, 3}, {}},
        {"no «Вблизи»", {100, 200, 10, 411, 0}, {kNotNearby}},
        {"«Всегда» alone", {100, 200, 10, 411, 2}, {kNotNearby}},
        {"just below the interiors", {100, 200, 949.875, 411, 1}, {}},
        {"in an interior", {100, 200, 950, 411, 1}, {kInterior}},
        {"a random model", {100, 200, 10, -1, 1}, {kRandom}},
        {"a model the game has not", {100, 200, 10, 412, 1}, {kUnknown}},
        {"all at once", {100, 200, 1000, -1, 0}, {kInterior, kNotNearby, kRandom}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = reasons({c.car});
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], c.reasons);
    }
}

// Two cars closer on the ground's plane than their two radii never stand
// both, unless their heights are far enough apart that neither finds the
// other in its way: the game's test gives each box a metre more.
TEST_F(Appearance, CarsCloserThanTheirTwoRadiiBlockEachOther) {
    const struct {
        const char* what;
        Line second;  // the first stands at 0, 0, 10
        std::vector<CarBounds> bounds;
        bool block;
    } cases[] = {
        {"5 m apart, radii 3 and 2.5", {5, 0, 10}, {kCar, kBike}, true},
        {"5.5 m apart, radii 3 and 2.5", {5.5, 0, 10}, {kCar, kBike}, false},
        {"3 and 4 m apart (5 m)", {3, 4, 10}, {kCar, kBike}, true},
        {"2 m higher", {0, 0, 12}, {kCar, kCar}, true},
        {"4 m higher: a floor of a car park", {0, 0, 14}, {kCar, kCar}, false},
        {"4 m lower", {0, 0, 6}, {kCar, kCar}, false},
        {"a height the ground gives", {0, 0, -100}, {kCar, kCar}, true},
        {"6.9 m apart with the stand-in's 3.5", {6.9, 0, 10}, {kStandIn, kStandIn}, true},
        {"7 m apart with the stand-in's 3.5", {7, 0, 10}, {kStandIn, kStandIn}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = reasons({{0, 0, 10}, c.second}, c.bounds);
        const bool estimated = c.bounds[0].fallback || c.bounds[1].fallback;
        EXPECT_EQ(got[0], c.block ? std::vector<Reason>{blocked(1, estimated)} : std::vector<Reason>{});
        EXPECT_EQ(got[1], c.block ? std::vector<Reason>{blocked(0, estimated)} : std::vector<Reason>{});
    }
    // Rows without bounds have the stand-in.
    const auto got = reasons({{0, 0, 10}, {6.25, 0, 10}, {13, 0, 10}}, {kCar});
    EXPECT_EQ(got[0], std::vector<Reason>{blocked(1, true)});
    EXPECT_EQ(got[1], (std::vector<Reason>{blocked(0, true), blocked(2, true)}));
}

// By day the game shows 5 parked cars at once: a car of the list with more
// than 5 within 160 m of it, itself among them, may wait; one with
// «Всегда» never does, though it fills the count.
TEST_F(Appearance, MoreThanFiveWithin160MetresOfACarHoldItBack) {
    const auto row = [](double x, double z = 10, int flags = 1) { return Line{x, 0, z, 411, flags}; };
    const struct {
        const char* what;
        std::vector<Line> cars;
        std::vector<bool> crowded;
    } cases[] = {
        {"five", {row(0), row(10), row(20), row(30), row(40)}, {false, false, false, false, false}},
        {"six", {row(0), row(10), row(20), row(30), row(40), row(50)}, {true, true, true, true, true, true}},
        {"six, one with «Всегда»",
         {row(0), row(10), row(20, 10, 3), row(30), row(40), row(50)},
         {true, true, false, true, true, true}},
        // 40 m apart: the two at each end have five within 160 m, the
        // middle two all six.
        {"six in a row 200 m long",
         {row(0), row(40), row(80), row(120), row(160), row(200)},
         {false, false, true, true, false, false}},
        {"six, one in an interior", {row(0), row(10), row(20), row(30), row(40), row(50, 1000)},
         {false, false, false, false, false, false}},
        {"six, one 101 m higher", {row(0), row(10), row(20), row(30), row(40), row(50, 111)},
         {false, false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = reasons(c.cars);
        ASSERT_EQ(got.size(), c.crowded.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            std::vector<Reason> expected;
            if (c.cars[i].z >= 950) expected.push_back(kInterior);
            if (c.crowded[i]) expected.push_back(kCrowded);
            EXPECT_EQ(got[i], expected) << i;
        }
    }
}

// Lines the game passes over have no reasons and hold back no car; a
// pile of cars gives each the lowest rows that block it.
TEST_F(Appearance, UnreadableLinesCountForNothingAndAPileNamesItsLowestRows) {
    const auto got = appearance_reasons(
        placed({"0.0, 0.0, 10.0, 0.0, 411, 1, 1, 1, 0, 0, 0, 0", "0.0, 0.0, 10.0, 0.0, 411, 1, 1, 1, 0, 0, 0",
                "0.0, 0.0, 10.0, 0.0, 411.5, 1, 1, 1, 0, 0, 0, 0", "1.0, 0.0, 10.0, 0.0, 411, 1, 1, 1, 0, 0, 0, 0"}),
        std::vector<CarBounds>(4, kCar), GameData::read(game.path()));
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], std::vector<Reason>{blocked(3)});
    EXPECT_TRUE(got[1].empty());
    EXPECT_TRUE(got[2].empty());
    EXPECT_EQ(got[3], std::vector<Reason>{blocked(0)});

    std::vector<Line> pile(8, Line{50, 50, 10});
    pile[7].flags = 3;
    const auto piled = reasons(pile, std::vector<CarBounds>(8, kCar));
    EXPECT_EQ(piled[0], (std::vector<Reason>{blocked(1), blocked(2), blocked(3), blocked(4), kCrowded}));
    EXPECT_EQ(piled[5], (std::vector<Reason>{blocked(0), blocked(1), blocked(2), blocked(3), kCrowded}));
    EXPECT_EQ(piled[7], (std::vector<Reason>{blocked(0), blocked(1), blocked(2), blocked(3)}));
}

// A list of a hundred thousand cars 10 m apart, every one with hundreds
// within 160 m and none within its radii of another.
TEST_F(Appearance, AHundredThousandCars) {
    std::vector<Line> cars;
    for (int i = 0; i < 100000; ++i) cars.push_back({-2000.0 + (i % 316) * 10, -2000.0 + (i / 316) * 10, 10, 411, 0});
    const auto got = reasons(cars);
    ASSERT_EQ(got.size(), cars.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i], (std::vector<Reason>{kCrowded, kNotNearby})) << i;
    }
}

}  // namespace
}  // namespace gamefiles
