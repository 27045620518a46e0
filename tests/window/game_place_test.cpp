// «Из игры»: the place of the player, taken from a stand-in for the running
// game that holds in its memory what the game would.

#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <optional>

#include <string>
#include <vector>

#include "main/control_ids.h"
#include "support/scratch_folder.h"
#include "window/app_driver.h"
#include "window/stand_in.h"

namespace window_testing {
namespace {

using namespace main_window;
using testing_support::ScratchFolder;

const std::wstring kNotChanged = ui(L"\n\nПоля не изменены.", L"\n\nThe fields were not changed.");
constexpr int kPlaceFields[] = {kX, kY, kZ, kAngle};
constexpr int kVehicleFields[] = {kCarId, kColor1, kColor2};

// The tests' game, with the vehicles and colours of its files, and the
// program pointed at it.
class FromGame : public testing::Test {
protected:
    void SetUp() override {
        testing_support::lay_out_game(game);
        app.type(kGtaDir, game.path());
    }

    template <std::size_t N>
    std::vector<std::wstring> texts(const int (&fields)[N]) const {
        std::vector<std::wstring> found;
        for (int id : fields) found.push_back(app.text(id));
        return found;
    }
    std::vector<std::wstring> place_texts() const { return texts(kPlaceFields); }
    std::vector<std::wstring> vehicle_texts() const { return texts(kVehicleFields); }
    // The texts of every field but the four of the place.
    std::vector<std::wstring> other_texts() const {
        return texts({kGtaDir, kCarId, kColor1, kColor2, kAlarm, kDoorLock});
    }
    // The texts of the fields that «Из игры» never fills.
    std::vector<std::wstring> untouched_texts() const { return texts({kGtaDir, kAlarm, kDoorLock}); }

    // Presses «Из игры»; the box it opens, closed again, or none.
    Box press_from_game() {
        EXPECT_TRUE(app.press(kFromGame));
        Box box = app.box_within();
        if (box.hwnd != nullptr) app.press_ok(box);
        return box;
    }

