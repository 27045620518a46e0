#include "gamefiles/carline.h"

#include <gtest/gtest.h>

namespace gamefiles {
namespace {

const CarFields kDefaults = {L"0.0", L"0.0", L"5.0", L"90.0", L"541", L"1", L"0", L"0", L"0"};

CarFields with(CarField field, const wchar_t* text) {
    CarFields fields = kDefaults;
    fields[static_cast<std::size_t>(field)] = text;
    return fields;
}

TEST(CarLine, JoinsTheValuesAndTheFixedZerosInTheGamesOrder) {
    EXPECT_EQ(car_line(kDefaults), "0.0, 0.0, 5.0, 90.0, 541, 1, 0, 0, 0, 0, 0, 0");
    const CarFields each = {L"1.5", L"-2.25", L"3", L"-0.5", L"400", L"-1", L"7", L"100", L"55"};
    EXPECT_EQ(car_line(each), "1.5, -2.25, 3, -0.5, 400, -1, 7, 0, 100, 55, 0, 0");
    // The generator's flags: 1 lets the game make the car near the player.
    EXPECT_EQ(car_line(each, true), "1.5, -2.25, 3, -0.5, 400, -1, 7, 1, 100, 55, 0, 0");
    EXPECT_EQ(car_line(each, false), "1.5, -2.25, 3, -0.5, 400, -1, 7, 0, 100, 55, 0, 0");
}

// The generator's flags: 1 lets the game make the car near the player, 2
// lets it appear whatever the count of parked cars (which only a save
// keeps): each line byte for byte.
TEST(CarLine, TheFlagsOfNearbyAndAlways) {
    const struct {
        bool nearby;
        bool always;
        const char* line;
    } cases[] = {
        {false, false, "0.0, 0.0, 5.0, 90.0, 541, 1, 0, 0, 0, 0, 0, 0"},
        {true, false, "0.0, 0.0, 5.0, 90.0, 541, 1, 0, 1, 0, 0, 0, 0"},
        {false, true, "0.0, 0.0, 5.0, 90.0, 541, 1, 0, 2, 0, 0, 0, 0"},
        {true, true, "0.0, 0.0, 5.0, 90.0, 541, 1, 0, 3, 0, 0, 0, 0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(car_line(kDefaults, c.nearby, c.always), c.line) << c.nearby << c.always;
    }
    EXPECT_EQ(kNearbyFlag, 1);
    EXPECT_EQ(kAlwaysFlag, 2);
}

TEST(CarLine, KeepsAValueAsTypedButForTheSpacesAroundIt) {
    const std::tuple<CarField, const wchar_t*, const char*> cases[] = {
        {CarField::X, L"1520.50", "1520.50"},
        {CarField::Y, L"  -7.0 ", "-7.0"},
        {CarField::Z, L"0012", "0012"},
        {CarField::CarId, L" 611", "611"},
        {CarField::Color1, L"-1", "-1"},
        {CarField::DoorLock, L"100  ", "100"},
    };
    for (const auto& [field, typed, written] : cases) {
        EXPECT_EQ(checked_value(field, typed), written) << testing::PrintToString(typed);
    }
}

TEST(CarLine, RefusesWhatTheGameCouldNotReadAndNamesTheField) {
    const std::pair<CarField, const wchar_t*> cases[] = {
        {CarField::Y, L""},           {CarField::X, L"   "},        {CarField::X, L"0,5"},
        {CarField::Z, L"abc"},        {CarField::Angle, L"1."},     {CarField::Angle, L".5"},
        {CarField::X, L"1e5"},        {CarField::X, L"--1"},        {CarField::X, L"1.2.3"},
        {CarField::X, L"+1"},         {CarField::Y, L"1 2"},        {CarField::Y, L"0.0, 1"},
        {CarField::CarId, L"541.0"},  {CarField::Color1, L"1.5"},   {CarField::Color2, L"-"},
        {CarField::Alarm, L"x"},      {CarField::DoorLock, L"\x0661"},  // Arabic-Indic one
        {CarField::CarId, L"\x00A0" L"541"},                             // no-break space
    };
    for (const auto& [field, typed] : cases) {
        try {
            car_line(with(field, typed));
            ADD_FAILURE() << "accepted " << testing::PrintToString(typed);
        } catch (const InvalidField& invalid) {
            EXPECT_EQ(invalid.field(), field) << testing::PrintToString(typed);
        }
    }
}

// The game reads whole numbers into 32-bit integers and decimals into
// 32-bit floats: a value beyond them would become another car.
TEST(CarLine, TakesValuesUpToWhatTheGameHoldsAndNoFurther) {
    const std::string largest_float = "340282346638528859811704183484516925440";
    const std::tuple<CarField, std::string, bool> cases[] = {
        {CarField::CarId, "2147483647", true},
        {CarField::CarId, "2147483648", false},
        {CarField::Color1, "-2147483648", true},
        {CarField::Color1, "-2147483649", false},
        {CarField::Alarm, "99999999999", false},
        {CarField::DoorLock, "00002147483647", true},
        {CarField::DoorLock, "-0", true},
        {CarField::X, largest_float, true},
        {CarField::X, largest_float + ".000", true},
        {CarField::X, largest_float + ".001", false},
        {CarField::Y, "340282346638528859811704183484516925441", false},
        {CarField::Z, "-" + largest_float, true},
        {CarField::Z, "-340282346638528859811704183484516925441", false},
        {CarField::Angle, std::string(39, '0') + "340282346", true},  // zeros in front count for nothing
        {CarField::Angle, "3402823466385288598117041834845169254400", false},
    };
    for (const auto& [field, typed, taken] : cases) {
        const std::wstring text(typed.begin(), typed.end());
        bool was_taken = true;
        try {
            checked_value(field, text);
        } catch (const InvalidField& invalid) {
            was_taken = false;
            EXPECT_EQ(invalid.field(), field);
        }
        EXPECT_EQ(was_taken, taken) << typed;
    }
}

TEST(CarLine, TakesTextsUpToTheLengthOfTheFieldAndNoLonger) {
    struct Case {
        CarField field;
        std::size_t length;
    };
    // The lengths the README gives: 48 characters for the decimals, 16 for
    // the whole numbers.
    for (const Case c : {Case{CarField::X, 48}, Case{CarField::Y, 48}, Case{CarField::Z, 48}, Case{CarField::Angle, 48},
                         Case{CarField::CarId, 16}, Case{CarField::Color1, 16}, Case{CarField::Color2, 16},
                         Case{CarField::Alarm, 16}, Case{CarField::DoorLock, 16}}) {
        EXPECT_EQ(max_length(c.field), c.length);
        // A number with zeros in front, as long as the field takes, and one longer.
        std::wstring at_limit(c.length - 1, L'0');
        at_limit += L'7';
        EXPECT_NO_THROW(checked_value(c.field, at_limit)) << c.length;
        EXPECT_THROW(checked_value(c.field, L"0" + at_limit), InvalidField) << c.length;
        EXPECT_THROW(checked_value(c.field, L" " + at_limit), InvalidField) << "spaces count too";
        EXPECT_THROW(checked_value(c.field, std::wstring(200, L'9')), InvalidField);
    }
}

TEST(CarLine, ALineOfTheLongestValuesStaysFarUnderWhatTheGameReadsOfALine) {
    CarFields longest;
    for (std::size_t i = 0; i < longest.size(); ++i) {
        const auto field = static_cast<CarField>(i);
        longest[i] = std::wstring(max_length(field) - 1, L'0') + L"1";
    }
    const std::string line = car_line(longest);
    EXPECT_LT(line.size() + 2, 300u) << line;
}

// The game keeps a car's heading in a byte of 256 steps to the turn, cut
// toward zero from the radians it reads, as its floats compute them.
TEST(CarLine, GivesTheHeadingTheGameKeepsForTheAngleInDegrees) {
    const std::pair<const wchar_t*, double> cases[] = {
        {L"1.5708", 90.0},          // a quarter turn, a hair over
        {L"1.5707963", 88.59375},   // a hair under: one step less
        {L"90.0", 115.3125},        // the window's first value: 5156.6 degrees, byte 82
        {L"3.1415927", 178.59375},  // pi: the game's 256/360 is a hair short
        {L"-1.5708", 270.0},        // a signed byte: -64 steps
        {L"4.71239", 270.0},
        {L"6.2831853", 358.59375},
        {L"0.0", 0.0},
        {L"-0.01", 0.0},            // toward zero, not down
        {L"0.0246", 1.40625},
        {L" 0.7854 ", 45.0},        // as Add takes it
        {L"100000000", 0.0},        // floats there are 512 steps apart
        {L"340282346638528859811704183484516925440", 0.0},  // past every integer
    };
    for (const auto& [typed, degrees] : cases) {
        EXPECT_EQ(game_heading_degrees(typed), degrees) << testing::PrintToString(typed);
    }
    for (const wchar_t* typed : {L"", L"abc", L"1,5", L"1e5", L".5", L"90.0°"}) {
        EXPECT_EQ(game_heading_degrees(typed), std::nullopt) << testing::PrintToString(typed);
    }
}

}  // namespace
}  // namespace gamefiles
