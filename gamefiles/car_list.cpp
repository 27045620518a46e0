#include "gamefiles/car_list.h"

#include <algorithm>
#include <numbers>
#include <optional>

#include "gamefiles/game_text.h"

namespace gamefiles {
namespace {

// The sections of an IPL file.
constexpr std::string_view kSections[] = {"inst", "cull", "path", "grge", "enex", "pick", "cars",
                                          "jump", "tcyc", "auzo", "mult", "zone", "occl"};

bool is_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Optional minus and digits.
bool is_whole(std::string_view word) {
    if (word.size() > 1 && word.front() == '-') word.remove_prefix(1);
    return is_digits(word);
}

// A whole number, or one with a point and digits after it.
bool is_decimal(std::string_view word) {
    const std::size_t point = word.find('.');
    if (point == std::string_view::npos) return is_whole(word);
    return is_whole(word.substr(0, point)) && is_digits(word.substr(point + 1));
}

// The words of the line, whose text begins at `text_start` in the file,
// and what keeps the game from making a car of it.
void read_numbers(PlacedCar& car, std::string_view line, std::uint64_t text_start) {
    Words words(line);
    for (std::string_view word = words.next(); !word.empty(); word = words.next()) {
        if (car.words.size() == static_cast<std::size_t>(CarNumber::Flags)) {
            car.flags_at = text_start + static_cast<std::uint64_t>(word.data() - line.data());
        }
        car.words.emplace_back(word);
    }
    if (car.words.size() != kCarNumbers) {
        car.fault = PlacedCar::Fault::Count;
        return;
    }
    for (std::size_t i = 0; i < kCarNumbers; ++i) {
        const std::string& word = car.words[i];
        if (i < kDecimalNumbers ? is_decimal(word) : is_whole(word)) continue;
        car.fault = i >= kDecimalNumbers && is_decimal(word) ? PlacedCar::Fault::Decimal : PlacedCar::Fault::NotANumber;
        car.field = i;
        return;
    }
}

// The number a decimal word stands for; the word is one.
double decimal_value(std::string_view word) {
    const bool negative = !word.empty() && word.front() == '-';
    if (negative) word.remove_prefix(1);
    double value = 0;
    double unit = 0;  // of the digit after the point; 0 before it
    for (char c : word) {
        if (c == '.') {
            unit = 0.1;
        } else if (unit == 0) {
            value = value * 10 + (c - '0');
        } else {
            value += (c - '0') * unit;
            unit /= 10;
        }
    }
    return negative ? -value : value;
}

// The low 32 bits of a whole word, as the game's integer holds them.
std::uint32_t whole_bits(std::string_view word) {
    const bool negative = word.front() == '-';
    if (negative) word.remove_prefix(1);
    std::uint32_t bits = 0;
    for (char c : word) bits = bits * 10 + static_cast<std::uint32_t>(c - '0');
    return negative ? 0u - bits : bits;
}

}  // namespace

CarFields PlacedCar::fields() const {
    CarFields fields;
    // The numbers of a readable line are digits, '-' and '.', one byte each.
    for (std::size_t i = 0; i < kCarFieldCount; ++i) {
        const std::string& word = number(static_cast<CarField>(i));
        fields[i].assign(word.begin(), word.end());
    }
    return fields;
}

bool PlacedCar::nearby() const { return has_flag(kNearbyFlag); }
bool PlacedCar::always() const { return has_flag(kAlwaysFlag); }

bool PlacedCar::has_flag(int flag) const {
    if (!has_numbers()) return false;
    const std::string& flags = number(CarNumber::Flags);
    return is_whole(flags) && (whole_bits(flags) & static_cast<std::uint32_t>(flag)) != 0;
}

std::optional<double> PlacedCar::angle_degrees() const {
    if (!has_numbers() || !is_decimal(number(CarNumber::Angle))) return std::nullopt;
    return decimal_value(number(CarNumber::Angle)) * 180 / std::numbers::pi;
}

std::optional<double> PlacedCar::decimal(CarNumber n) const {
    if (!has_numbers() || !is_decimal(number(n))) return std::nullopt;
    return decimal_value(number(n));
}

std::optional<std::int32_t> PlacedCar::whole(CarNumber n) const {
    if (!has_numbers() || !is_whole(number(n))) return std::nullopt;
    return static_cast<std::int32_t>(whole_bits(number(n)));
}

std::optional<std::string_view> section_begun_by(std::string_view line) {
    const auto section =
        std::find_if(std::begin(kSections), std::end(kSections), [&](std::string_view s) { return line.starts_with(s); });
    if (section == std::end(kSections)) return std::nullopt;
    return *section;
}

PlacedCars read_placed_cars(const std::wstring& path) {
    FileReader reader(path, Sharing::Any);
    return read_placed_cars(reader);
}

PlacedCars read_placed_cars(FileReader& file) {
    PlacedCars placed;
    file.also_to([&mark = placed.mark](std::string_view piece) { mark.add(piece); });
    LoaderLines lines(file);
    std::optional<std::string_view> section;
    // The car whose line went on past what the game reads of a line.
    std::optional<std::uint64_t> going_on;
    while (const auto line = lines.next()) {
        const bool part_of_last = going_on && *going_on == lines.file_line_start();
        going_on = lines.goes_on() ? std::optional(lines.file_line_start()) : std::nullopt;
        if (!section) {
            section = section_begun_by(*line);
        } else if (ends_section(*line)) {
            section.reset();
        } else if (*section == kCarsSection) {
            // The rest of a line longer than the game reads: where the
            // part it did read makes no car, the length is why.
            if (part_of_last && !placed.cars.empty() && placed.cars.back().start == lines.file_line_start()) {
                if (!placed.cars.back().readable()) placed.cars.back().fault = PlacedCar::Fault::TooLong;
                continue;
            }
            PlacedCar& car = placed.cars.emplace_back();
            car.start = lines.file_line_start();
            car.end = lines.line_end();
            car.goes_on = lines.goes_on();
            read_numbers(car, *line, lines.text_start());
        }
    }
    file.also_to(nullptr);
    return placed;
}

CarPlace find_car_place(FileReader& file) {
    LoaderLines lines(file);
    std::optional<std::string_view> section;  // the one the lines read so far stand in
    std::optional<std::uint64_t> cars_closed_at;
    // Within a section, only the line that ends it counts: the lines that
    // do not hold its word are passed over unread.
    while (const auto line = section ? lines.next_holding(kSectionEnd) : lines.next()) {
        if (!section) {
            section = section_begun_by(*line);
        } else if (ends_section(*line)) {
            if (*section == kCarsSection) cars_closed_at = lines.line_start();
            section.reset();
        }
    }
    CarPlace place;
    place.unfinished = lines.ends_unfinished();
    if (section == kCarsSection) {
        place.kind = CarPlace::Kind::AtEnd;
    } else if (cars_closed_at) {
        place.kind = CarPlace::Kind::BeforeEnd;
        place.end_line = *cars_closed_at;
    } else if (!section) {
        place.kind = CarPlace::Kind::NewSection;
    } else {
        place.kind = CarPlace::Kind::Nowhere;
        place.open_section = std::string(*section);
    }
    return place;
}

}  // namespace gamefiles
