// Why the list's cars may not appear, which the list window works out on
// its own thread each time it shows a list, against the read of that list
// that its worker makes: side by side in one run, for a car list of
// 100,000 lines spread over the map, some close together as players put
// them about a garage. Prints "name ratio" lines, and the time of one
// working out alone.

#include <windows.h>

#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/game_files.h"
#include "bench/side_by_side.h"
#include "gamefiles/appearance.h"
#include "gamefiles/car_list.h"
#include "gamefiles/game_data.h"

namespace {

constexpr int kCars = 100'000;

// Cars over the whole map, and a fifth of them in piles of ten a few
// metres apart; about a third with «Вблизи», a few with «Всегда».
std::string car_list() {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> across(-3000, 3000);
    std::uniform_real_distribution<double> close_by(-6, 6);
    std::string text = "cars\r\n";
    double pile_x = 0, pile_y = 0;
    for (int i = 0; i < kCars; ++i) {
        const bool piled = i % 50 < 10;
        if (i % 50 == 0) {
            pile_x = across(random);
            pile_y = across(random);
        }
        const double x = piled ? pile_x + close_by(random) : across(random);
        const double y = piled ? pile_y + close_by(random) : across(random);
        const int flags = (i % 3 == 0 ? 1 : 0) | (i % 40 == 0 ? 2 : 0);
        char line[160];
        std::snprintf(line, sizeof line, "%.2f, %.2f, 13.5, 1.5708, %d, 1, 0, %d, 0, 0, 0, 0\r\n", x, y,
                      i % 7 == 0 ? -1 : 400 + i % 212, flags);
        text += line;
    }
    return text;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    try {
        if (argc != 3) throw std::runtime_error("usage: bench_reasons ROUNDS FOLDER");
        const int rounds = _wtoi(argv[1]);
        const std::wstring path = std::wstring(argv[2]) + L"\\reasons.vrk";
        bench::write_file(path, car_list());
        const gamefiles::PlacedCars placed = gamefiles::read_placed_cars(path);
        if (placed.cars.size() != static_cast<std::size_t>(kCars)) throw std::runtime_error("the list was not read");
        // The radii of the game's cars, 2.5 to 3.5 m; the stand-in for a random model.
        std::vector<gamefiles::CarBounds> bounds(placed.cars.size());
        for (std::size_t i = 0; i < bounds.size(); ++i) {
            if (i % 7 != 0) bounds[i] = {2.5f + static_cast<float>(i % 11) / 10, -1.0f, 1.0f, false};
        }
        const gamefiles::GameData game;
        std::vector<double> alone;
        std::size_t with_reasons = 0;
        const double ratio = bench::median_ratio(
            rounds,
            [&] {
                const double start = bench::now();
                const auto reasons = gamefiles::appearance_reasons(placed, bounds, game);
                alone.push_back(bench::now() - start);
                with_reasons = 0;
                for (const auto& of_row : reasons) if (!of_row.empty()) ++with_reasons;
                return alone.back();
            },
            [&] {
                const double start = bench::now();
                if (gamefiles::read_placed_cars(path).cars.size() != placed.cars.size()) {
                    throw std::runtime_error("the list was read short");
                }
                return bench::now() - start;
            });
        if (with_reasons == 0) throw std::runtime_error("no car had a reason");
        std::printf("reasons-100000 %.2f\nreasons-ms %.2f\n", ratio, bench::median(alone) * 1000);
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "bench_reasons: %s\n", failure.what());
        return 1;
    }
}
