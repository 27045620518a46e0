#include "gamefiles/carline.h"

#include <bit>
#include <cmath>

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

// Compares two runs of digits without leading zeros as the numbers they are.
int compare_digits(std::wstring_view a, std::string_view b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != static_cast<wchar_t>(b[i])) return a[i] < static_cast<wchar_t>(b[i]) ? -1 : 1;
    }
    return 0;
}

std::wstring_view without_leading_zeros(std::wstring_view digits) {
    while (!digits.empty() && digits.front() == L'0') digits.remove_prefix(1);
    return digits;
}

// Whether the text is a number of the kind, within what the game holds.
bool is_number(std::wstring_view text, NumberKind kind) {
    const bool negative = !text.empty() && text.front() == L'-';
    if (negative) text.remove_prefix(1);
    const std::wstring_view rest = text;
    if (!take_digits(text)) return false;
    const std::wstring_view whole = without_leading_zeros(rest.substr(0, rest.size() - text.size()));
    bool fraction = false;  // a fraction other than zero
    if (kind == NumberKind::Decimal && !text.empty() && text.front() == L'.') {
        text.remove_prefix(1);
        fraction = text.find_first_not_of(L'0') != std::wstring_view::npos;
        if (!take_digits(text)) return false;
    }
    if (!text.empty()) return false;
    if (kind == NumberKind::Whole) return compare_digits(whole, negative ? kSmallestWhole.substr(1) : kLargestWhole) <= 0;
    const int order = compare_digits(whole, kLargestDecimal);
    return order < 0 || (order == 0 && !fraction);
}

// The typed text without the spaces around it, where it is a number that
// the field takes.
std::optional<std::wstring_view> valid_value(CarField field, std::wstring_view text) {
    const std::wstring_view value = trim_spaces(text);
    if (text.size() > max_length(field) || !is_number(value, number_kind(field))) return std::nullopt;
    return value;
}

// The number of a decimal's text (an optional minus, digits, an optional
// point and digits), to within a hair of the nearest double: more than 15
// digits after the point change no float.
template <typename Char>
double decimal_of_text(std::basic_string_view<Char> text) {
    const bool negative = !text.empty() && text.front() == Char('-');
    if (negative) text.remove_prefix(1);
    double whole = 0;
    std::uint64_t fraction = 0;
    std::uint64_t scale = 1;
    bool after_point = false;
    for (Char c : text) {
        const auto digit = static_cast<unsigned>(c - Char('0'));
        if (c == Char('.')) {
            after_point = true;
        } else if (!after_point) {
            whole = whole * 10 + digit;
        } else if (scale < 1'000'000'000'000'000u) {
            fraction = fraction * 10 + digit;
            scale *= 10;
        }
    }
    const double number = whole + static_cast<double>(fraction) / static_cast<double>(scale);
    return negative ? -number : number;
}

}  // namespace

double decimal_number(std::wstring_view text) { return decimal_of_text(text); }
double decimal_number(std::string_view text) { return decimal_of_text(text); }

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

std::size_t max_length(CarField field) {
    return number_kind(field) == NumberKind::Decimal ? kDecimalLength : kWholeLength;
}

std::string checked_value(CarField field, std::wstring_view text) {
    const std::optional<std::wstring_view> value = valid_value(field, text);
    if (!value) throw InvalidField(field);
    // Only ASCII digits, '-' and '.' are left, so each character is one byte.
    return std::string(value->begin(), value->end());
}

std::optional<std::int32_t> whole_value(CarField field, std::wstring_view text) {
    if (number_kind(field) != NumberKind::Whole) return std::nullopt;
    std::optional<std::wstring_view> value = valid_value(field, text);
    if (!value) return std::nullopt;
    const bool negative = value->front() == L'-';
    if (negative) value->remove_prefix(1);
    std::int64_t number = 0;  // within 32 bits: the text passed the check
    for (wchar_t digit : *value) number = number * 10 + (digit - L'0');
    return static_cast<std::int32_t>(negative ? -number : number);
}

std::optional<double> game_heading_degrees(std::wstring_view text) {
    const std::optional<std::wstring_view> value = valid_value(CarField::Angle, text);
    if (!value) return std::nullopt;
    return game_heading_step(static_cast<float>(decimal_number(*value))) * 360.0 / 256.0;
}

std::uint8_t game_heading_step(float radians) {
    // The exe's own constants, each a step of a float below the correctly
    // rounded value: radians to degrees in the text loader, degrees to
    // 1/256 turns in the generator's setup. The game runs its x87 at a
    // float's precision (Direct3D sets it so), and each product is rounded
    // to a float; the stores make that so here.
    constexpr float kDegreesPerRadian = std::bit_cast<float>(0x42652EE0u);  // 57.295776
    constexpr float kStepsPerDegree = std::bit_cast<float>(0x3F360B60u);    // 256/360
    const volatile float degrees = radians * kDegreesPerRadian;
    const volatile float steps = degrees * kStepsPerDegree;
    // Cut toward zero to a 64-bit integer, of which the byte is the lowest
    // eight bits; beyond 64 bits the processor gives 0x8000000000000000.
    constexpr float kBeyond = 9223372036854775808.0f;  // 2^63
    const float cut = steps;
    const std::int64_t whole = std::fabs(cut) < kBeyond ? static_cast<std::int64_t>(cut) : 0;
    return static_cast<std::uint8_t>(static_cast<std::uint64_t>(whole) & 0xFFu);
}

std::string car_line(const CarFields& fields, bool nearby, bool always) {
    // The delays are zeros: the game never reads them.
    std::array<std::string, kCarNumbers> parts;
    parts.fill("0");
    for (std::size_t i = 0; i < kCarFieldCount; ++i) {
        parts[static_cast<std::size_t>(kFieldNumbers[i])] = checked_value(static_cast<CarField>(i), fields[i]);
    }
    const int flags = (nearby ? kNearbyFlag : 0) | (always ? kAlwaysFlag : 0);
    static_assert((kNearbyFlag | kAlwaysFlag) < 10, "written as one digit");
    parts[static_cast<std::size_t>(CarNumber::Flags)] = std::string(1, static_cast<char>('0' + flags));
    std::string line = parts[0];
    for (std::size_t i = 1; i < std::size(parts); ++i) {
        line += ", ";
        line += parts[i];
    }
    return line;
}

}  // namespace gamefiles
