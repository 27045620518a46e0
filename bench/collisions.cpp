// Reading every vehicle's collision against a plain baseline, side by
// side in one run: the program's read of the collision of each of a game's
// 212 vehicles from its gta3.img (among 2000 other entries, as the game's
// holds them among its thousands), against a plain loop that reads the
// same archive's directory and each vehicle's model whole, the bytes the
// collisions come from. Prints "name ratio" lines, and the time of one
// read alone.

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "archives/vehicle_collision.h"
#include "bench/game_files.h"
#include "bench/side_by_side.h"
#include "gamefiles/game_data.h"

namespace {

using bench::chunk;
using bench::kSector;
using bench::le32;
using bench::write_file;

constexpr int kFirstVehicle = 400;
constexpr int kVehicles = 212;
std::string bytes_of(std::size_t size, std::mt19937& random) {
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// A vehicle's model as the game's are laid out: its frames, a geometry of
// 50 to 400 KB, 20 atomics, and the collision plugin with a collision of
// version 3 whose spheres, boxes and faces take 10 to 30 KB.
std::string vehicle_model(std::mt19937& random) {
    std::string frames = chunk(0x0E, chunk(0x01, le32(20) + bytes_of(20 * 56, random)));
    std::string geometry = chunk(0x1A, chunk(0x01, le32(1)) + chunk(0x0F, bytes_of(50'000 + random() % 350'000, random)));
    std::string atomics;
    for (int i = 0; i < 20; ++i) atomics += chunk(0x14, chunk(0x01, bytes_of(16, random)) + chunk(0x03, ""));
    std::string bounds;
    for (const float f : {-1.0f, -2.5f, -0.9f, 1.0f, 2.5f, 1.3f, 0.0f, 0.0f, 0.2f, 2.9f}) {
        std::uint32_t word = 0;
        std::memcpy(&word, &f, 4);
        bounds += le32(word);
    }
    const std::string col_body = std::string(22, 'v') + std::string(2, '\0') + bounds + std::string(48, '\0') +
                                 bytes_of(10'000 + random() % 20'000, random);
    const std::string col = "COL3" + le32(static_cast<std::uint32_t>(col_body.size())) + col_body;
    const std::string extension = chunk(0x03, chunk(0x0253F2FA, col));
    return chunk(0x10, chunk(0x01, le32(20) + le32(0) + le32(0)) + frames + geometry + atomics + extension);
}

// A game folder whose vehicles.ide names the vehicles veh400 to veh611, and
// whose gta3.img holds their models among other entries.
void lay_out_game(const std::wstring& folder) {
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW((folder + L"\\models").c_str(), nullptr);
    CreateDirectoryW((folder + L"\\data").c_str(), nullptr);
    write_file(folder + L"\\data\\default.dat", "IDE DATA\\VEHICLES.IDE\r\n");
    write_file(folder + L"\\data\\gta.dat", "IPL DATA\\MAPS\\LA\\LAN.IPL\r\n");
    std::string ide = "cars\r\n";
    for (int id = kFirstVehicle; id < kFirstVehicle + kVehicles; ++id) {
        ide += std::to_string(id) + ", veh" + std::to_string(id) + ", veh, car, X, X, null, normal, 10, 0, 0, -1, 0.7, 0.7, -1\r\n";
    }
    write_file(folder + L"\\data\\vehicles.ide", ide + "end\r\n");
    std::mt19937 random(7);
    constexpr int kOthers = 2000;
    std::vector<std::string> names;
    std::vector<std::string> bytes;
    for (int i = 0, vehicle = 0; i < kOthers + kVehicles; ++i) {
        char name[24] = {};
        if (i % 10 == 3 && vehicle < kVehicles) {
            std::snprintf(name, sizeof name, "veh%d.dff", kFirstVehicle + vehicle++);
            bytes.push_back(vehicle_model(random));
        } else {
            std::snprintf(name, sizeof name, "model%04d.dff", i);
            bytes.push_back(bytes_of(3000, random));
        }
        names.emplace_back(name, sizeof name);
    }
    write_file(folder + L"\\models\\gta3.img", bench::img_archive(names, std::move(bytes)));
}

// The baseline: the archive's directory read, and each vehicle's model
// read whole.
std::size_t plain_read(const std::wstring& folder, std::vector<char>& buffer) {
    const bench::PlainArchive archive(folder + L"\\models\\gta3.img");
    std::size_t models = 0;
    for (std::uint32_t i = 0; i < archive.count(); ++i) {
        const char* e = archive.entry(i);
        if (std::strncmp(e + 8, "veh", 3) != 0) continue;
        std::uint32_t offset = 0;
        std::uint16_t sectors = 0;
        std::memcpy(&offset, e, 4);
        std::memcpy(&sectors, e + 6, 2);
        if (buffer.size() < sectors * kSector) buffer.resize(sectors * kSector);
        archive.read_at(std::uint64_t{offset} * kSector, buffer.data(), sectors * kSector);
        ++models;
    }
    return models;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    try {
        if (argc != 3) throw std::runtime_error("usage: bench_collisions ROUNDS FOLDER");
        const int rounds = _wtoi(argv[1]);
        const std::wstring game = std::wstring(argv[2]) + L"\\vehicles";
        lay_out_game(game);
        const gamefiles::GameData data = gamefiles::GameData::read(game);
        if (data.vehicles().size() != kVehicles) throw std::runtime_error("the game's vehicles were not read");
        std::vector<char> buffer;
        std::vector<double> alone;
        const double ratio = bench::median_ratio(
            rounds,
            [&] {
                const double start = bench::now();
                const archives::VehicleCollisions read = archives::read_vehicle_collisions(game, data);
                alone.push_back(bench::now() - start);
                for (const archives::VehicleCollision& vehicle : read.vehicles) {
                    if (vehicle.fault != archives::CollisionFault::None) throw std::runtime_error("a collision was not read");
                }
                return alone.back();
            },
            [&] {
                const double start = bench::now();
                if (plain_read(game, buffer) != kVehicles) throw std::runtime_error("the baseline lacks models");
                return bench::now() - start;
            });
        std::printf("collisions %.2f\ncollisions-ms %.2f\n", ratio, bench::median(alone) * 1000);
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "bench_collisions: %s\n", failure.what());
        return 1;
    }
}
