#pragma once
// One parked car: the nine values the user types, checked and joined into
// the line the game reads.

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace gamefiles {

// The typed values, in the order in which they stand in the line.
enum class CarField { X, Y, Z, Angle, CarId, Color1, Color2, Alarm, DoorLock };
inline constexpr std::size_t kCarFieldCount = 9;

using CarFields = std::array<std::wstring, kCarFieldCount>;

enum class NumberKind {
    Decimal,  // optional minus, digits, optional point and digits: -1520.50
    Whole,    // optional minus and digits: -1 asks the game for a random value
};

NumberKind number_kind(CarField field);

// A value that the game could not read as its number. Nothing is written.
class InvalidField : public std::runtime_error {
public:
    explicit InvalidField(CarField field);
    CarField field() const noexcept { return field_; }

private:
    CarField field_;
};

// The value as written to the file: the typed text without the spaces around
// it, otherwise unchanged. Raises InvalidField when it is not a number of the
// field's kind.
std::string checked_value(CarField field, std::wstring_view text);

// The twelve fields of the car line joined by ", ", without the line end.
std::string car_line(const CarFields& fields);

}  // namespace gamefiles
