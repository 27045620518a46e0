#pragma once
// One parked car: the nine values the user types, checked and joined into
// the line the game reads.

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace gamefiles {

// The typed values, in the order in which they stand in the line.
enum class CarField { X, Y, Z, Angle, CarId, Color1, Color2, Alarm, DoorLock };
inline constexpr std::size_t kCarFieldCount = 9;

using CarFields = std::array<std::wstring, kCarFieldCount>;

// A car line holds twelve numbers: X, Y, Z and the angle in radians, which
// may have decimals, then whole numbers: the model, two colours, the
// generator's flags, the alarm and door-lock chances and two delays.
inline constexpr std::size_t kCarNumbers = 12;
inline constexpr std::size_t kDecimalNumbers = 4;
enum class CarNumber : std::size_t { X, Y, Z, Angle, Model, Color1, Color2, Flags, Alarm, DoorLock, Delay1, Delay2 };
// The flag that lets the game make the car even while the player is near.
inline constexpr int kNearbyFlag = 1;
// The flag that lets the car appear whatever the count of parked cars
// («Всегда»). A save's generator keeps it (its bit 0x10); the game's text
// loader drops it: it passes the flags' bit 1 on as a byte of 2 to the
// generator's one-bit field, which keeps bit 0 of it, 0. A line with it
// makes the same generator as one without.
inline constexpr int kAlwaysFlag = 2;

// Where each typed value stands in the line, in the order of CarField.
inline constexpr std::array<CarNumber, kCarFieldCount> kFieldNumbers = {
    CarNumber::X,      CarNumber::Y,      CarNumber::Z,     CarNumber::Angle,    CarNumber::Model,
    CarNumber::Color1, CarNumber::Color2, CarNumber::Alarm, CarNumber::DoorLock,
};
constexpr CarNumber number_of(CarField field) { return kFieldNumbers[static_cast<std::size_t>(field)]; }

enum class NumberKind {
    // Optional minus, digits, optional point and digits: -1520.50. The game
    // keeps it as a 32-bit float: at most 3.4e38 or so either way.
    Decimal,
    // Optional minus and digits: -1 asks the game for a random value. The
    // game keeps it as a 32-bit integer: -2147483648 to 2147483647.
    Whole,
};

NumberKind number_kind(CarField field);

// The longest text a field takes: room for every value the game can hold,
// and short enough that a whole car line stays far under the 511
// characters the game reads of a line (under 300 at the most).
inline constexpr std::size_t kDecimalLength = 48;
inline constexpr std::size_t kWholeLength = 16;
std::size_t max_length(CarField field);

// The limits of the values, as the texts that name them.
inline constexpr std::string_view kLargestDecimal = "340282346638528859811704183484516925440";
inline constexpr std::string_view kLargestWhole = "2147483647";
inline constexpr std::string_view kSmallestWhole = "-2147483648";

// A value that the game could not read as its number. Nothing is written.
class InvalidField : public std::exception {
public:
    explicit InvalidField(CarField field) : field_(field) {}
    CarField field() const noexcept { return field_; }
    const char* what() const noexcept override { return "invalid car value"; }

private:
    CarField field_;
};

// The value as written to the file: the typed text without the spaces around
// it, otherwise unchanged. Raises InvalidField when it is longer than the
// field takes, or not a number of the field's kind that the game can hold.
std::string checked_value(CarField field, std::wstring_view text);

// The number in a whole-number field, where checked_value takes its text;
// nothing where it does not, and for a decimal field.
std::optional<std::int32_t> whole_value(CarField field, std::wstring_view text);

// The number of a text that is_number() takes for a decimal, or of a car
// line's decimal word, as the game's reader makes it before it keeps a
// float of it.
double decimal_number(std::wstring_view text);
double decimal_number(std::string_view text);

// The heading the game gives a car of that angle (the angle field's text,
// in radians), in degrees from 0 up to 360; nothing for a text that is no
// angle the game can read. The game turns radians into degrees and keeps
// them in a signed byte of 256 steps to the turn, cut toward zero, so that
// 90 radians make 115.3 degrees and pi makes 178.6.
std::optional<double> game_heading_degrees(std::wstring_view text);
// The same heading as the game's byte, of an angle it read as `radians`.
std::uint8_t game_heading_step(float radians);

// The twelve numbers of the car line joined by ", ", without the line end.
// The generator's flags are kNearbyFlag where `nearby`, so that the game
// makes the car even while the player is near, and kAlwaysFlag where
// `always`: 0 to 3. The delays are 0.
std::string car_line(const CarFields& fields, bool nearby = false, bool always = false);

}  // namespace gamefiles