    ScratchFolder game;
    RunningApp app;
};

struct PlaceCase {
    const char* what;
    StandInGame::Options game;
    std::vector<std::wstring> fields;   // X, Y, Z and the angle afterwards
    std::vector<std::wstring> vehicle;  // the ID and colours afterwards; none: as they were
};

const std::vector<std::wstring> kDefaults = {L"0.0", L"0.0", L"5.0", L"90.0"};
// The stand-in's vehicle unless a case says otherwise: 461, colours 43 and 7.
const std::vector<std::wstring> kStandInVehicle = {L"461", L"43", L"7"};
const std::vector<std::wstring> kStandInPlace = {L"2488.56", L"-1666.83", L"13.34", L"1.2500"};

TEST_F(FromGame, FillsThePlaceOfThePlayerOrOfTheVehicleThePlayerSitsIn) {
    const PlaceCase cases[] = {
        {"on foot, the car last left still named", {}, kStandInPlace, {}},
        {"in a vehicle: the heading from its forward axis",
         {.player = L"vehicle", .place = L"-1990.5 130.25 27.5 -2.3456"},
         {L"-1990.50", L"130.25", L"27.50", L"-2.3456"},
         kStandInVehicle},
        {"a ped without a matrix", {.player = L"foot-plain", .place = L"0.004 -0.004 950.255 0"},
         {L"0.00", L"0.00", L"950.26", L"0.0000"},
         {}},
        {"a vehicle without a matrix", {.player = L"vehicle-plain", .place = L"10 20 30 -0.5"},
         {L"10.00", L"20.00", L"30.00", L"-0.5000"},
         kStandInVehicle},
        {"a heading past a half turn, brought into -pi to pi", {.place = L"1 2 3 3.5"},
         {L"1.00", L"2.00", L"3.00", L"-2.7832"},
         {}},
        {"a heading of several turns", {.place = L"1 2 3 -20"}, {L"1.00", L"2.00", L"3.00", L"-1.1504"}, {}},
        {"a vehicle of the highest ID, a colour of the highest byte", {.player = L"vehicle", .vehicle = L"611 255 0"},
         kStandInPlace,
         {L"611", L"255", L"0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const StandInGame running(game, c.game);
        ASSERT_TRUE(running.ready());
        for (int id : kPlaceFields) app.type(id, L"7");
        const std::vector<std::wstring> vehicle = vehicle_texts();
        const std::vector<std::wstring> untouched = untouched_texts();
        const Box box = press_from_game();
        EXPECT_EQ(box.hwnd, nullptr) << testing::PrintToString(box.text);
        EXPECT_EQ(place_texts(), c.fields);
        EXPECT_EQ(vehicle_texts(), c.vehicle.empty() ? vehicle : c.vehicle);
        EXPECT_EQ(untouched_texts(), untouched);
    }
}

struct EditionCase {
    const char* what;
    StandInGame::Options game;  // on foot; the same in a vehicle too
};

struct Seat {
    const wchar_t* player;  // as the stand-in takes it
    const char* what;
    bool in_vehicle;
};
constexpr Seat kSeats[] = {{L"foot", "on foot", false}, {L"vehicle", "in a vehicle", true}};

// Every edition that Parquell reads, on foot and in a vehicle: the place
// and heading, and in the vehicle its model and colours, with the name
// beside the ID following. On foot the vehicle's fields stay as they are,
// though the ped still names the car it left last.
TEST_F(FromGame, ReadsEachEditionItKnowsOnFootAndInAVehicle) {
    const EditionCase editions[] = {
        {"1.0 US", {}},
        {"1.0 EU", {.edition = L"eu"}},
        {"1.01 US", {.edition = L"101us"}},
        {"1.01 EU", {.edition = L"101eu"}},
        {"1.0 US loaded at another base", {.moved = true}},
        {"the exe of 2014 (Steam)", {.edition = L"2014", .exe_name = L"gta-sa.exe"}},
        {"the exe of 2014, r2", {.edition = L"2014r2", .exe_name = L"gta-sa.exe"}},
        {"the exe of 2014, r2 LV", {.edition = L"2014r2lv", .exe_name = L"gta-sa.exe"}},
        {"the exe of the Rockstar Games Launcher", {.edition = L"rgl", .exe_name = L"gta-sa.exe"}},
        {"the exe of 2014 loaded at another base", {.edition = L"2014", .exe_name = L"gta-sa.exe", .moved = true}},
    };
    for (const auto& edition : editions) {
        for (const Seat& seat : kSeats) {
            SCOPED_TRACE(testing::Message() << edition.what << ", " << seat.what);
            StandInGame::Options options = edition.game;
            options.player = seat.player;
            const StandInGame running(game, options);
            ASSERT_TRUE(running.ready());
            for (int id : kPlaceFields) app.type(id, L"7");
            app.type(kCarId, L"400");
            app.type(kColor1, L"3");
            app.type(kColor2, L"5");
            const std::vector<std::wstring> untouched = untouched_texts();
            const Box box = press_from_game();
            EXPECT_EQ(box.hwnd, nullptr) << testing::PrintToString(box.text);
            EXPECT_EQ(place_texts(), kStandInPlace);
            const std::vector<std::wstring> typed = {L"400", L"3", L"5"};
            EXPECT_EQ(vehicle_texts(), seat.in_vehicle ? kStandInVehicle : typed);
            const std::wstring name = seat.in_vehicle ? L"pcj600 (bike)" : L"landstal";
            EXPECT_TRUE(wait_until([&] { return app.text(kCarName) == name; }))
                << testing::PrintToString(app.text(kCarName));
            EXPECT_EQ(untouched_texts(), untouched);
        }
    }
}

struct FailureCase {
    const char* what;
    const wchar_t* edition;
    const wchar_t* player;  // nullptr: no game runs
    std::wstring box_text;  // the start of it
    const wchar_t* exe_name = L"gta_sa.exe";
};

TEST_F(FromGame, WithoutAPlaceToTakeItSaysWhyAndLeavesTheFields) {
    const FailureCase cases[] = {
        {"no game runs", nullptr, nullptr, ui(L"Игра не запущена.", L"The game is not running.") + kNotChanged},
        {"an exe of no edition known", L"unknown", L"vehicle",
         ui(L"Эта версия игры не поддерживается. Место из игры Parquell умеет брать только у версий "
            L"1.0 US, 1.0 EU, 1.01 US, 1.01 EU и у gta-sa.exe 2014 года из Steam и Rockstar Games "
            L"Launcher.",
            L"This version of the game is not supported. Parquell takes the place from the game only from the "
            L"versions 1.0 US, 1.0 EU, 1.01 US, 1.01 EU and from the 2014 gta-sa.exe of Steam and the Rockstar "
            L"Games Launcher.") +
             kNotChanged},
        {"3.0, told apart but not read", L"30", L"vehicle",
         ui(L"Эта версия игры (3.0 Steam) пока не поддерживается.",
            L"This version of the game (3.0 Steam) is not supported yet.") +
             kNotChanged},
        {"the mark of 2014 with the FindPlayerPed of another build", L"2014other", L"vehicle",
         ui(L"Эта версия игры (Steam 2014) пока не поддерживается.",
            L"This version of the game (Steam 2014) is not supported yet.") +
             kNotChanged,
         L"gta-sa.exe"},
        {"no player yet", L"us", L"none",
         ui(L"Сначала начните или загрузите игру.", L"First start or load a game.") + kNotChanged},
        {"no player yet in the exe of 2014", L"2014", L"none",
         ui(L"Сначала начните или загрузите игру.", L"First start or load a game.") + kNotChanged, L"gta-sa.exe"},
        {"a player pointer into memory that is not there", L"us", L"nowhere",
         ui(L"Не удалось прочитать место игрока из памяти игры (код ошибки Windows: ",
            L"Could not read the player's place from the game's memory (Windows error code: ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<StandInGame> running;
        if (c.player != nullptr) {
            running.emplace(game,
                            StandInGame::Options{.edition = c.edition, .player = c.player, .exe_name = c.exe_name});
            ASSERT_TRUE(running->ready());
        }
        const std::vector<std::wstring> others = other_texts();
        const Box box = press_from_game();
        ASSERT_NE(box.hwnd, nullptr);
        EXPECT_EQ(box.caption, L"Parquell v0.1 by Tomvarek");
        EXPECT_TRUE(box.has_icon);
        EXPECT_EQ(box.text.substr(0, c.box_text.size()), c.box_text);
        EXPECT_EQ(box.text.substr(box.text.size() - kNotChanged.size()), kNotChanged);
        EXPECT_EQ(place_texts(), kDefaults);
        EXPECT_EQ(other_texts(), others);
    }
}

TEST_F(FromGame, NumbersThatNoPlaceHasAreNotTakenForOne) {
    for (const wchar_t* place : {L"nan 1 2 0", L"1 inf 2 0", L"1 2 3e9 0", L"1 2 3 nan"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(place)));
        const StandInGame running(game, {.place = place});
        ASSERT_TRUE(running.ready());
        const Box box = press_from_game();
        ASSERT_NE(box.hwnd, nullptr);
        EXPECT_EQ(box.text, ui(L"Не удалось прочитать место игрока из памяти игры: там нет чисел места.",
                               L"Could not read the player's place from the game's memory: there are no numbers of "
                               L"a place there.") +
                                kNotChanged);
        EXPECT_EQ(place_texts(), kDefaults);
    }
}

TEST_F(FromGame, OfTwoGamesTheOneStartedFromTheChosenFolderWins) {
    ScratchFolder other;
    // The other one is started first, so that it is the first one listed.
    const StandInGame first(other, {.place = L"1 1 1 1"});
    const StandInGame chosen(game, {.place = L"2 2 2 2"});
    ASSERT_TRUE(first.ready());
    ASSERT_TRUE(chosen.ready());
    for (const std::wstring& folder : {game.path(), game.path() + L"\\"}) {
        app.type(kGtaDir, folder);
        EXPECT_EQ(press_from_game().hwnd, nullptr);
        EXPECT_EQ(place_texts(), (std::vector<std::wstring>{L"2.00", L"2.00", L"2.00", L"2.0000"}));
    }
    // A folder that holds neither: the first one listed.
    app.type(kGtaDir, L"E:\\Games\\GTA San Andreas\\");
    EXPECT_EQ(press_from_game().hwnd, nullptr);
    EXPECT_EQ(place_texts(), (std::vector<std::wstring>{L"1.00", L"1.00", L"1.00", L"1.0000"}));
}

TEST_F(FromGame, TheButtonHasATipThatSaysWhatItFills) {
    EXPECT_EQ(app.tool_tip(app.control(kFromGame)),
              ui(L"Вписать в X, Y, Z и «Угол поворота» место и направление игрока в запущенной игре, "
                 L"а если он сидит в машине — её место, ID и оба цвета",
                 L"Put the player's place and heading in the running game into X, Y, Z and «Rotation angle», "
                 L"and where the player sits in a car, that car's place, ID and both colours"));
}

}  // namespace
}  // namespace window_testing
