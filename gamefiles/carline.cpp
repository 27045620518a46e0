#include "gamefiles/carline.h"

namespace gamefiles {
namespace {

constexpr bool is_digit(wchar_t c) { return c >= L'0' && c <= L'9'; }

std::wstring_view trim_spaces(std::wstring_view text) {
    while (!text.empty() && text.front() == L' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == L' ') text.remove_suffix(1);
    return text;
}

// Consumes a run of digits at the front; false when there is none.
bool take_digits(std::wstring_view& text) {
    std::size_t n = 0;
    while (n < text.size() && is_digit(text[n])) ++n;
    text.remove_prefix(n);
    return n > 0;
}

bool is_number(std::wstring_view text, NumberKind kind) {
    if (!text.empty() && text.front() == L'-') text.remove_prefix(1);
    if (!take_digits(text)) return false;
    if (kind == NumberKind::Decimal && !text.empty() && text.front() == L'.') {
        text.remove_prefix(1);
        if (!take_digits(text)) return false;
    }
    return text.empty();
}

}  // namespace

NumberKind number_kind(CarField field) {
    switch (field) {
        case CarField::X:
        case CarField::Y:
        case CarField::Z:
        case CarField::Angle:
            return NumberKind::Decimal;
        default:
            return NumberKind::Whole;
    }
}

InvalidField::InvalidField(CarField field) : std::runtime_error("invalid car value"), field_(field) {}

std::string checked_value(CarField field, std::wstring_view text) {
    const std::wstring_view value = trim_spaces(text);
    if (!is_number(value, number_kind(field))) throw InvalidField(field);
    // Only ASCII digits, '-' and '.' are left, so each character is one byte.
    return std::string(value.begin(), value.end());
}

std::string car_line(const CarFields& fields) {
    auto value = [&fields](CarField field) {
        return checked_value(field, fields[static_cast<std::size_t>(field)]);
    };
    // The three fixed zeros stand where the game keeps values this tool
    // does not set.
    const std::string parts[] = {
        value(CarField::X),      value(CarField::Y),      value(CarField::Z),
        value(CarField::Angle),  value(CarField::CarId),  value(CarField::Color1),
        value(CarField::Color2), "0",                     value(CarField::Alarm),
        value(CarField::DoorLock), "0",                   "0",
    };
    std::string line = parts[0];
    for (std::size_t i = 1; i < std::size(parts); ++i) {
        line += ", ";
        line += parts[i];
    }
    return line;
}

}  // namespace gamefiles
