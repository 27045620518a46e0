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

}  // namespace
}  // namespace gamefiles
