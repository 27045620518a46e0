#pragma once
// The car list, data\maps\cars.vrk, as the game's loader reads it: an IPL
// file, whose sections begin with a line that starts with the section's
// name and end with a line that starts with "end". The game makes parked
// cars of the lines of its "cars" sections only.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gamefiles/carline.h"
#include "gamefiles/file_mark.h"
#include "gamefiles/textfile.h"

namespace gamefiles {

inline constexpr std::string_view kCarsSection = "cars";

// Where a new car line goes so that the game reads it.
struct CarPlace {
    enum class Kind {
        AtEnd,       // the file ends inside a "cars" section: after its last line
        BeforeEnd,   // its last "cars" section is closed: before the "end" that closes it
        NewSection,  // it has no "cars" section: after a "cars" line added at its end
        Nowhere,     // it has none and ends inside another section: no place the game reads
    };
    Kind kind = Kind::NewSection;
    std::uint64_t end_line = 0;  // BeforeEnd: where the line of that "end" begins
    // AtEnd and NewSection: the last line lacks its line feed, and is to be
    // completed first.
    bool unfinished = false;
    std::string open_section;  // Nowhere: the name of the section the file ends in
};

// Reads the car list through once.
CarPlace find_car_place(FileReader& file);

// The section that a line outside any section begins, if any.
std::optional<std::string_view> section_begun_by(std::string_view line);

// One line of a "cars" section, as the game reads it: a parked car, or a
// line it drops without a word, and why.
struct PlacedCar {
    enum class Fault {
        None,
        Count,         // not twelve numbers
        NotANumber,    // a word that is no number, at `field`
        Decimal,       // a decimal where the game reads a whole number, at `field`
        // Longer than the game reads of a line, and cut where the part it
        // reads makes no car (the rest it reads as a line of its own).
        TooLong,
    };
    std::uint64_t start = 0;          // where its line begins in the file
    std::vector<std::string> words;   // as they stand in the line
    Fault fault = Fault::None;
    std::size_t field = 0;            // the number at fault, as a CarNumber
    // Where the part of its line that the game reads ends, before any line
    // feed, and whether the line goes on past it (past 511 characters).
    std::uint64_t end = 0;
    bool goes_on = false;
    // Where its flags word begins in the file: a line with the numbers' places.
    std::uint64_t flags_at = 0;

    bool readable() const { return fault == Fault::None; }
    // The line has the twelve numbers' places, whether or not each is a number.
    bool has_numbers() const { return words.size() == kCarNumbers; }
    // A number as written; the line has the places.
    const std::string& number(CarNumber n) const { return words[static_cast<std::size_t>(n)]; }
    const std::string& number(CarField f) const { return number(number_of(f)); }
    // The nine values of a readable line, as written, for the fields.
    CarFields fields() const;
    // The flags hold kNearbyFlag, or kAlwaysFlag; false where they are no
    // whole number.
    bool nearby() const;
    bool always() const;
    // The angle in degrees (the line holds radians); nothing where it is no number.
    std::optional<double> angle_degrees() const;
    // A decimal number of the line, such as X or Y; nothing where it is none.
    std::optional<double> decimal(CarNumber n) const;
    // A whole number of the line, such as the model, as the game's integer
    // holds it (its low 32 bits); nothing where it is none.
    std::optional<std::int32_t> whole(CarNumber n) const;

private:
    bool has_flag(int flag) const;
};

// What a file held when it was read, to tell whether it has changed since.
struct PlacedCars {
    std::vector<PlacedCar> cars;  // in the order of the file
    FileMark mark;
};

// Reads the car list through once: the lines of its "cars" sections.
PlacedCars read_placed_cars(FileReader& file);
PlacedCars read_placed_cars(const std::wstring& path);

// The car list has changed since it was shown: nothing is written.
class ChangedSinceShown : public std::exception {
public:
    explicit ChangedSinceShown(std::wstring path) : path_(std::move(path)) {}
    const std::wstring& path() const noexcept { return path_; }
    const char* what() const noexcept override { return "the car list changed since it was read"; }

private:
    std::wstring path_;
};

// A car list with no place the game reads a new car from (CarPlace::Nowhere).
// Nothing is written.
class NoPlaceForCar : public std::exception {
public:
    NoPlaceForCar(std::wstring path, std::string open_section)
        : path_(std::move(path)), open_section_(std::move(open_section)) {}
    const std::wstring& path() const noexcept { return path_; }
    // The section the file ends in, unclosed.
    const std::string& open_section() const noexcept { return open_section_; }
    const char* what() const noexcept override { return "no place for a car in the car list"; }

private:
    std::wstring path_;
    std::string open_section_;
};

}  // namespace gamefiles
