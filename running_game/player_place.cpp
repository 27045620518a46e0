#include "running_game/player_place.h"

#include <windows.h>

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "gamefiles/paths.h"
#include "running_game/game_process.h"

namespace running_game {
namespace {

// The addresses below are those of an exe loaded where it was linked to
// be; one loaded elsewhere has all of them moved by the same amount.
constexpr GameAddress kLinkedBase = 0x400000;

// The editions whose memory is known here: each holds this mark at an
// address of its own. Others (1.01, the later Steam builds) lay out
// their memory differently.
constexpr std::uint32_t kVersionMark = 0x94BF;
constexpr GameAddress kVersionMarks[] = {
    0x82457C,  // 1.0 US
    0x8245BC,  // 1.0 EU
};

// In both editions: the first player's ped, a pointer into the game's heap
// (0 until a game is started or loaded).
constexpr GameAddress kPlayerPed = 0xB7CD98;

// A ped or a vehicle, from its start: its matrix, or when it has none its
// plain place (x, y, z and heading).
constexpr std::size_t kEntityPlace = 0x04;
constexpr std::size_t kEntityMatrix = 0x14;
constexpr std::size_t kEntityHead = 0x18;  // as much as a vehicle needs
// A ped: the flag that it sits in a vehicle, its heading, its vehicle.
constexpr std::size_t kPedFlags = 0x46D;
constexpr std::uint8_t kInVehicle = 0x01;
constexpr std::size_t kPedHeading = 0x558;
constexpr std::size_t kPedVehicle = 0x58C;
constexpr std::size_t kPedHead = 0x590;  // as much as a ped needs
// A matrix: the forward axis and the position.
constexpr std::size_t kMatrixForward = 0x10;
constexpr std::size_t kMatrixPosition = 0x30;
constexpr std::size_t kMatrixSize = 0x40;

// A value of the game's memory, copied out of bytes read in one piece.
template <typename Value, std::size_t N>
Value field(const std::array<unsigned char, N>& bytes, std::size_t offset) {
    static_assert(std::is_trivially_copyable_v<Value>);
    Value value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

std::wstring folder_of(const std::wstring& file) {
    const std::size_t slash = file.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : file.substr(0, slash);
}

// The folder as the system would open it: full, without trailing separators.
std::wstring full_folder(std::wstring_view folder) {
    const std::wstring given(folder);
    std::wstring full(32768, L'\0');
    const DWORD n = GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    full.resize(n > 0 && n < full.size() ? n : 0);
    while (!full.empty() && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
    return full;
}

bool same_path(const std::wstring& a, const std::wstring& b) {
    return !a.empty() && CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The running game: the one started from the folder, else the first.
DWORD chosen_game(std::wstring_view game_folder) {
    // The game's exe under the names of its disc and Steam editions.
    const std::wstring_view names[] = {gamefiles::relative_path(gamefiles::GameFile::Executable),
                                       gamefiles::relative_path(gamefiles::GameFile::SteamExecutable)};
    const std::vector<DWORD> games = processes_named(names, std::size(names));
    if (games.empty()) throw PlaceFailure(PlaceFailureKind::NotRunning);
    const std::wstring folder = full_folder(game_folder);
    for (DWORD game : games) {
        if (same_path(folder_of(exe_path(game)), folder)) return game;
    }
    return games.front();
}

void check_version(const GameProcess& game, GameAddress shift) {
    for (GameAddress mark : kVersionMarks) {
        // An address an edition does not have may not be readable at all.
        try {
            if (game.read<std::uint32_t>(mark + shift) == kVersionMark) return;
        } catch (const PlaceFailure&) {
        }
    }
    throw PlaceFailure(PlaceFailureKind::UnknownVersion);
}

// The place of a ped or vehicle whose first bytes are given. A ped turns
// by a heading of its own; a vehicle faces along its matrix's forward axis.
template <std::size_t N>
Place place_of(const GameProcess& game, const std::array<unsigned char, N>& entity, bool is_ped) {
    Place place;
    const auto matrix_at = field<GameAddress>(entity, kEntityMatrix);
    if (matrix_at == 0) {
        place.x = field<float>(entity, kEntityPlace);
        place.y = field<float>(entity, kEntityPlace + 4);
        place.z = field<float>(entity, kEntityPlace + 8);
        place.heading = field<float>(entity, kEntityPlace + 12);
        return place;
    }
    // Position and axes in one read, so that they belong together.
    std::array<unsigned char, kMatrixSize> matrix;
    game.read(matrix_at, matrix.data(), matrix.size());
    place.x = field<float>(matrix, kMatrixPosition);
    place.y = field<float>(matrix, kMatrixPosition + 4);
    place.z = field<float>(matrix, kMatrixPosition + 8);
    if (is_ped) {
        place.heading = field<float>(entity, kPedHeading);
    } else {
        const auto forward_x = field<float>(matrix, kMatrixForward);
        const auto forward_y = field<float>(matrix, kMatrixForward + 4);
        place.heading = std::atan2(-forward_x, forward_y);
    }
    return place;
}

// Numbers that no place in the game's world has are not taken for one.
Place checked(Place place) {
    for (float value : {place.x, place.y, place.z, place.heading}) {
        if (!std::isfinite(value) || std::fabs(value) >= 1e9f) throw PlaceFailure(PlaceFailureKind::Unreadable);
    }
    // Whole turns taken off: -pi to pi.
    constexpr double kTurn = 2 * std::numbers::pi;
    place.heading = static_cast<float>(place.heading - kTurn * std::floor(place.heading / kTurn + 0.5));
    return place;
}

}  // namespace

Place player_place(std::wstring_view game_folder) {
    const GameProcess game(chosen_game(game_folder));
    const GameAddress shift = game.exe_base() - kLinkedBase;
    check_version(game, shift);

    const auto ped_at = game.read<GameAddress>(kPlayerPed + shift);
    if (ped_at == 0) throw PlaceFailure(PlaceFailureKind::NoPlayer);
    // The ped's flags, vehicle and heading in one read, so that they
    // belong together.
    std::array<unsigned char, kPedHead> ped;
    game.read(ped_at, ped.data(), ped.size());

    const auto vehicle_at = field<GameAddress>(ped, kPedVehicle);
    if ((field<std::uint8_t>(ped, kPedFlags) & kInVehicle) != 0 && vehicle_at != 0) {
        std::array<unsigned char, kEntityHead> vehicle;
        game.read(vehicle_at, vehicle.data(), vehicle.size());
        return checked(place_of(game, vehicle, false));
    }
    return checked(place_of(game, ped, true));
}

}  // namespace running_game
