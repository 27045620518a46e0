#include "gamefiles/appearance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace gamefiles {
namespace {

// Below this height a generator stands its car wherever the ground is
// (cast from high above, or found under a boat): its height is not known.
constexpr double kUnknownHeight = -100.0;
// The margin CheckForBlockage gives the two boxes' heights.
constexpr double kBlockingMargin = 1.0;
// Cars farther apart in height than this are never near the player at once.
constexpr double kCrowdHeight = 2 * kHeightRange;
// The cells' keys stay within this many cells either way.
constexpr double kFarthestCell = 1e9;

// A car of the list as the game keeps it: its place in the generator's
// steps of 1/8 m, cut toward zero.
struct Car {
    std::size_t row = 0;
    double x = 0, y = 0, z = 0;
    CarBounds bounds;
    bool always = false;
};

double in_steps(double metres) { return std::trunc(metres * 8) / 8; }

// The cells of a grid, each holding its cars' indices in the list's order.
// A car within `reach` of another lies at most `cells` cells from its own.
class Grid {
public:
    Grid(const std::vector<Car>& cars, double reach, std::int64_t cells)
        : cars_(cars), cell_(reach / static_cast<double>(cells)), cells_(cells) {
        for (std::size_t i = 0; i < cars.size(); ++i) grid_[key(column(cars[i].x), column(cars[i].y))].push_back(i);
    }

    // Calls `visit` with the cars of each cell within reach of car i, its
    // own first and the nearer rings of cells before the farther, until it
    // returns false.
    template <typename Visit>
    void cells_about(std::size_t i, Visit visit) const {
        const std::int64_t cx = column(cars_[i].x);
        const std::int64_t cy = column(cars_[i].y);
        for (std::int64_t ring = 0; ring <= cells_; ++ring) {
            for (std::int64_t dx = -ring; dx <= ring; ++dx) {
                // Of the inner columns, the ring's top and bottom cells only.
                const std::int64_t step = (dx == -ring || dx == ring) ? 1 : 2 * ring;
                for (std::int64_t dy = -ring; dy <= ring; dy += step) {
                    const auto cell = grid_.find(key(cx + dx, cy + dy));
                    if (cell != grid_.end() && !visit(cell->second)) return;
                }
            }
        }
    }

private:
    std::int64_t column(double at) const {
        return static_cast<std::int64_t>(std::clamp(std::floor(at / cell_), -kFarthestCell, kFarthestCell));
    }
    static std::int64_t key(std::int64_t x, std::int64_t y) { return x * 4'000'000'000LL + y; }

    const std::vector<Car>& cars_;
    double cell_;
    std::int64_t cells_;
    std::unordered_map<std::int64_t, std::vector<std::size_t>> grid_;
};

// Compared as squares: std::hypot, careful of overflow, took two fifths
// of the time of a list of 100,000 cars, and a square that overflows is as
// far as the distance is.
double ground_distance_squared(const Car& a, const Car& b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Whether a standing car `other` keeps the game from making `made`: as
// CheckForBlockage tests it, with `other` standing on the ground at its
// line's height, its middle above that by the depth of its box.
bool blocks(const Car& made, const Car& other) {
    if (made.z <= kUnknownHeight || other.z <= kUnknownHeight) return true;
    const double middle = other.z - other.bounds.bottom;
    return middle + other.bounds.top + kBlockingMargin > made.z + made.bounds.bottom &&
           middle + other.bounds.bottom - kBlockingMargin < made.z + made.bounds.top;
}

// Whether the two may never stand at once: closer on the ground's plane
// than their two radii, and the one made second finds the other in its way.
// The game measures to the standing car's sphere's centre, which lies
// within a few tenths of a metre of its place: the place stands in for it.
bool block_each_other(const Car& a, const Car& b) {
    const double reach = static_cast<double>(a.bounds.radius) + b.bounds.radius;
    return ground_distance_squared(a, b) < reach * reach &&
           (blocks(a, b) || blocks(b, a));
}

bool same_world(const Car& a, const Car& b) { return (a.z >= kInteriorHeight) == (b.z >= kInteriorHeight); }

}  // namespace

std::vector<std::vector<Reason>> appearance_reasons(const PlacedCars& placed, std::span<const CarBounds> bounds,
                                                    const GameData& game) {
    std::vector<std::vector<Reason>> reasons(placed.cars.size());
    std::vector<Car> cars;
    float widest = 1.0f;
    for (std::size_t row = 0; row < placed.cars.size(); ++row) {
        const PlacedCar& line = placed.cars[row];
        if (!line.readable()) continue;
        Car car{row, in_steps(*line.decimal(CarNumber::X)), in_steps(*line.decimal(CarNumber::Y)),
                in_steps(*line.decimal(CarNumber::Z)), row < bounds.size() ? bounds[row] : CarBounds{}, line.always()};
        widest = std::max(widest, car.bounds.radius);
        cars.push_back(car);
    }

    // Two cars block each other only within twice the widest radius.
    const Grid close(cars, 2.0 * widest, 1);
    const Grid crowd(cars, kGenerationRange, 2);
    std::vector<std::size_t> blockers;
    for (std::size_t i = 0; i < cars.size(); ++i) {
        const Car& car = cars[i];
        std::vector<Reason>& of_row = reasons[car.row];
        // The first found, its own cell's before those about it: a pile of
        // cars, which block each of them many times over, costs no more.
        blockers.clear();
        close.cells_about(i, [&](const std::vector<std::size_t>& cell) {
            for (const std::size_t j : cell) {
                if (j != i && block_each_other(car, cars[j])) blockers.push_back(j);
                if (blockers.size() == kMostBlockers) return false;
            }
            return true;
        });
        std::sort(blockers.begin(), blockers.end());
        for (const std::size_t j : blockers) {
            const Car& other = cars[j];
            of_row.push_back({Hindrance::Blocked, other.row, car.bounds.fallback || other.bounds.fallback});
        }

        if (car.z >= kInteriorHeight) of_row.push_back({Hindrance::InteriorOnly});

        if (!car.always) {
            // Counted only until there are more than the game shows.
            int within = 0;
            crowd.cells_about(i, [&](const std::vector<std::size_t>& cell) {
                for (const std::size_t j : cell) {
                    const Car& other = cars[j];
                    if (same_world(car, other) && std::fabs(car.z - other.z) <= kCrowdHeight &&
                        ground_distance_squared(car, other) < kGenerationRange * kGenerationRange &&
                        ++within > kDayParkedCars) {
                        return false;
                    }
                }
                return true;
            });
            if (within > kDayParkedCars) of_row.push_back({Hindrance::Crowded});
        }

        const PlacedCar& line = placed.cars[car.row];
        if (!line.nearby()) of_row.push_back({Hindrance::NotNearby});
        const std::int32_t model = *line.whole(CarNumber::Model);
        if (model == -1) {
            of_row.push_back({Hindrance::RandomModel});
        } else if (!game.has_vehicle(model)) {
            of_row.push_back({Hindrance::UnknownModel});
        }
    }
    return reasons;
}

}  // namespace gamefiles
