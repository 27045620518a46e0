#include "archives/game_archives.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "gamefiles/game_data.h"
#include "radar/radar_map.h"
#include "support/radar_files.h"
#include "support/scratch_folder.h"

namespace archives {
namespace {

using testing_support::flat_dictionary;
using testing_support::img_archive;
using testing_support::ImgEntry;
using testing_support::le16;
using testing_support::le32;
using testing_support::ScratchFolder;
using Kind = ArchiveProblem::Kind;

void lay_out(const ScratchFolder& folder, const std::string& data_list = "IPL DATA\\MAPS\\LA\\LAN.IPL\r\n") {
    if (!folder.exists(L"models")) folder.make_dir(L"models");
    if (!folder.exists(L"data")) folder.make_dir(L"data");
    folder.write(L"data\\gta.dat", data_list);
}

// A file of that size whose first bytes are `head` and the rest zeros,
// extended rather than written: it takes no room on the disk.
void write_extended(const std::wstring& path, const std::string& head, std::int64_t size) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create the file");
    DWORD written = 0;
    LARGE_INTEGER end{};
    end.QuadPart = size;
    const bool made = WriteFile(file, head.data(), static_cast<DWORD>(head.size()), &written, nullptr) &&
                      SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    if (!made) throw std::runtime_error("cannot extend the file");
}

// An entry of the directory as the tests write it: 32 bytes.
std::string directory_entry(std::uint32_t offset, std::uint32_t streamed, std::uint32_t in_archive,
                            const std::string& name) {
    std::string bytes = le32(offset) + le16(streamed) + le16(in_archive) + name;
    bytes.resize(32, '\0');
    return bytes;
}

// An archive's directory as large as a real gta3.img, lying about its count
// far beyond it: the game's own second archive still gives its tiles, and
// the damaged one is named.
TEST(GameArchives, AHugeCountInALargeDamagedArchiveCostsTheOtherArchivesNothing) {
    ScratchFolder folder;
    lay_out(folder);
    write_extended(folder.path(L"models\\gta3.img"), "VER2" + le32(0xFFFFFFFF), std::int64_t{1} << 30);
    folder.write(L"models\\gta_int.img", img_archive({{"radar05.txd", flat_dictionary(8, 0xFF123456)},
                                                      {"radar77.txd", flat_dictionary(8, 0xFF654321)}}));
    const radar::RadarMap map = radar::read_radar_map(folder.path());
    EXPECT_EQ(map.tiles_from_game, 2);
    EXPECT_TRUE(map.from_game[5]);
    EXPECT_TRUE(map.from_game[77]);
    ASSERT_EQ(map.problems.size(), 1u);
    EXPECT_EQ(map.problems[0].path, folder.path(L"models\\gta3.img"));
    EXPECT_EQ(map.problems[0].kind, Kind::DirectoryPastEnd);
}

// A read given up while a directory is read stops there: a drive that no
// longer answers keeps the reader no longer than one piece.
TEST(GameArchives, AReadGivenUpStopsWithinADirectory) {
    ScratchFolder folder;
    lay_out(folder);
    constexpr std::uint32_t kEntries = 20000;
    std::string directory = "VER2" + le32(kEntries);
    for (std::uint32_t i = 0; i < kEntries; ++i) directory += directory_entry(0, 0, 0, "model.dff");
    folder.write(L"models\\gta3.img", directory);
    Archives game(game_archives(folder.path()));
    std::uint32_t seen = 0;
    bool stopping = false;
    EXPECT_THROW(game.find(
                     1,
                     [&](std::string_view) -> std::optional<std::size_t> {
                         stopping = ++seen >= 100;
                         return std::nullopt;
                     },
                     [&] { return stopping; }),
                 gamefiles::ReadStopped);
    EXPECT_LT(seen, kEntries);
}

// The game takes an entry of size 0 for none: a later entry of its name
// counts, in the same archive or a later one; the first with a size wins.
TEST(GameArchives, AnEntryOfSizeZeroLeavesItsNameToALaterOne) {
    ScratchFolder folder;
    lay_out(folder, "IMG MODELS\\EXTRA.IMG\r\nIPL DATA\\MAPS\\LA\\LAN.IPL\r\n");
    const std::string tile = flat_dictionary(8, 0xFF0000FF);
    // gta3.img: radar03 of size 0 with a position, then radar03 with its
    // bytes; radar04 and radar06 of size 0 only.
    std::string gta3 = "VER2" + le32(4) + directory_entry(1, 0, 0, "radar03.txd") +
                       directory_entry(1, 1, 0, "RADAR03.TXD") + directory_entry(0, 0, 0, "radar04.txd") +
                       directory_entry(7, 0, 0, "radar06.txd");
    gta3.resize(2048, '\0');
    gta3 += tile;
    folder.write(L"models\\gta3.img", gta3);
    folder.write(L"models\\gta_int.img", img_archive({{"radar04.txd", flat_dictionary(8, 0xFF00FF00)},
                                                      {"radar06.txd", std::string()}}));
    folder.write(L"models\\extra.img", img_archive({{"radar06.txd", flat_dictionary(8, 0xFFFF0000)},
                                                     {"radar04.txd", flat_dictionary(8, 0xFF000001)}}));
    const radar::RadarMap map = radar::read_radar_map(folder.path());
    const auto pixel = [&](int tile_index) {
        const int side = map.side();
        return map.pixels[static_cast<std::size_t>((tile_index / 12) * map.tile_size * side + (tile_index % 12) * map.tile_size)];
    };
    EXPECT_EQ(map.tiles_from_game, 3);
    EXPECT_EQ(pixel(3), 0xFF0000FFu);
    EXPECT_EQ(pixel(4), 0xFF00FF00u);
    EXPECT_EQ(pixel(6), 0xFFFF0000u);
    EXPECT_TRUE(map.problems.empty());
}

// Each archive that cannot be read is named with what failed: the
// system's code and its text, or what is wrong with the file. The tiles of
// the others come all the same.
TEST(GameArchives, EachArchiveThatCannotBeReadIsNamedWithWhy) {
    const std::string good = img_archive({{"radar00.txd", flat_dictionary(8, 0xFF0000FF)}});
    const struct {
        const char* what;
        std::optional<std::string> gta3;  // nothing: no file
        Kind kind;
        unsigned long code;  // Unreadable: the system's
    } cases[] = {
        {"missing", std::nullopt, Kind::Unreadable, ERROR_FILE_NOT_FOUND},
        {"of another version", "VER3" + good.substr(4), Kind::NotVersion2, 0},
        {"of 5 bytes", good.substr(0, 5), Kind::NotVersion2, 0},
        {"empty", std::string(), Kind::NotVersion2, 0},
        {"cut within its directory", good.substr(0, 8 + 20), Kind::DirectoryPastEnd, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        lay_out(folder);
        if (c.gta3) folder.write(L"models\\gta3.img", *c.gta3);
        folder.write(L"models\\gta_int.img", img_archive({{"radar01.txd", flat_dictionary(8, 0xFF00FF00)}}));
        const radar::RadarMap map = radar::read_radar_map(folder.path());
        EXPECT_EQ(map.tiles_from_game, 1);
        EXPECT_TRUE(map.from_game[1]);
        ASSERT_EQ(map.problems.size(), 1u);
        const ArchiveProblem& problem = map.problems[0];
        EXPECT_EQ(problem.path, folder.path(L"models\\gta3.img"));
        EXPECT_EQ(problem.kind, c.kind);
        ASSERT_EQ(problem.failure.has_value(), c.kind == Kind::Unreadable);
        if (problem.failure) {
            EXPECT_EQ(problem.failure->code(), c.code);
            EXPECT_STREQ(problem.failure->what(), gamefiles::io_failure_text(c.code).c_str());
        }
    }
}

// Archives another program holds without sharing, or that are folders, and
// those a data list names: each named with the system's code, in the
// game's order, the readable ones read.
TEST(GameArchives, ArchivesTheSystemRefusesAreNamedInTheGamesOrder) {
    ScratchFolder folder;
    lay_out(folder, "IMG MODELS\\GONE.IMG\r\nIMG MODELS\\FOLDER.IMG\r\nIMG MODELS\\GOOD.IMG\r\nIPL X\r\n");
    folder.write(L"models\\gta3.img", img_archive({{"radar02.txd", flat_dictionary(8, 0xFF0000FF)}}));
    folder.write(L"models\\gta_int.img", img_archive({{"radar03.txd", flat_dictionary(8, 0xFF0000FF)}}));
    folder.make_dir(L"models\\folder.img");
    folder.write(L"models\\good.img", img_archive({{"radar04.txd", flat_dictionary(8, 0xFF0000FF)}}));
    const testing_support::HeldOpen held(folder, L"models\\gta_int.img", true);
    const radar::RadarMap map = radar::read_radar_map(folder.path());
    EXPECT_EQ(map.tiles_from_game, 2);
    EXPECT_TRUE(map.from_game[2]);
    EXPECT_TRUE(map.from_game[4]);
    ASSERT_EQ(map.problems.size(), 3u);
    const std::wstring paths[] = {folder.path(L"models\\gta_int.img"), folder.path(L"MODELS\\GONE.IMG"),
                                  folder.path(L"MODELS\\FOLDER.IMG")};
    const unsigned long codes[] = {ERROR_SHARING_VIOLATION, ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(map.problems[i].path, paths[i]);
        EXPECT_EQ(map.problems[i].kind, Kind::Unreadable);
        ASSERT_TRUE(map.problems[i].failure);
        EXPECT_EQ(map.problems[i].failure->code(), codes[i]);
    }
}

TEST(GameArchives, EntryNamesAsTheGamesStreamingSplitsThem) {
    const struct {
        std::string name;
        std::optional<std::pair<std::string, std::string>> parts;
    } cases[] = {
        {"bullet.dff", std::pair{"bullet", "dff"}},
        {"a.b.c", std::pair{"a", "b.c"}},
        {std::string("radar00.txd\0junk", 16), std::pair{"radar00", "txd"}},
        {"nodot", std::nullopt},
        // The game keeps 23 bytes of a name, and wants its dot at the 21st at most.
        {"twentyletterslong123.dff", std::pair{"twentyletterslong123", "df"}},
        {"twentyoneletterslong1.dff", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parts = entry_name(c.name);
        ASSERT_EQ(parts.has_value(), c.parts.has_value());
        if (parts) {
            EXPECT_EQ(parts->stem, c.parts->first);
            EXPECT_EQ(parts->extension, c.parts->second);
        }
    }
}

}  // namespace
}  // namespace archives
