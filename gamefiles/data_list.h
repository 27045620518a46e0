#pragma once
// The game's data list, data\gta.dat, as Prepare finds it, and the lines
// Prepare adds to it.

#include <array>
#include <string>
#include <string_view>

namespace gamefiles {

// What Prepare appends to register the car list: an empty line, a marker
// comment and the registration itself.
inline constexpr std::string_view kDataListMarker = "#This file remade by Parquell v0.1 Beta by Tomvarek";
inline constexpr std::string_view kRegistration = "IPL DATA\\MAPS\\cars.vrk";
inline constexpr std::array<std::string_view, 3> kRegistrationLines = {"", kDataListMarker, kRegistration};

class DataList {
public:
    explicit DataList(std::string content);

    // The content without what a run that was cut short while appending the
    // registration lines may have left at its end: the start of those
    // lines, without their end. The registration line cut short would make
    // the game load the folder DATA as a file.
    std::string_view clean() const { return std::string_view(content_).substr(0, clean_size_); }
    bool has_unfinished_lines() const { return clean_size_ != content_.size(); }

    // Whether a line of the clean content registers the car list, in any
    // case and with any spaces around it.
    bool registers_car_list() const { return registered_; }

private:
    std::string content_;
    std::size_t clean_size_;
    bool registered_;
};

}  // namespace gamefiles
