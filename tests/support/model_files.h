#pragma once
// The game's vehicle models as files, written from the formats' public
// descriptions and nothing of the program: a RenderWare clump with its
// frames, a geometry, an atomic and an extension that holds the game's
// collision plugin, whose body is a collision model of version 1, 2 or 3.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace testing_support {

// The collision plugin's chunk type.
inline constexpr std::uint32_t kCollisionPluginChunk = 0x0253F2FA;

enum class ColVersion { Col1, Col2, Col3 };

struct ColBounds {
    float radius = 0;
    float centre[3] = {};
    float min[3] = {};
    float max[3] = {};
};

// A collision model: its four letters, the size of what follows them, a
// name of 22 bytes and a model ID of 16 bits, the bounds in the version's
// order (version 1: the sphere, then the box; later: the box, then the
// sphere), then counts of no spheres, boxes or faces.
std::string collision_model(ColVersion version, const ColBounds& bounds, std::string_view name = "model");

// A vehicle's model: a clump of a struct, a frame list (with an extension
// of its own), a geometry list of one geometry of `geometry_bytes`, an
// atomic (with an extension of its own), and the clump's extension holding
// the collision plugin's chunk with `collision` (none where it is empty).
std::string vehicle_model(std::string_view collision, std::size_t geometry_bytes = 5000);

// Where the chunks of a vehicle_model lie, to damage them: each the offset
// of the chunk's header from the model's start.
struct ModelLayout {
    std::size_t clump = 0;
    std::size_t geometry_list = 0;
    std::size_t extension = 0;  // the clump's own
    std::size_t collision = 0;  // the plugin's chunk
};
ModelLayout model_layout(std::size_t geometry_bytes = 5000);

// A float's bytes.
std::string le_float(float value);

}  // namespace testing_support
