#include "support/model_files.h"

#include <bit>

#include "support/radar_files.h"

namespace testing_support {
namespace {

constexpr std::uint32_t kStruct = 0x01, kExtension = 0x03, kGeometry = 0x0F, kFrameList = 0x0E, kClump = 0x10,
                        kAtomic = 0x14, kGeometryList = 0x1A, kNodeName = 0x0253F2FE;

std::string padded(std::string_view text, std::size_t size) {
    std::string bytes(text.substr(0, size));
    bytes.resize(size, '\0');
    return bytes;
}

struct Built {
    std::string bytes;
    ModelLayout layout;
};

Built build(std::string_view collision, std::size_t geometry_bytes) {
    const std::string head = chunk(kStruct, le32(1) + le32(0) + le32(0));  // atomics, lights, cameras
    const std::string frames =
        chunk(kFrameList, chunk(kStruct, le32(1) + std::string(56, '\0')) + chunk(kExtension, chunk(kNodeName, "chassis")));
    std::string geometry(geometry_bytes, '\0');
    for (std::size_t i = 0; i < geometry.size(); ++i) geometry[i] = static_cast<char>(i * 7 + 3);
    const std::string geometries = chunk(kGeometryList, chunk(kStruct, le32(1)) + chunk(kGeometry, geometry));
    const std::string atomic = chunk(kAtomic, chunk(kStruct, std::string(16, '\0')) + chunk(kExtension, ""));
    const std::string extension = chunk(kExtension, collision.empty() ? std::string() : chunk(kCollisionPluginChunk, collision));
    Built built;
    built.layout.clump = 0;
    built.layout.geometry_list = 12 + head.size() + frames.size();
    built.layout.extension = built.layout.geometry_list + geometries.size() + atomic.size();
    built.layout.collision = built.layout.extension + 12;
    built.bytes = chunk(kClump, head + frames + geometries + atomic + extension);
    return built;
}

}  // namespace

std::string le_float(float value) { return le32(std::bit_cast<std::uint32_t>(value)); }

std::string collision_model(ColVersion version, const ColBounds& bounds, std::string_view name) {
    const auto vector = [](const float (&v)[3]) { return le_float(v[0]) + le_float(v[1]) + le_float(v[2]); };
    std::string body = padded(name, 22) + le16(400);
    if (version == ColVersion::Col1) {
        body += le_float(bounds.radius) + vector(bounds.centre) + vector(bounds.min) + vector(bounds.max);
        // No spheres, an unused word, no boxes, vertices or faces.
        body += le32(0) + le32(0) + le32(0) + le32(0) + le32(0);
    } else {
        body += vector(bounds.min) + vector(bounds.max) + vector(bounds.centre) + le_float(bounds.radius);
        // No spheres, boxes, faces or lines; flags; six offsets; COL3's shadow mesh.
        body += le16(0) + le16(0) + le16(0) + std::string(2, '\0') + le32(0) + std::string(24, '\0');
        if (version == ColVersion::Col3) body += std::string(12, '\0');
    }
    const char* letters = version == ColVersion::Col1 ? "COLL" : version == ColVersion::Col2 ? "COL2" : "COL3";
    return std::string(letters, 4) + le32(static_cast<std::uint32_t>(body.size())) + body;
}

std::string vehicle_model(std::string_view collision, std::size_t geometry_bytes) {
    return build(collision, geometry_bytes).bytes;
}

ModelLayout model_layout(std::size_t geometry_bytes) { return build("x", geometry_bytes).layout; }

}  // namespace testing_support
