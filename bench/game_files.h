#pragma once
// The game's files as the benchmark programs write them: RenderWare chunks
// and a version 2 IMG archive, each entry's bytes from a sector of 2048
// bytes of its own.

#include <windows.h>

#include <cstdint>
#include <cstring>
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

// An archive as the baselines read it: opened, its directory read whole in
// one read, each entry's bytes read where they are asked for.
class PlainArchive {
public:
    explicit PlainArchive(const std::wstring& path)
        : file_(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {
        if (file_ == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open the archive");
        char head[8];
        read_at(0, head, 8);
        std::uint32_t count = 0;
        std::memcpy(&count, head + 4, 4);
        directory_.resize(count * 32);
        read_at(8, directory_.data(), static_cast<DWORD>(directory_.size()));
    }
    PlainArchive(const PlainArchive&) = delete;
    PlainArchive& operator=(const PlainArchive&) = delete;
    ~PlainArchive() { CloseHandle(file_); }

    std::uint32_t count() const { return static_cast<std::uint32_t>(directory_.size() / 32); }
    // The entry's 32 bytes: offset, two sizes, name.
    const char* entry(std::uint32_t i) const { return directory_.data() + i * 32; }

    void read_at(std::uint64_t at, void* into, DWORD size) const {
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at);
        DWORD got = 0;
        ReadFile(file_, into, size, &got, &where);
    }

private:
    HANDLE file_;
    std::vector<char> directory_;
};

}  // namespace bench
