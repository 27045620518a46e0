#include "gamefiles/game_data.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "gamefiles/game_text.h"
#include "gamefiles/io_failure.h"
#include "gamefiles/paths.h"
#include "win32/text.h"

namespace gamefiles {
namespace {

// The data lists, in the order in which the game loads them.
constexpr std::array<GameFile, 2> kDataLists = {GameFile::DefaultDataList, GameFile::DataList};

// The sections of an IDE file other than "cars", and of carcols.dat other than "col".
constexpr std::string_view kOtherIdeSections[] = {"objs", "tobj", "weap", "hier", "anim", "peds", "path", "2dfx", "txdp"};
constexpr std::string_view kOtherColourSections[] = {"car"};  // "car" and "car4": each car's colours

// Calls `take` with each line of the file's sections named `wanted`. A line
// outside a section that starts with a section's name begins that section
// (any other is passed over), and a line that starts with "end" ends it.
template <typename Take>
void read_section(const std::wstring& path, std::string_view wanted, std::span<const std::string_view> others,
                  Take take) {
    enum class Section { None, Wanted, Other };
    LoaderLines lines(path);
    Section section = Section::None;
    // Within another section, only the line that ends it counts: the lines
    // that do not hold its word are passed over unread.
    while (const auto line = section == Section::Other ? lines.next_holding(kSectionEnd) : lines.next()) {
        if (section == Section::None) {
            if (line->starts_with(wanted)) {
                section = Section::Wanted;
            } else if (std::any_of(others.begin(), others.end(), [&](std::string_view o) { return line->starts_with(o); })) {
                section = Section::Other;
            }
        } else if (ends_section(*line)) {
            section = Section::None;
        } else if (section == Section::Wanted) {
            take(*line);
        }
    }
}

constexpr auto kById = [](const Vehicle& vehicle, std::int32_t id) { return vehicle.id < id; };

// A number of digits only, as an ID stands in an IDE file; nothing for any
// other word.
std::optional<std::int32_t> id_of(std::string_view word) {
    if (word.empty() || word.size() > 10) return std::nullopt;
    std::int64_t id = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return std::nullopt;
        id = id * 10 + (c - '0');
    }
    if (id > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(id);
}

// A line of a "cars" section: ID, model name, texture dictionary, type, and more.
void add_vehicle(std::string_view line, std::vector<Vehicle>& vehicles) {
    Words words(line);
    const std::optional<std::int32_t> id = id_of(words.next());
    const std::string_view model = words.next();
    if (!id || model.empty()) return;
    words.next();  // the texture dictionary
    Vehicle vehicle{*id, std::string(model), std::string(words.next())};
    const auto at = std::lower_bound(vehicles.begin(), vehicles.end(), *id, kById);
    if (at != vehicles.end() && at->id == *id) {
        *at = std::move(vehicle);
    } else {
        vehicles.insert(at, std::move(vehicle));
    }
}

// The path that a data list's "IDE" line names, relative to the game folder.
std::optional<std::string> ide_path(std::string_view line) {
    if (line.size() < 4 || !line.starts_with("IDE") || !is_loader_blank(line[3])) return std::nullopt;
    std::string path = loader_text(line.substr(4));
    if (path.empty()) return std::nullopt;
    return path;
}

// Raises ReadStopped when the read is to stop.
void check(const std::function<bool()>& stop) {
    if (stop && stop()) throw ReadStopped{};
}

std::vector<Vehicle> read_vehicles(std::wstring_view folder, const std::function<bool()>& stop) {
    std::vector<Vehicle> vehicles;
    for (const GameFile data_list : kDataLists) {
        check(stop);
        LoaderLines lines(game_path(folder, data_list));
        while (const auto line = lines.next()) {
            const auto path = ide_path(*line);
            if (!path) continue;
            check(stop);
            read_section(game_path(folder, win32::widen(*path)), "cars", kOtherIdeSections,
                         [&](std::string_view car) { add_vehicle(car, vehicles); });
        }
    }
    return vehicles;
}

// The colours of the "col" section, one a line.
std::int32_t read_colour_count(std::wstring_view folder) {
    std::int32_t colours = 0;
    read_section(game_path(folder, GameFile::Colours), "col", kOtherColourSections,
                 [&](std::string_view) { colours = std::min(colours + 1, GameData::kColourTableSize); });
    return colours;
}

}  // namespace

GameData GameData::read(std::wstring_view folder, const std::function<bool()>& stop) {
    GameData game;
    // What cannot be read stays unread: the unmodified game's ranges stand in.
    try {
        game.vehicles_ = read_vehicles(folder, stop);
    } catch (const IoFailure&) {
    }
    check(stop);
    try {
        game.colours_ = read_colour_count(folder);
    } catch (const IoFailure&) {
    }
    return game;
}

GameData GameData::of_folder(const GameFolder& folder, const std::function<bool()>& stop) {
    return folder.holds_game() ? read(folder.text(), stop) : GameData();
}

const Vehicle* GameData::vehicle(std::int32_t id) const {
    const auto at = std::lower_bound(vehicles_.begin(), vehicles_.end(), id, kById);
    return at != vehicles_.end() && at->id == id ? &*at : nullptr;
}

bool GameData::has_vehicle(std::int32_t id) const {
    if (vehicles_read()) return vehicle(id) != nullptr;
    return id >= kUnmodifiedLowestId && id <= kUnmodifiedHighestId;
}

bool GameData::takes(CarField field, std::int32_t value) const {
    switch (field) {
        case CarField::CarId:
            return value == -1 || has_vehicle(value);
        case CarField::Color1:
        case CarField::Color2:
            return value == -1 || (value >= 0 && value < colour_count());
        case CarField::Alarm:
        case CarField::DoorLock:
            return value >= 0 && value <= kHighestChance;
        default:
            return true;
    }
}

Accepted GameData::accepted(CarField field) const {
    switch (field) {
        case CarField::CarId:
            if (!vehicles_read()) {
                return {kUnmodifiedLowestId, kUnmodifiedHighestId,
                        static_cast<std::size_t>(kUnmodifiedHighestId - kUnmodifiedLowestId + 1), true, false};
            }
            return {vehicles_.front().id, vehicles_.back().id, vehicles_.size(), true, true};
        case CarField::Color1:
        case CarField::Color2:
            return {0, colour_count() - 1, static_cast<std::size_t>(colour_count()), true, colours_read()};
        case CarField::Alarm:
        case CarField::DoorLock:
            return {0, kHighestChance, kHighestChance + 1, false, true};
        default:
            return {};  // any value: nothing to say
    }
}

void check_in_game(const CarFields& fields, const GameData& game) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto field = static_cast<CarField>(i);
        const std::optional<std::int32_t> value = whole_value(field, fields[i]);
        if (value && !game.takes(field, *value)) throw NotInGame(field, game.accepted(field));
    }
}

}  // namespace gamefiles
