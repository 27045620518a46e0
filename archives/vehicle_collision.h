#pragma once
// Each vehicle's collision, read from the player's own game: the vehicle's
// model, "<model name>.dff" in the game's archives, is a RenderWare clump
// whose extension holds the game's collision plugin, and that holds a
// collision model whose header gives the bounding sphere and box. Only the
// chunks' headers are read on the way to it, and of the collision only its
// header: a model's geometry is passed over by its size.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archives/game_archives.h"
#include "gamefiles/appearance.h"
#include "gamefiles/game_data.h"
#include "gamefiles/list_read.h"

namespace archives {

// Why a vehicle's collision could not be read.
enum class CollisionFault {
    None,
    NoEntry,      // no archive holds "<model name>.dff" with a size
    Unreadable,   // the system refused to read the entry's bytes
    NotAClump,    // the entry's chunks hold no clump where the game looks for one
    NoCollision,  // the clump has no collision in its extension
    Damaged,      // a chunk or the collision runs past what holds it, or gives no bounds the game could use
};

struct VehicleCollision {
    std::int32_t id = 0;
    CollisionFault fault = CollisionFault::None;
    // The model's own where fault is None; else the stand-in.
    gamefiles::CarBounds bounds;
};

struct VehicleCollisions {
    std::vector<VehicleCollision> vehicles;  // one for each of the game's vehicles, by ID
    std::vector<ArchiveProblem> problems;    // the archives that could not be read, or not whole

    // The vehicle's collision, or nullptr: the game has no vehicle of that ID.
    const VehicleCollision* of(std::int32_t id) const;
    // What the game's blocking test uses for a car of that model: the
    // model's own, or the stand-in for a random model (-1), a model the game
    // does not have, and one whose collision could not be read.
    gamefiles::CarBounds bounds_of(std::int32_t model) const;
};

// The collision of each of the game's vehicles (GameData::vehicles), each
// model taken from the entry the game takes (Archives::find) in the game's
// archives. None where the game's vehicles could not be read. Asks `stop`
// before each archive, each piece of a directory and each model, and
// raises gamefiles::ReadStopped when it says so.
VehicleCollisions read_vehicle_collisions(std::wstring_view folder, const gamefiles::GameData& game,
                                          const std::function<bool()>& stop = {});

// What the collisions of a game folder were read from: the folder, and the
// sizes and times of its data lists (which name its vehicles' files and
// its archives) and of its archives, as they were before the read.
struct CollisionSources {
    std::wstring folder;
    std::vector<std::wstring> archives;
    std::vector<gamefiles::FilesSeen::File> files;  // the data lists', then the archives'
    bool operator==(const CollisionSources&) const = default;
};

struct CollisionsRead {
    CollisionSources sources;
    VehicleCollisions collisions;
};

// The collisions of the folder's game, read anew where `seen` is of
// another folder or its files have changed since; nothing where they have
// not: a look at the files' sizes and times only. `stop` as for
// read_vehicle_collisions.
std::optional<CollisionsRead> read_collisions_if_changed(std::wstring folder, const CollisionSources& seen,
                                                         const std::function<bool()>& stop = {});

}  // namespace archives
