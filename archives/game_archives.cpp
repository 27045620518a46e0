#include "archives/game_archives.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "gamefiles/game_data.h"
#include "gamefiles/game_text.h"
#include "gamefiles/paths.h"
#include "win32/text.h"

namespace archives {
namespace {

constexpr char kImgVersion2[4] = {'V', 'E', 'R', '2'};
constexpr std::size_t kImgHeader = 8;
constexpr std::size_t kImgEntry = 32;
constexpr std::size_t kNameBytes = 24;
// A directory is read this many entries at a time: 64 KiB.
constexpr std::size_t kPieceEntries = 2048;
// The most one ReadFile is asked for.
constexpr std::size_t kMostRead = 1u << 24;

constexpr std::array<gamefiles::GameFile, 2> kDataLists = {gamefiles::GameFile::DefaultDataList,
                                                           gamefiles::GameFile::DataList};

void check(const std::function<bool()>& stop) {
    if (stop && stop()) throw gamefiles::ReadStopped{};
}

std::uint32_t u32_at(const std::byte* at) {
    std::uint32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}
std::uint32_t u16_at(const std::byte* at) {
    std::uint16_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

}  // namespace

std::vector<std::wstring> game_archives(std::wstring_view folder) {
    std::vector<std::wstring> archives{gamefiles::game_path(folder, L"models\\gta3.img"),
                                       gamefiles::game_path(folder, L"models\\gta_int.img")};
    for (const gamefiles::GameFile data_list : kDataLists) {
        try {
            gamefiles::LoaderLines lines(gamefiles::game_path(folder, data_list));
            while (const auto line = lines.next()) {
                if (line->starts_with("EXIT") || line->starts_with("IPL")) break;
                const auto path = gamefiles::path_after_keyword(*line, "IMG");
                // The game adds every archive but its own second one.
                if (!path || *path == "MODELS\\GTA_INT.IMG") continue;
                archives.push_back(gamefiles::game_path(folder, win32::widen(gamefiles::loader_text(*path))));
                if (archives.size() == kMostArchives) return archives;
            }
        } catch (const gamefiles::IoFailure&) {
            // A data list that cannot be read names no archive.
        }
    }
    return archives;
}

std::optional<EntryName> entry_name(std::string_view name) {
    name = name.substr(0, std::min(name.size(), kNameBytes - 1));
    name = name.substr(0, std::min(name.size(), name.find('\0')));
    const std::size_t dot = name.find('.');
    // The game wants room for three letters of an extension after the dot.
    if (dot == std::string_view::npos || dot > kNameBytes - 4) return std::nullopt;
    return EntryName{name.substr(0, dot), name.substr(dot + 1)};
}

bool same_name(std::string_view text, std::string_view lower) {
    return text.size() == lower.size() && std::equal(text.begin(), text.end(), lower.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

std::vector<std::size_t> file_order(const std::vector<std::optional<Entry>>& found) {
    struct Place {
        std::size_t archive;
        std::uint64_t offset;
        std::size_t slot;
        auto operator<=>(const Place&) const = default;
    };
    std::vector<Place> places;
    for (std::size_t slot = 0; slot < found.size(); ++slot) {
        if (found[slot]) places.push_back({found[slot]->archive, found[slot]->offset, slot});
    }
    std::sort(places.begin(), places.end());
    std::vector<std::size_t> order;
    order.reserve(places.size());
    for (const Place& place : places) order.push_back(place.slot);
    return order;
}

Archive::Archive(std::wstring path)
    : path_(std::move(path)),
      handle_(CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
    LARGE_INTEGER size{};
    if (!handle_.valid() || !GetFileSizeEx(handle_.get(), &size)) {
        open_failure_ = gamefiles::last_error();
        handle_.reset();
        return;
    }
    size_ = static_cast<std::uint64_t>(size.QuadPart);
}

unsigned long Archive::read(std::uint64_t at, std::byte* into, std::size_t bytes) const {
    if (!handle_.valid()) return open_failure_;
    while (bytes > 0) {
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        const DWORD wanted = static_cast<DWORD>(std::min(bytes, kMostRead));
        DWORD got = 0;
        if (!ReadFile(handle_.get(), into, wanted, &got, &where)) return gamefiles::last_error();
        if (got == 0) return ERROR_HANDLE_EOF;
        at += got;
        into += got;
        bytes -= got;
    }
    return 0;
}

Archives::Archives(const std::vector<std::wstring>& paths) {
    archives_.reserve(paths.size());
    for (const std::wstring& path : paths) archives_.emplace_back(path);
    problems_.resize(archives_.size());
}

void Archives::add_problem(std::size_t archive, ArchiveProblem::Kind kind, unsigned long code) {
    std::optional<ArchiveProblem>& problem = problems_[archive];
    if (problem) return;
    problem.emplace(ArchiveProblem{archives_[archive].path(), kind, std::nullopt});
    if (kind == ArchiveProblem::Kind::Unreadable) problem->failure.emplace(code);
}

std::vector<ArchiveProblem> Archives::problems() const {
    std::vector<ArchiveProblem> problems;
    for (const auto& problem : problems_) {
        if (problem) problems.push_back(*problem);
    }
    return problems;
}

void Archives::note_read_failure(std::size_t archive, unsigned long code) {
    if (code != 0 && code != ERROR_HANDLE_EOF) add_problem(archive, ArchiveProblem::Kind::Unreadable, code);
}

std::vector<std::optional<Entry>> Archives::find(std::size_t slots, const SlotOf& slot_of,
                                                 const std::function<bool()>& stop) {
    std::vector<std::optional<Entry>> found(slots);
    for (std::size_t i = 0; i < archives_.size(); ++i) {
        check(stop);
        read_directory(i, found, slot_of, stop);
    }
    return found;
}

void Archives::read_directory(std::size_t index, std::vector<std::optional<Entry>>& found, const SlotOf& slot_of,
                              const std::function<bool()>& stop) {
    const Archive& archive = archives_[index];
    if (archive.open_failure() != 0) return add_problem(index, ArchiveProblem::Kind::Unreadable, archive.open_failure());
    std::byte head[kImgHeader];
    if (archive.size() < kImgHeader) return add_problem(index, ArchiveProblem::Kind::NotVersion2);
    if (const unsigned long code = archive.read(0, head, kImgHeader)) {
        return add_problem(index, ArchiveProblem::Kind::Unreadable, code);
    }
    if (std::memcmp(head, kImgVersion2, sizeof kImgVersion2) != 0) {
        return add_problem(index, ArchiveProblem::Kind::NotVersion2);
    }
    // Of a count that runs past the file's end, the entries that fit: those
    // beyond it the game reads as zeros, which name nothing.
    const std::uint64_t said = u32_at(head + 4);
    const std::uint64_t fit = (archive.size() - kImgHeader) / kImgEntry;
    if (said > fit) add_problem(index, ArchiveProblem::Kind::DirectoryPastEnd);
    const std::uint64_t count = std::min(said, fit);
    std::vector<std::byte> piece(static_cast<std::size_t>(std::min<std::uint64_t>(count, kPieceEntries)) * kImgEntry);
    for (std::uint64_t first = 0; first < count; first += kPieceEntries) {
        check(stop);
        const auto entries = static_cast<std::size_t>(std::min<std::uint64_t>(count - first, kPieceEntries));
        if (const unsigned long code = archive.read(kImgHeader + first * kImgEntry, piece.data(), entries * kImgEntry)) {
            // The file was cut meanwhile, or the drive failed: what was read stays.
            if (code == ERROR_HANDLE_EOF) return add_problem(index, ArchiveProblem::Kind::DirectoryPastEnd);
            return note_read_failure(index, code);
        }
        for (std::size_t e = 0; e < entries; ++e) {
            const std::byte* entry = piece.data() + e * kImgEntry;
            const auto slot = slot_of(std::string_view(reinterpret_cast<const char*>(entry + 8), kNameBytes));
            if (!slot || *slot >= found.size() || found[*slot]) continue;
            const std::uint32_t streamed = u16_at(entry + 4);
            const std::uint32_t in_archive = u16_at(entry + 6);
            const std::uint64_t size = (in_archive != 0 ? in_archive : streamed) * kSector;
            if (size == 0) continue;
            found[*slot] = Entry{index, u32_at(entry) * kSector, size};
        }
    }
}

}  // namespace archives
