#include "support/game_reader.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace testing_support {
namespace {

constexpr std::size_t kGameLineLength = 511;

std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    std::string current;
    std::size_t read = 0;  // characters of the file's line the game has read
    bool cut = false;      // a NUL came: the rest of what is read is not the line's
    for (char c : text) {
        if (read == kGameLineLength) {
            lines.push_back(current);
            current.clear();
            read = 0;
            cut = false;
        }
        ++read;
        if (c == '\n') {
            lines.push_back(current);
            current.clear();
            read = 0;
            cut = false;
        } else if (c == '\0') {
            cut = true;
        } else if (!cut) {
            // The game compares each byte with a space as a signed char:
            // control bytes (CR among them) and bytes from 0x80 on are
            // spaces to it, and so are commas.
            const auto byte = static_cast<unsigned char>(c);
            current += (c == ',' || byte < 0x20 || byte >= 0x80) ? ' ' : c;
        }
    }
    if (!current.empty()) lines.push_back(current);
    return lines;
}

std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

bool is_whole(const std::string& w) {
    std::size_t i = (w.size() > 1 && w[0] == '-') ? 1 : 0;
    if (i == w.size()) return false;
    for (; i < w.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(w[i]))) return false;
    }
    return true;
}

bool is_decimal(const std::string& w) {
    const auto point = w.find('.');
    if (point == std::string::npos) return is_whole(w);
    const std::string fraction = w.substr(point + 1);
    return is_whole(w.substr(0, point)) && !fraction.empty() && fraction[0] != '-' && is_whole(fraction);
}

bool is_car(const std::vector<std::string>& words) {
    if (words.size() != 12) return false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!(i < 4 ? is_decimal(words[i]) : is_whole(words[i]))) return false;
    }
    return true;
}

}  // namespace

// Whether the path, relative to the game folder, is the car list's as
// Windows resolves paths (its own rules, asked of it).
bool is_car_list_path(const std::string& path) {
    // The game opens it from the game folder: a path from the drive's root,
    // or of a drive, is some other file.
    if (path.empty() || path[0] == '\\' || path[0] == '/' || path.find(':') != std::string::npos) return false;
    const std::wstring root = L"C:\\game\\";
    const std::wstring wide = root + std::wstring(path.begin(), path.end());
    wchar_t full[1024];
    const DWORD n = GetFullPathNameW(wide.c_str(), 1024, full, nullptr);
    if (n == 0 || n >= 1024) return false;
    return _wcsicmp(full, L"C:\\game\\data\\maps\\cars.vrk") == 0;
}

int car_list_registrations(std::string_view data_list) {
    int count = 0;
    for (const auto& line : lines_of(data_list)) {
        // The loader compares the first three letters with their case, and
        // opens the rest of the line from its fifth character on.
        const std::string text = line.substr(std::min(line.find_first_not_of(' '), line.size()));
        if (text.size() > 4 && text.compare(0, 3, "IPL") == 0 && is_car_list_path(text.substr(4))) ++count;
    }
    return count;
}

bool ends_in_partial_line_of_ours(std::string_view data_list) {
    const std::size_t last_end = data_list.rfind('\n');
    const std::string_view last = data_list.substr(last_end == std::string_view::npos ? 0 : last_end + 1);
    if (last.empty()) return false;
    for (std::string_view ours : {"#This file remade by Parquell v0.1 Beta by Tomvarek\r", "IPL DATA\\MAPS\\cars.vrk\r"}) {
        if (ours.substr(0, last.size()) == last) return true;
    }
    return false;
}

std::vector<std::string> parked_car_values(std::string_view car_list) {
    static const char* const kSections[] = {"inst", "cull", "path", "grge", "enex", "pick", "cars",
                                            "jump", "tcyc", "auzo", "mult", "zone", "occl"};
    std::vector<std::string> cars;
    std::string section;  // empty: between sections
    for (const auto& line : lines_of(car_list)) {
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos || line[first] == '#') continue;
        const std::string text = line.substr(first);
        if (section.empty()) {
            for (const char* name : kSections) {
                if (text.rfind(name, 0) == 0) section = name;
            }
        } else if (text.rfind("end", 0) == 0) {
            section.clear();
        } else if (section == "cars") {
            const auto words = words_of(text);
            if (!is_car(words)) continue;
            std::string values = words[0];
            for (std::size_t i = 1; i < words.size(); ++i) values += " " + words[i];
            cars.push_back(values);
        }
    }
    return cars;
}

int parked_cars(std::string_view car_list) { return static_cast<int>(parked_car_values(car_list).size()); }

std::vector<std::string> parked_car_generators(std::string_view car_list) {
    // %d keeps the low 32 bits of a whole number.
    const auto whole = [](const std::string& word) {
        std::uint32_t n = 0;
        for (char c : word) {
            if (c != '-') n = n * 10u + static_cast<std::uint32_t>(c - '0');
        }
        return word[0] == '-' ? 0u - n : n;
    };
    std::vector<std::string> generators;
    for (const std::string& values : parked_car_values(car_list)) {
        const std::vector<std::string> words = words_of(values);
        std::vector<std::string> kept;
        const auto keep = [&](long long value) { kept.push_back(std::to_string(value)); };
        for (std::size_t i = 0; i < 3; ++i) {
            keep(static_cast<std::int16_t>(static_cast<long long>(std::strtof(words[i].c_str(), nullptr) * 8.0f)));
        }
        const float degrees = std::strtof(words[3].c_str(), nullptr) * 57.295776f;
        keep(static_cast<std::int8_t>(static_cast<long long>(degrees * (256.0f / 360.0f))));
        keep(static_cast<std::int16_t>(whole(words[4])));
        keep(static_cast<std::uint8_t>(whole(words[5])));
        keep(static_cast<std::uint8_t>(whole(words[6])));
        // The bytes the loader passes on, and the one bit the setup keeps of each.
        const std::uint32_t flags = whole(words[7]);
        const auto high_priority = static_cast<std::uint8_t>(flags & 1);
        const auto ignore_limit = static_cast<std::uint8_t>(flags & 2);
        keep(high_priority & 1);
        keep(ignore_limit & 1);
        keep(static_cast<std::uint8_t>(whole(words[8])));
        keep(static_cast<std::uint8_t>(whole(words[9])));
        keep(static_cast<std::uint16_t>(whole(words[10])));
        keep(static_cast<std::uint16_t>(whole(words[11])));
        std::string generator = kept[0];
        for (std::size_t i = 1; i < kept.size(); ++i) generator += " " + kept[i];
        generators.push_back(generator);
    }
    return generators;
}

std::string broken_promises(const ScratchFolder& game, int confirmed_cars) {
    std::string broken;
    const std::string data_list = game.read(L"data\\gta.dat");
    const int registrations = car_list_registrations(data_list);
    const bool car_list_present = game.exists(L"data\\maps\\cars.vrk");
    if (registrations > 1) broken += "the data list registers the car list " + std::to_string(registrations) + " times; ";
    if (registrations > 0 && !car_list_present) broken += "the data list registers a car list that is missing; ";
    if (ends_in_partial_line_of_ours(data_list)) broken += "the data list ends in a partial line; ";
    const int cars = car_list_present ? parked_cars(game.read(L"data\\maps\\cars.vrk")) : 0;
    if (cars != confirmed_cars) {
        broken += "the game would read " + std::to_string(cars) + " cars, but " + std::to_string(confirmed_cars) +
                  " were confirmed; ";
    }
    return broken;
}

}  // namespace testing_support
