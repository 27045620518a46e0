#pragma once
// The game's files as the benchmark programs write them: RenderWare chunks
// and a version 2 IMG archive, each entry's bytes from a sector of 2048
// bytes of its own.

#include <windows.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

inline constexpr std::uint32_t kSector = 2048;

inline std::string le32(std::uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

// A chunk: type, size, the game's version stamp, then the body.
inline std::string chunk(std::uint32_t type, const std::string& body) {
    return le32(type) + le32(static_cast<std::uint32_t>(body.size())) + le32(0x1803FFFF) + body;
}

inline void write_file(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    if (file == INVALID_HANDLE_VALUE || !WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
        throw std::runtime_error("cannot write the bench's files");
    }
    CloseHandle(file);
}

// A version 2 archive of the entries, each name given in its 24 bytes.
inline std::string img_archive(const std::vector<std::string>& names, std::vector<std::string> bytes) {
    const std::size_t head = 8 + 32 * names.size();
    std::uint32_t next = static_cast<std::uint32_t>((head + kSector - 1) / kSector);
    std::string directory = "VER2" + le32(static_cast<std::uint32_t>(names.size()));
    std::string data;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto sectors = static_cast<std::uint32_t>((bytes[i].size() + kSector - 1) / kSector);
        directory += le32(next) + le32(sectors << 16) + names[i];
        bytes[i].resize(sectors * kSector, '\0');
        data += bytes[i];
        next += sectors;
    }
    directory.resize((head + kSector - 1) / kSector * kSector, '\0');
    return directory + data;
}

}  // namespace bench
