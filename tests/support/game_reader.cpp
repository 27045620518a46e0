#include "support/game_reader.h"

#include <cctype>
#include <sstream>
#include <vector>

namespace testing_support {
namespace {

std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    std::string current;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(current);
            current.clear();
        } else {
            // The game reads commas and control bytes (CR among them) as spaces.
            current += (c == ',' || static_cast<unsigned char>(c) < 0x20) ? ' ' : c;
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

int car_list_registrations(std::string_view data_list) {
    int count = 0;
    for (const auto& line : lines_of(data_list)) {
        const auto words = words_of(line);
        if (words.size() != 2 || words[0] != "IPL") continue;
        std::string path = words[1];
        for (auto& c : path) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (path == "DATA\\MAPS\\CARS.VRK") ++count;
    }
    return count;
}

int parked_cars(std::string_view car_list) {
    int cars = 0;
    bool in_cars = false;
    for (const auto& line : lines_of(car_list)) {
        const auto words = words_of(line);
        if (words.empty() || words[0][0] == '#') continue;
        if (words.size() == 1 && words[0] == "cars") {
            in_cars = true;
        } else if (words.size() == 1 && words[0] == "end") {
            in_cars = false;
        } else if (in_cars && is_car(words)) {
            ++cars;
        }
    }
    return cars;
}

}  // namespace testing_support
