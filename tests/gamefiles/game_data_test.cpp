#include "gamefiles/game_data.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gamefiles/game_text.h"
#include "gamefiles/io_failure.h"
#include "support/scratch_folder.h"

namespace gamefiles {
namespace {

using testing_support::ScratchFolder;

using Files = std::vector<std::pair<const wchar_t*, std::string>>;

// Writes the files, making the folders on their paths.
void lay_out(const ScratchFolder& folder, const Files& files) {
    for (const auto& [path, content] : files) {
        const std::wstring relative = path;
        for (std::size_t at = relative.find(L'\\'); at != std::wstring::npos; at = relative.find(L'\\', at + 1)) {
            CreateDirectoryW(folder.path(relative.substr(0, at)).c_str(), nullptr);
        }
        folder.write(relative, content);
    }
}

// The vehicles as "id model type" lines, for comparing.
std::string listed(const GameData& game, std::int32_t from = 0, std::int32_t to = 20000) {
    std::string list;
    for (std::int32_t id = from; id <= to; ++id) {
        if (const Vehicle* v = game.vehicle(id)) list += std::to_string(v->id) + " " + v->model + " " + v->type + "\n";
    }
    return list;
}

// What stands in for files that cannot be read: the unmodified game's
// ranges, without names.
void expect_unmodified_vehicles(const GameData& game) {
    EXPECT_FALSE(game.vehicles_read());
    EXPECT_EQ(game.vehicle(400), nullptr);
    EXPECT_TRUE(game.has_vehicle(400));
    EXPECT_TRUE(game.has_vehicle(611));
    EXPECT_FALSE(game.has_vehicle(399));
    EXPECT_FALSE(game.has_vehicle(612));
}

// The game as installed, in the layout of its files: data\default.dat
// names the IDE files of vehicles, people and common objects; data\gta.dat
// those of the map, among its other lines; an IDE file has sections of
// several kinds, of which only "cars" defines vehicles.
const Files kUnmodifiedLayout = {
    {L"gta_sa.exe", "MZ"},
    {L"data\\default.dat",
     "#\r\n# Load IDEs first, then the models and after that the IPLs\r\n#\r\n"
     "TEXDICTION MODELS\\MISC.TXD\r\nTEXDICTION MODELS\\PARTICLE.TXD\r\n\r\n"
     "IDE DATA\\VEHICLES.IDE\r\nIDE DATA\\PEDS.IDE\r\nIDE DATA\\DEFAULT.IDE\r\n"
     "MODELFILE MODELS\\GENERIC\\AIR_VLO.DFF\r\nSPLASH loadsc0\r\n"},
    {L"data\\gta.dat",
     "#\r\n# Object types\r\n#\r\n"
     "IMG DATA\\PATHS\\CARREC.IMG\r\n"
     "IDE DATA\\MAPS\\GENERIC\\VEGEPART.IDE\r\n"
     "IDE DATA\\MAPS\\LA\\LAN.IDE\r\n"
     "COLFILE 0 MODELS\\COLL\\WEAPONS.COL\r\n"
     "IPL DATA\\MAPS\\LA\\LAN.IPL\r\n"},
    {L"data\\vehicles.ide",
     "#\r\n# Vehicles\r\n#\r\ncars\r\n"
     "400, landstal, landstal, car, LANDSTAL, LANDSTK, null, richfamily, 10, 7, 0, 0, 0.768, 0.768, -1\r\n"
     "430, predator, predator, boat, PREDATOR, PREDATOR, null, ignore, 10, 7, 0\r\n"
     "435, artict1, artict1, trailer, ARTICT1, ARTICT1, null, ignore, 10, 7, 0, 0, 1.1, 1.1, -1\r\n"
     "461, pcj600, pcj600, bike, PCJ600, PCJ600, bikes, motorbike, 10, 7, 16, 23, 0.67, 0.67, -1\r\n"
     "520, hydra, hydra, plane, HYDRA, HYDRA, null, ignore, 10, 7, 0, 0, 1, 1, -1\r\n"
     "541, bullet, bullet, car, BULLET, BULLET, null, executive, 10, 7, 1, 0, 0.68, 0.68, 1\r\n"
     "611, utiltr1, utiltr1, trailer, UTILTR1, UTILTR1, null, ignore, 10, 7, 0, 0, 0.7, 0.7, -1\r\n"
     "end\r\n"},
    {L"data\\peds.ide",
     "peds\r\n0, null, generic, CIVMALE, STAT_COWARD, man, 1FFF, 0, null, 9, 9\r\n"
     "7, male01, male01, CIVMALE, STAT_STREET_GUY, man, 1FFF, 0, null, 9, 9\r\nend\r\n"},
    {L"data\\default.ide",
     "objs\r\n1207, cardebris_01, cardebris, 100, 0\r\nend\r\n"
     "weap\r\n321, gun_dildo1, gun_dildo1, null, 1, 50, 0\r\nend\r\n"},
    {L"data\\maps\\generic\\vegepart.ide",
     "objs\r\n615, veg_tree3, gta_tree_bevhills, 299, 0\r\nend\r\n"
     "tobj\r\n620, veg_palm04, gta_tree_palm, 299, 4, 20, 6\r\nend\r\n"},
    {L"data\\maps\\la\\lan.ide",
     "objs\r\n4000, bonaventura_lan, bonaventura_lan, 500, 0\r\nend\r\n"
     "2dfx\r\nend\r\n"},
    {L"data\\carcols.dat",
     testing_support::colour_table(GameData::kUnmodifiedColours) +
         "car4\r\nsadler, 0,1,2,3\r\nend\r\n"},
};

TEST(GameData, ReadsTheVehiclesAndColoursOfTheUnmodifiedLayout) {
    ScratchFolder game;
    lay_out(game, kUnmodifiedLayout);
    const GameData data = GameData::read(game.path());
    ASSERT_TRUE(data.vehicles_read());
    EXPECT_EQ(listed(data),
              "400 landstal car\n430 predator boat\n435 artict1 trailer\n461 pcj600 bike\n520 hydra plane\n"
              "541 bullet car\n611 utiltr1 trailer\n")
        << "nothing of the other sections or files";
    EXPECT_TRUE(data.has_vehicle(541));
    EXPECT_FALSE(data.has_vehicle(401)) << "the vehicles are those the files define";
    EXPECT_TRUE(data.colours_read());
    EXPECT_EQ(data.colour_count(), 127);
    // A folder text that ends in a backslash reads the same files.
    EXPECT_EQ(listed(GameData::read(game.path() + L"\\")), listed(data));
}

TEST(GameData, AModsIdeFileNamedInTheDataListAddsItsVehiclesAndTheLaterOneCounts) {
    ScratchFolder game;
    lay_out(game, kUnmodifiedLayout);
    lay_out(game, {
        {L"data\\gta.dat", "IDE DATA\\MAPS\\LA\\LAN.IDE\r\nIDE DATA\\MODS\\NEW CARS.IDE\r\n"},
        {L"data\\mods\\new cars.ide",
         "# a mod's cars\r\ncars\r\n"
         "612, hotknife2, hotknife2, car, HOTKNIFE, HOTKNIFE2, null, ignore, 10, 7, 0\r\n"
         "15000, megatruck, megatruck, mtruck, MONSTER, MEGATRUCK, null, ignore, 10, 7, 0\r\n"
         "541, bulletgt, bulletgt, car, BULLET, BULLETGT, null, executive, 10, 7, 1\r\nend\r\n"},
    });
    const GameData data = GameData::read(game.path());
    EXPECT_EQ(listed(data, 540, 20000), "541 bulletgt car\n611 utiltr1 trailer\n612 hotknife2 car\n15000 megatruck mtruck\n");
    EXPECT_EQ(listed(data, 400, 400), "400 landstal car\n");
    const Accepted ids = data.accepted(CarField::CarId);
    EXPECT_EQ(ids.lowest, 400);
    EXPECT_EQ(ids.highest, 15000);
    EXPECT_EQ(ids.count, 9u);
    EXPECT_TRUE(ids.from_game_files);
}

// The IDE file's text as the game's loader reads it, and the vehicles it defines.
TEST(GameData, ReadsAnIdeFileAsTheGamesLoaderDoes) {
    const std::pair<std::string, std::string> cases[] = {
        {"# comment\r\n\r\n   \r\n\t# indented comment\r\ncars\r\n# among the cars\r\n\r\n"
         "  400, landstal, landstal, car\r\nend\r\n",
         "400 landstal car\n"},
        // Commas, tabs and every byte below 0x20 are blanks; lines end with LF too.
        {"cars\n400,landstal,landstal,car,x\n\t401\tbravura\tbravura\tcar\n,,402\x01\x1f" "buffalo,,buffalo,car\nend\n",
         "400 landstal car\n401 bravura car\n402 buffalo car\n"},
        // So are bytes from 0x80 on; a NUL ends the text of its line.
        {"cars\n\xA0" "400\xFFlandstal\x80landstal car\n401, bravura" + std::string(1, '\0') + "x, x, car\nend\n",
         "400 landstal car\n401 bravura \n"},
        // A section begins only with its name, in lower case, at a line's start.
        {"CARS\r\n400, landstal, landstal, car\r\nend\r\n 401 cars, x, x, car\r\n", ""},
        {"carsection\r\n400, landstal, landstal, car\r\nend\r\n", "400 landstal car\n"},
        // A line that starts with "end" ends it; what follows is no vehicle.
        {"cars\r\n400, landstal, landstal, car\r\nend of the cars\r\n401, bravura, bravura, car\r\n", "400 landstal car\n"},
        // A line inside another section is of that section, "cars" too.
        {"objs\r\n1000, tree, tree, 100, 0\r\ncars\r\n400, landstal, landstal, car\r\nend\r\n", ""},
        {"objs\r\n1000, tree, tree, 100, 0\r\nend\r\ncars\r\n400, landstal, landstal, car\r\nend\r\n",
         "400 landstal car\n"},
        // Lines of no vehicle: no ID, no model name, an ID that is no number of one.
        {"cars\r\nabc, x, x, car\r\n402\r\n-5, neg, neg, car\r\n4294967696, big, big, car\r\n40x, odd, odd, car\r\n"
         "403, buffalo\r\nend\r\n",
         "403 buffalo \n"},
        // The section goes on to the end of the file, whose last line has no line end.
        {"cars\r\n400, landstal, landstal, car\r\n401, bravura, bravura, car", "400 landstal car\n401 bravura car\n"},
        // Lines separated by CR alone are one line to the game.
        {"cars\r400, landstal, landstal, car\rend\r", ""},
        // The game reads 511 characters of a line; the rest is the next line.
        {"cars\r\n#" + std::string(510, 'x') + "404, cut, cut, car\r\n405, " + std::string(600, 'y') + ", z, car\r\nend\r\n",
         "404 cut car\n405 " + std::string(506, 'y') + " \n"},
    };
    for (const auto& [ide, vehicles] : cases) {
        ScratchFolder game;
        lay_out(game, {{L"data\\default.dat", "IDE DATA\\TEST.IDE\r\n"},
                       {L"data\\gta.dat", "IDE DATA\\ONE.IDE\r\n"},
                       {L"data\\test.ide", ide},
                       {L"data\\one.ide", "cars\r\n9000, marker, marker, car\r\nend\r\n"}});
        EXPECT_EQ(listed(GameData::read(game.path()), 0, 8999), vehicles) << testing::PrintToString(ide);
    }
}

TEST(GameData, ACarsSectionWithoutEndEndsWithItsFile) {
    ScratchFolder game;
    lay_out(game, {{L"data\\default.dat", "IDE DATA\\A.IDE\r\nIDE DATA\\B.IDE\r\n"},
                   {L"data\\gta.dat", ""},
                   {L"data\\a.ide", "cars\r\n400, landstal, landstal, car\r\n"},
                   {L"data\\b.ide", "1000, tree, tree, 100, 0\r\nobjs\r\n1001, rock, rock, 100, 0\r\nend\r\n"}});
    EXPECT_EQ(listed(GameData::read(game.path())), "400 landstal car\n");
}

// A data list names an IDE file with "IDE", a blank and its path, which
// may hold spaces; the rest of its lines name other files.
TEST(GameData, TakesTheIdeLinesOfTheDataListsAndNoOthers) {
    ScratchFolder game;
    lay_out(game, {{L"data\\default.dat",
                    "#IDE DATA\\COMMENT.IDE\r\nIPL DATA\\NOT.IDE\r\nide DATA\\LOWER.IDE\r\nIDEDATA\\GLUED.IDE\r\n"
                    "  IDE\tDATA\\MY MODS\\ONE.IDE  \r\nIDE\r\n"},
                   {L"data\\gta.dat", "IDE,DATA\\TWO.IDE"},
                   {L"data\\my mods\\one.ide", "cars\r\n401, bravura, bravura, car\r\nend\r\n"},
                   {L"data\\two.ide", "cars\r\n402, buffalo, buffalo, car\r\nend\r\n"},
                   {L"data\\not.ide", "cars\r\n403, x, x, car\r\nend\r\n"},
                   {L"data\\comment.ide", "cars\r\n404, x, x, car\r\nend\r\n"}});
    EXPECT_EQ(listed(GameData::read(game.path())), "401 bravura car\n402 buffalo car\n");
}

// A file larger than a piece of the reader: a line that spans two pieces
// is read whole.
TEST(GameData, ReadsLinesThatSpanThePiecesOfALargeFile) {
    std::string ide = "objs\r\n";
    for (int i = 0; ide.size() < 3 * FileReader::kPieceSize; ++i) {
        ide += std::to_string(1000 + i) + ", object" + std::to_string(i) + ", txd, 100, 0\r\n";
    }
    ide += "end\r\ncars\r\n";
    std::int32_t last = 0;
    for (std::int32_t id = 20000; ide.size() < 5 * FileReader::kPieceSize; ++id, last = id) {
        ide += std::to_string(id) + ", model" + std::to_string(id) + ", txd, car\r\n";
    }
    ide += "end\r\n";
    ScratchFolder game;
    lay_out(game, {{L"data\\default.dat", "IDE DATA\\BIG.IDE\r\n"}, {L"data\\gta.dat", ""}, {L"data\\big.ide", ide}});
    const GameData data = GameData::read(game.path());
    ASSERT_TRUE(data.vehicles_read());
    EXPECT_EQ(data.accepted(CarField::CarId).count, static_cast<std::size_t>(last - 20000));
    for (std::int32_t id = 20000; id < last; ++id) {
        const Vehicle* v = data.vehicle(id);
        ASSERT_NE(v, nullptr) << id;
        EXPECT_EQ(v->model, "model" + std::to_string(id));
        EXPECT_EQ(v->type, "car");
    }
}

// Another program that holds a file open and lets nobody else read it.
class Locked {
public:
    Locked(const ScratchFolder& game, const wchar_t* file, DWORD access = GENERIC_READ, DWORD sharing = 0)
        : handle_(CreateFileW(game.path(file).c_str(), access, sharing, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    ~Locked() { CloseHandle(handle_); }
    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

TEST(GameData, AFileThatCannotBeReadLetsTheUnmodifiedGamesRangesStandIn) {
    struct Case {
        const char* what;
        const wchar_t* file;
        enum { Missing, Locked, Written, Replaced } fault;
        std::string content;  // for Replaced
        bool vehicles_read, colours_read;
    };
    const Case cases[] = {
        {"no default.dat", L"data\\default.dat", Case::Missing, "", false, true},
        {"no gta.dat", L"data\\gta.dat", Case::Missing, "", false, true},
        {"no IDE file that gta.dat names", L"data\\maps\\la\\lan.ide", Case::Missing, "", false, true},
        {"the vehicles' IDE file locked", L"data\\vehicles.ide", Case::Locked, "", false, true},
        {"a map's IDE file locked", L"data\\maps\\generic\\vegepart.ide", Case::Locked, "", false, true},
        {"no cars section anywhere", L"data\\vehicles.ide", Case::Replaced, "objs\r\nend\r\n", false, true},
        {"no carcols.dat", L"data\\carcols.dat", Case::Missing, "", true, false},
        {"carcols.dat locked", L"data\\carcols.dat", Case::Locked, "", true, false},
        {"carcols.dat without colours", L"data\\carcols.dat", Case::Replaced, "col\r\nend\r\ncar\r\nx, 1,1\r\nend\r\n",
         true, false},
        // Another program that writes a file does not keep it from being read.
        {"the vehicles' IDE file open for writing", L"data\\vehicles.ide", Case::Written, "", true, true},
        {"carcols.dat open for writing", L"data\\carcols.dat", Case::Written, "", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder game;
        lay_out(game, kUnmodifiedLayout);
        if (c.fault == Case::Missing) {
            ASSERT_TRUE(DeleteFileW(game.path(c.file).c_str()));
        }
        if (c.fault == Case::Replaced) game.write(c.file, c.content);
        std::optional<Locked> held;
        if (c.fault == Case::Locked) held.emplace(game, c.file);
        if (c.fault == Case::Written) held.emplace(game, c.file, GENERIC_WRITE, FILE_SHARE_READ);
        if (held) {
            ASSERT_TRUE(held->held());
        }
        const GameData data = GameData::read(game.path());
        EXPECT_EQ(data.vehicles_read(), c.vehicles_read);
        if (c.vehicles_read) {
            EXPECT_EQ(listed(data, 541, 541), "541 bullet car\n");
        } else {
            expect_unmodified_vehicles(data);
        }
        EXPECT_EQ(data.colours_read(), c.colours_read);
        EXPECT_EQ(data.colour_count(), 127);
    }
    // A folder without any of the game's files.
    ScratchFolder empty;
    const GameData none = GameData::read(empty.path());
    expect_unmodified_vehicles(none);
    EXPECT_FALSE(none.colours_read());
    expect_unmodified_vehicles(GameData());
}

TEST(GameData, CountsTheColoursOfTheColSectionUpToTheGamesTable) {
    const std::pair<std::string, std::int32_t> cases[] = {
        {"col\r\n0,0,0\t\t# 0 black\r\n245,245,245 # 1 white\r\nend\r\ncar\r\nlandstal, 4,1, 123,1\r\nend\r\n", 2},
        {"# colours\r\n\r\ncol\r\n# black\r\n0,0,0\r\n\r\n   \r\n1.1.1\r\nend\r\n", 2},
        {"car4\r\nsadler, 0,1,2,3\r\nend\r\ncol\r\n1,1,1\r\nend\r\ncol\r\n2,2,2\r\nend\r\n", 2},
        {"car\r\ncol\r\nend\r\ncol\r\n1,1,1\r\n2,2,2\r\n3,3,3", 3},  // "col" inside "car"; no end
        {"COL\r\n1,1,1\r\nend\r\n", 127},                               // none: the unmodified game's
        {testing_support::colour_table(200), 128},
    };
    for (const auto& [carcols, colours] : cases) {
        ScratchFolder game;
        lay_out(game, {{L"data\\carcols.dat", carcols}});
        EXPECT_EQ(GameData::read(game.path()).colour_count(), colours) << testing::PrintToString(carcols);
    }
}

// The window's defaults, with one field's text changed.
CarFields with(CarField field, const wchar_t* text) {
    CarFields fields = {L"0.0", L"0.0", L"5.0", L"90.0", L"541", L"1", L"0", L"0", L"0"};
    fields[static_cast<std::size_t>(field)] = text;
    return fields;
}

// The fixture's game: four vehicles (400, 411, 461, 541) and 16 colours.
class InGame : public testing::Test {
protected:
    void SetUp() override { testing_support::lay_out_game(folder); }

    // The field that the check refuses, or nothing.
    std::optional<CarField> refused(const GameData& game, CarField field, const wchar_t* text) {
        try {
            check_in_game(with(field, text), game);
            return std::nullopt;
        } catch (const NotInGame& refusal) {
            return refusal.field();
        }
    }

    ScratchFolder folder;
};

TEST_F(InGame, TakesOnlyTheGamesVehiclesColoursAndChancesFrom0To100) {
    const GameData game = GameData::read(folder.path());
    const GameData unmodified;
    const std::tuple<CarField, const wchar_t*, bool, bool> cases[] = {
        // field, text, taken by the fixture's game, taken by the unmodified game's ranges
        {CarField::CarId, L"541", true, true},      {CarField::CarId, L" 461 ", true, true},
        {CarField::CarId, L"-1", true, true},       {CarField::CarId, L"401", false, true},
        {CarField::CarId, L"611", false, true},     {CarField::CarId, L"612", false, false},
        {CarField::CarId, L"399", false, false},    {CarField::CarId, L"0", false, false},
        {CarField::CarId, L"-2", false, false},     {CarField::CarId, L"2147483647", false, false},
        {CarField::Color1, L"0", true, true},       {CarField::Color1, L"15", true, true},
        {CarField::Color1, L"16", false, true},     {CarField::Color2, L"126", false, true},
        {CarField::Color2, L"127", false, false},   {CarField::Color2, L"-1", true, true},
        {CarField::Color1, L"-2", false, false},    {CarField::Alarm, L"100", true, true},
        {CarField::Alarm, L"101", false, false},    {CarField::Alarm, L"-1", false, false},
        {CarField::DoorLock, L"0", true, true},     {CarField::DoorLock, L"-2147483648", false, false},
        // Only the number forms are checked in the other fields.
        {CarField::X, L"99999.5", true, true},      {CarField::Angle, L"-1", true, true},
    };
    for (const auto& [field, text, in_game, in_unmodified] : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(text)));
        EXPECT_EQ(refused(game, field, text), in_game ? std::nullopt : std::optional(field));
        EXPECT_EQ(refused(unmodified, field, text), in_unmodified ? std::nullopt : std::optional(field));
    }
}

TEST_F(InGame, ARefusalSaysWhatTheFieldTakesInThisGame) {
    const GameData game = GameData::read(folder.path());
    const std::tuple<CarField, Accepted> cases[] = {
        {CarField::CarId, {400, 541, 4, true, true}},
        {CarField::Color1, {0, 15, 16, true, true}},
        {CarField::Color2, {0, 15, 16, true, true}},
        {CarField::Alarm, {0, 100, 101, false, true}},
        {CarField::DoorLock, {0, 100, 101, false, true}},
    };
    for (const auto& [field, accepted] : cases) {
        try {
            check_in_game(with(field, L"1000"), game);
            ADD_FAILURE() << "1000 taken in field " << static_cast<int>(field);
        } catch (const NotInGame& refusal) {
            EXPECT_EQ(refusal.field(), field);
            EXPECT_EQ(refusal.accepted().lowest, accepted.lowest);
            EXPECT_EQ(refusal.accepted().highest, accepted.highest);
            EXPECT_EQ(refusal.accepted().count, accepted.count);
            EXPECT_EQ(refusal.accepted().random, accepted.random);
            EXPECT_TRUE(refusal.accepted().from_game_files);
        }
    }
    const Accepted unmodified = GameData().accepted(CarField::CarId);
    EXPECT_EQ(unmodified.lowest, 400);
    EXPECT_EQ(unmodified.highest, 611);
    EXPECT_EQ(unmodified.count, 212u);
    EXPECT_FALSE(unmodified.from_game_files);
    EXPECT_EQ(GameData().accepted(CarField::Color1).highest, 126);
    EXPECT_FALSE(GameData().accepted(CarField::Color1).from_game_files);
    // The first value that the game has no use for, in the order of the fields.
    CarFields both = with(CarField::CarId, L"9999");
    both[static_cast<std::size_t>(CarField::Alarm)] = L"500";
    try {
        check_in_game(both, game);
        ADD_FAILURE() << "taken";
    } catch (const NotInGame& refusal) {
        EXPECT_EQ(refusal.field(), CarField::CarId);
    }
}

// The loader's lines, read from a file: what the game's loader hands on.
TEST(LoaderLines, GiveTheLinesTheLoaderTakesFromTheirFirstCharacterThatIsNoBlank) {
    ScratchFolder folder;
    folder.write(L"a.txt", "  first\r\n\r\n# comment\r\n,\t\x01second, line\n   #also a comment\r\nlast");
    LoaderLines lines(folder.path(L"a.txt"));
    std::vector<std::string> read;
    while (const auto line = lines.next()) read.emplace_back(*line);
    EXPECT_EQ(read, (std::vector<std::string>{"first\r", "second, line", "last"}));
    EXPECT_EQ(loader_text(" \tDATA\\MY,MODS\\A.IDE \r"), "DATA\\MY MODS\\A.IDE");
    try {
        LoaderLines none(folder.path(L"none.txt"));
        ADD_FAILURE() << "a missing file was opened";
    } catch (const IoFailure& failure) {
        EXPECT_EQ(failure.code(), 2u);
    }
}

// Where each line the loader takes begins, its blanks included, and
// whether the file's last line lacks its line feed: what Add needs to put a
// line among them. A file opened already is read through its own handle.
TEST(LoaderLines, SayWhereEachLineBeginsAndWhetherTheLastOneIsUnfinished) {
    ScratchFolder folder;
    const std::string long_line = "#" + std::string(600, 'x');  // read as 511 characters and the rest
    folder.write(L"a.txt", "  one\r\n# skipped\r\n" + long_line + "\r\n\tlast");
    auto file = TextFile::append(folder.path(L"a.txt"));
    FileReader reader = file.reader();
    LoaderLines lines(reader);
    std::vector<std::pair<std::string, std::uint64_t>> read;
    while (const auto line = lines.next()) read.emplace_back(std::string(*line), lines.line_start());
    const std::uint64_t long_start = 18;
    EXPECT_EQ(read, (std::vector<std::pair<std::string, std::uint64_t>>{
                        {"one\r", 0}, {std::string(90, 'x') + "\r", long_start + 511}, {"last", long_start + 603}}));
    EXPECT_EQ(lines.size(), long_start + 603 + 5);
    EXPECT_TRUE(lines.ends_unfinished());
    for (const auto& [content, unfinished] : std::vector<std::pair<std::string, bool>>{
             {"", false}, {"a\n", false}, {"a\r\n", false}, {"a\r", true}, {"a", true}, {"\n# x", true}}) {
        folder.write(L"b.txt", content);
        LoaderLines other(folder.path(L"b.txt"));
        while (other.next()) {
        }
        EXPECT_EQ(other.ends_unfinished(), unfinished) << testing::PrintToString(content);
    }
}

// A reader that needs only the lines that hold a word gets just those of
// the lines the loader takes, each as next() gives it: lines cut at 511
// characters, the word cut by the cut, after a NUL, in a comment or in
// capitals, lines across the pieces the file is read in, a last line
// without its line feed.
TEST(LoaderLines, GiveTheLinesThatHoldAWordAsTheyGiveEveryLine) {
    struct Line {
        std::string text;
        std::uint64_t start, file_start;
        bool goes_on;
        bool operator==(const Line&) const = default;
    };
    struct Read {
        std::vector<Line> lines;
        std::uint64_t size;
        bool unfinished;
        bool operator==(const Read&) const = default;
    };
    const auto read_of = [](const std::wstring& path, std::string_view word, bool every_line) {
        LoaderLines lines(path);
        Read read;
        while (const auto line = every_line ? lines.next() : lines.next_holding(word)) {
            const auto same = [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            };
            if (every_line && std::search(line->begin(), line->end(), word.begin(), word.end(), same) == line->end()) {
                continue;
            }
            read.lines.push_back({std::string(*line), lines.line_start(), lines.file_line_start(), lines.goes_on()});
        }
        read.size = lines.size();
        read.unfinished = lines.ends_unfinished();
        return read;
    };
    // Lines of every kind, in an order that puts each kind across the end
    // of a piece somewhere.
    const std::string kinds[] = {
        "cars",
        "end",
        "  \t,END",
        "1.0 2.0 3.0 4 5 6",
        "#end of a comment",
        std::string(600, '1') + "end",
        std::string(509, ' ') + "end",
        std::string(510, '2') + "End",
        std::string("\0end", 4),
        std::string("12\0cars.vrk", 11),
        "IPL DATA\\MAPS\\cars.vrk",
        "ipl data\\maps\\CARS.VRK\r",
        "IPL DATA\\MAPS\\cars.vr",
        "the legend",
        "",
        "\r",
        std::string(70000, '3'),
    };
    ScratchFolder folder;
    std::uint32_t seed = 1;
    for (const bool finished : {true, false}) {
        std::string content;
        while (content.size() < 3 * FileReader::kPieceSize) {
            seed = seed * 1103515245 + 12345;
            const std::size_t kind = (seed >> 16) % std::size(kinds);
            content += kinds[kind == std::size(kinds) - 1 && (seed & 7) != 0 ? 3 : kind];
            content += (seed & 0x100) != 0 ? "\r\n" : "\n";
        }
        if (!finished) content += "last end cars.vrk";
        folder.write(L"a.txt", content);
        for (const std::string_view word : {"end", "cars.vrk"}) {
            SCOPED_TRACE(testing::Message() << word << (finished ? "" : ", the last line unfinished"));
            const Read every = read_of(folder.path(L"a.txt"), word, true);
            EXPECT_GT(every.lines.size(), 20u);
            EXPECT_EQ(read_of(folder.path(L"a.txt"), word, false), every);
        }
    }
}

// Whether a path that a data list gives names the car list is asked of
// Windows itself: the path is opened from the game folder, and compared by
// the file it opens.
TEST(GameText, APathNamesTheCarListWhereWindowsOpensTheCarListByIt) {
    ScratchFolder game;
    game.make_dir(L"data");
    game.make_dir(L"data\\maps");
    game.make_dir(L"data\\la");
    game.write(L"data\\maps\\cars.vrk", "cars\r\n");
    game.write(L"data\\maps\\cars.vrk2", "cars\r\n");
    game.write(L"data\\cars.vrk", "cars\r\n");
    auto file_id = [](const std::wstring& path) -> std::optional<std::uint64_t> {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return std::nullopt;
        BY_HANDLE_FILE_INFORMATION info{};
        const BOOL got = GetFileInformationByHandle(file, &info);
        CloseHandle(file);
        if (!got) return std::nullopt;
        return (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    };
    const auto car_list = file_id(game.path(L"data\\maps\\cars.vrk"));
    ASSERT_TRUE(car_list);
    const char* const paths[] = {
        "DATA\\MAPS\\cars.vrk",     "data/maps/CARS.VRK",   "DATA\\\\MAPS//cars.vrk", "DATA\\MAPS\\cars.vrk  ",
        "DATA\\MAPS\\cars.vrk...",  "DATA\\MAPS\\cars.vrk. .", "DATA.\\MAPS\\cars.vrk", ".\\DATA\\.\\MAPS\\cars.vrk",
        "DATA\\LA\\..\\MAPS\\cars.vrk", "DATA\\MAPS\\cars.vrk2", "DATA\\cars.vrk",     "DATA\\MAPS\\cars",
        " DATA\\MAPS\\cars.vrk",    "DATA \\MAPS\\cars.vrk", "DATA\\MAPS\\ cars.vrk",  "DATA\\MAPS\\cars.vrk\\",
        "DATA\\MAPS",               "",                      "..\\DATA\\MAPS\\cars.vrk",
    };
    for (const char* path : paths) {
        const std::wstring wide(path, path + std::strlen(path));
        const bool opens_it = file_id(game.path() + L"\\" + wide) == car_list;
        EXPECT_EQ(names_file(path, "DATA\\MAPS\\cars.vrk"), opens_it) << testing::PrintToString(std::string(path));
    }
    // The loader reads the path's commas and control bytes as spaces.
    EXPECT_TRUE(names_file("DATA\\MAPS\\cars.vrk,\r", "DATA\\MAPS\\cars.vrk"));
    EXPECT_FALSE(names_file("DATA\\MAPS,cars.vrk", "DATA\\MAPS\\cars.vrk"));
    // The keyword and the path after it, as the loader takes them.
    EXPECT_EQ(path_after_keyword("IPL DATA\\MAPS\\cars.vrk,\r", "IPL"), "DATA\\MAPS\\cars.vrk,\r");
    EXPECT_EQ(path_after_keyword("IPL\tDATA\\A B.IPL", "IPL"), "DATA\\A B.IPL");
    EXPECT_EQ(path_after_keyword("IPLXDATA", "IPL"), "DATA");
    EXPECT_EQ(path_after_keyword("IPL ", "IPL"), std::nullopt);
    EXPECT_EQ(path_after_keyword("ipl DATA", "IPL"), std::nullopt);
}

}  // namespace
}  // namespace gamefiles
