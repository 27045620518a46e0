#include "archives/vehicle_collision.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace archives {
namespace {

// RenderWare's chunks: type, size of the body, version, each a 32-bit
// little-endian word, then the body. Its core types, and the game's
// collision plugin: MAKECHUNKID(rwVENDORID_DEVELOPER 0x0253F2, 0xFA), as
// CCollisionPlugin::PluginAttach registers it with the clump.
constexpr std::uint32_t kExtensionChunk = 0x03;
constexpr std::uint32_t kClumpChunk = 0x10;
constexpr std::uint32_t kCollisionChunk = 0x0253F2FA;
constexpr std::uint64_t kChunkHeader = 12;

// A collision model (ColHelpers' FileHeader): its version's four letters,
// the size of what follows them (a 32-bit word), a name of 22 bytes and a
// model ID of 16 bits, 32 bytes in all; then the bounds, 10 floats. The
// plugin's reader loads COLL, COL2 and COL3 from byte 32 and knows no
// other. COLL's bounds are the sphere's radius and centre, then the box's
// corners; the later versions' (TBounds) the box's corners, then the
// sphere's centre and radius.
constexpr std::uint64_t kColHeader = 32;
constexpr std::uint64_t kColBounds = 40;
constexpr std::uint64_t kColFourccAndSize = 8;

constexpr std::uint32_t fourcc(const char (&name)[5]) {
    return static_cast<std::uint32_t>(name[0]) | static_cast<std::uint32_t>(name[1]) << 8 |
           static_cast<std::uint32_t>(name[2]) << 16 | static_cast<std::uint32_t>(name[3]) << 24;
}

// No vehicle's collision is as large as this: a larger one is no model's.
constexpr float kLargestBound = 1000.0f;

// Where the walk reads from: this many bytes at a time, so that the
// headers that follow one another come with one read.
constexpr std::size_t kWindow = 8192;

std::uint32_t u32_at(const std::byte* at) {
    std::uint32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}
float f32_at(const std::byte* at) { return std::bit_cast<float>(u32_at(at)); }

void check(const std::function<bool()>& stop) {
    if (stop && stop()) throw gamefiles::ReadStopped{};
}

// The bytes of an entry as its archive holds them, read a window at a time.
class EntryBytes {
public:
    EntryBytes(const Archive& archive, const Entry& entry, std::vector<std::byte>& window)
        : archive_(archive), offset_(entry.offset), window_(window) {
        if (entry.offset < archive.size()) size_ = std::min(entry.size, archive.size() - entry.offset);
    }

    std::uint64_t size() const { return size_; }
    unsigned long failure() const { return failure_; }

    // The `count` bytes (at most kWindow) at `at`; nullptr where the entry
    // ends before them or the system refused them.
    const std::byte* at(std::uint64_t at, std::size_t count) {
        if (at > size_ || count > size_ - at) return nullptr;
        if (at < window_at_ || at + count > window_at_ + window_size_) {
            window_size_ = static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, size_ - at));
            window_at_ = at;
            if (const unsigned long code = archive_.read(offset_ + at, window_.data(), window_size_)) {
                failure_ = code;
                window_size_ = 0;
                return nullptr;
            }
        }
        return window_.data() + (at - window_at_);
    }

private:
    const Archive& archive_;
    std::uint64_t offset_;
    std::uint64_t size_ = 0;
    std::vector<std::byte>& window_;
    std::uint64_t window_at_ = 0;
    std::size_t window_size_ = 0;
    unsigned long failure_ = 0;
};

struct Chunk {
    std::uint64_t body = 0;  // where its body begins
    std::uint64_t end = 0;   // where it ends
};

enum class Found {
    Yes,
    No,       // the chunks end without one of the type
    Cut,      // the one of the type runs past the end
    PastEnd,  // another runs past the end before one of the type comes
};

// The first chunk of that type among the chunks from `at` to `end`, passing
// over the others by their sizes.
Found find_chunk(EntryBytes& bytes, std::uint64_t at, std::uint64_t end, std::uint32_t type, Chunk& chunk) {
    while (at < end) {
        if (end - at < kChunkHeader) return Found::PastEnd;
        const std::byte* header = bytes.at(at, kChunkHeader);
        if (header == nullptr) return Found::PastEnd;
        const std::uint64_t body = at + kChunkHeader;
        const std::uint64_t size = u32_at(header + 4);
        const bool wanted = u32_at(header) == type;
        if (size > end - body) return wanted ? Found::Cut : Found::PastEnd;
        if (wanted) {
            chunk = {body, body + size};
            return Found::Yes;
        }
        at = body + size;
    }
    return Found::No;
}

bool usable(float value) { return std::isfinite(value) && std::fabs(value) <= kLargestBound; }

// The collision of a model's entry. The game reads a streamed model's
// stream up to its first clump chunk; the clump's own extension follows
// its frames, geometries and atomics among its direct chunks.
CollisionFault read_collision(EntryBytes& bytes, gamefiles::CarBounds& bounds) {
    // What a walk that found no chunk of its type says of the model.
    const auto fault_of = [&](Found found, CollisionFault none) {
        if (bytes.failure() != 0) return CollisionFault::Unreadable;
        return found == Found::No ? none : CollisionFault::Damaged;
    };
    Chunk clump, extension, collision;
    Found found = find_chunk(bytes, 0, bytes.size(), kClumpChunk, clump);
    if (found != Found::Yes) {
        // Chunks that run past the entry before a clump comes are no
        // model's; a clump that does is one cut short.
        return fault_of(found == Found::PastEnd ? Found::No : found, CollisionFault::NotAClump);
    }
    found = find_chunk(bytes, clump.body, clump.end, kExtensionChunk, extension);
    if (found != Found::Yes) return fault_of(found, CollisionFault::NoCollision);
    found = find_chunk(bytes, extension.body, extension.end, kCollisionChunk, collision);
    if (found != Found::Yes) return fault_of(found, CollisionFault::NoCollision);

    const std::uint64_t body = collision.end - collision.body;
    if (body < kColFourccAndSize) return CollisionFault::Damaged;
    const std::byte* head = bytes.at(collision.body, static_cast<std::size_t>(std::min(body, kColHeader + kColBounds)));
    if (head == nullptr) return bytes.failure() != 0 ? CollisionFault::Unreadable : CollisionFault::Damaged;
    const std::uint32_t version = u32_at(head);
    const bool first_version = version == fourcc("COLL");
    if (!first_version && version != fourcc("COL2") && version != fourcc("COL3")) return CollisionFault::Damaged;
    const std::uint64_t total = std::uint64_t{u32_at(head + 4)} + kColFourccAndSize;
    if (total < kColHeader + kColBounds || total > body) return CollisionFault::Damaged;
    const std::byte* at = head + kColHeader;
    const float radius = f32_at(first_version ? at : at + 36);
    const std::byte* box = first_version ? at + 16 : at;
    const float bottom = f32_at(box + 8);
    const float top = f32_at(box + 20);
    if (!usable(radius) || radius < 0 || !usable(bottom) || !usable(top) || bottom > top) {
        return CollisionFault::Damaged;
    }
    bounds = {radius, bottom, top, false};
    return CollisionFault::None;
}

// A model name as the game compares it, in any case: in lower case.
void lower_into(std::string& lowered, std::string_view text) {
    lowered.assign(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
}

// The sizes and times of the files the collisions are read from.
std::vector<gamefiles::FilesSeen::File> files_seen(std::wstring_view folder, const std::vector<std::wstring>& archives) {
    std::vector<gamefiles::FilesSeen::File> seen;
    for (const gamefiles::GameFile data_list : {gamefiles::GameFile::DefaultDataList, gamefiles::GameFile::DataList}) {
        seen.push_back(gamefiles::seen_file(gamefiles::game_path(folder, data_list)));
    }
    for (const std::wstring& archive : archives) seen.push_back(gamefiles::seen_file(archive));
    return seen;
}

}  // namespace

const VehicleCollision* VehicleCollisions::of(std::int32_t id) const {
    const auto at = std::lower_bound(vehicles.begin(), vehicles.end(), id,
                                     [](const VehicleCollision& v, std::int32_t wanted) { return v.id < wanted; });
    return at != vehicles.end() && at->id == id ? &*at : nullptr;
}

gamefiles::CarBounds VehicleCollisions::bounds_of(std::int32_t model) const {
    const VehicleCollision* vehicle = of(model);
    return vehicle != nullptr ? vehicle->bounds : gamefiles::CarBounds{};
}

VehicleCollisions read_vehicle_collisions(std::wstring_view folder, const gamefiles::GameData& game,
                                          const std::function<bool()>& stop) {
    check(stop);
    VehicleCollisions result;
    const std::vector<gamefiles::Vehicle>& vehicles = game.vehicles();
    if (vehicles.empty()) return result;
    // Each model name's slot: vehicles of one model share it.
    std::unordered_map<std::string, std::size_t> slots;
    std::vector<std::size_t> slot_of_vehicle;
    std::string name;
    for (const gamefiles::Vehicle& vehicle : vehicles) {
        lower_into(name, vehicle.model);
        slot_of_vehicle.push_back(slots.try_emplace(name, slots.size()).first->second);
        result.vehicles.push_back({vehicle.id, CollisionFault::NoEntry, {}});
    }

    Archives archives(game_archives(folder));
    const std::vector<std::optional<Entry>> found = archives.find(
        slots.size(),
        [&](std::string_view entry) -> std::optional<std::size_t> {
            const auto parts = entry_name(entry);
            if (!parts || !same_name(parts->extension.substr(0, 3), "dff")) return std::nullopt;
            lower_into(name, parts->stem);
            const auto slot = slots.find(name);
            if (slot == slots.end()) return std::nullopt;
            return slot->second;
        },
        stop);

    std::vector<std::byte> window(kWindow);
    std::vector<std::pair<CollisionFault, gamefiles::CarBounds>> of_slot(found.size(), {CollisionFault::NoEntry, {}});
    // Read in the order the bytes lie in, archive by archive.
    for (const std::size_t slot : file_order(found)) {
        check(stop);
        const Entry& entry = *found[slot];
        EntryBytes bytes(archives.archive(entry.archive), entry, window);
        gamefiles::CarBounds bounds;
        of_slot[slot].first = read_collision(bytes, bounds);
        if (of_slot[slot].first == CollisionFault::None) of_slot[slot].second = bounds;
        archives.note_read_failure(entry.archive, bytes.failure());
    }
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
        std::tie(result.vehicles[i].fault, result.vehicles[i].bounds) = of_slot[slot_of_vehicle[i]];
    }
    result.problems = archives.problems();
    return result;
}

std::optional<CollisionsRead> read_collisions_if_changed(std::wstring folder, const CollisionSources& seen,
                                                         const std::function<bool()>& stop) {
    if (folder == seen.folder && files_seen(folder, seen.archives) == seen.files) return std::nullopt;
    CollisionsRead read;
    read.sources.archives = game_archives(folder);
    // Seen before the read: a change meanwhile shows at the next look.
    read.sources.files = files_seen(folder, read.sources.archives);
    read.collisions = read_vehicle_collisions(folder, gamefiles::GameData::of_folder(folder, stop), stop);
    read.sources.folder = std::move(folder);
    return read;
}

}  // namespace archives
