// The saves window, «Сохранения игры», through the real program on real
// saves: the tests' own saves in a Documents folder of the test's own,
// which the prefix's shell folders name while the test runs.

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "list_window/control_ids.h"
#include "main/control_ids.h"
#include "saves/test_cars.h"
#include "saves/test_saves.h"
#include "saves_window/control_ids.h"
#include "support/scratch_folder.h"
#include "window/app_driver.h"
#include "window/saves_setup.h"
#include "window/stand_in.h"
#include "window/whole_texts.h"

namespace window_testing {
namespace {

using testing_support::ScratchFolder;
using Rows = std::vector<std::vector<std::wstring>>;
using test_saves::Entry;
using test_saves::Generator;
using test_saves::kCarA;
using test_saves::kCarAAlways;
using test_saves::kCarB;
using test_saves::kCarC;

std::vector<Entry> operator+(std::vector<Entry> a, const std::vector<Entry>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// "3 из 5", as the window's columns count.
std::wstring of(int part, int whole) { return std::to_wstring(part) + ui(L" из ", L" of ") + std::to_wstring(whole); }

// What the «Копия» column shows before the time of a copy.
const std::wstring kCopyOf = ui(L"от ", L"of ");

std::string save_of(std::vector<Entry> entries, const char* name = "Test save") {
    test_saves::Save save;
    save.name = name;
    save.entries = std::move(entries);
    return test_saves::write(save);
}

class SavesWindow : public testing::Test {
protected:
    void SetUp() override {
        testing_support::lay_out_game(game);
        app.type(main_window::kGtaDir, game.path());
        ASSERT_NE(app.box_after(main_window::kButton3).hwnd, nullptr);
        game.write(L"data\\maps\\cars.vrk",
                   std::string("cars\r\n") + kCarA.line + "\r\n" + kCarB.line + "\r\n" + test_saves::kNoCar + "\r\n");
        documents.folder.write(documents.save(1), empty_save);
        std::string bad = empty_save;
        bad[300] = static_cast<char>(bad[300] + 1);
        documents.folder.write(documents.save(2), bad);
        documents.folder.write(documents.save(3), story_save);
        documents.folder.write(documents.save(5), crowded_save);
        open_saves_window(app, 4, list_window, window);
        ASSERT_FALSE(HasFatalFailure());
        list = GetDlgItem(window, saves_window::kSaveRows);
        app.settle();
    }
    HWND item(int id) const { return GetDlgItem(window, id); }
    void click(int id) const { PostMessageW(item(id), BM_CLICK, 0, 0); }
    Rows rows() const { return app.list_rows(list); }
    std::string on_disk(int slot) const { return documents.folder.read(documents.save(slot)); }
    // Once the program has replaced the file, whose time of last write is
    // `before` until then, and the command that did it has returned. The
    // time is asked without opening the file: a file the test held open
    // would be one the program cannot replace.
    bool replaced(const std::wstring& path, std::uint64_t before) const {
        return wait_until([&] { return written_at(path) != before; }) &&
               app.wait_for_posted(app.control(main_window::kX));
    }
    static std::uint64_t written_at(const std::wstring& path) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
        return std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32 | data.ftLastWriteTime.dwLowDateTime;
    }

    OwnDocuments documents;
    ScratchFolder game;
    RunningApp app;
    HWND list_window = nullptr;
    HWND window = nullptr;
    HWND list = nullptr;
    const std::vector<Entry> story = test_saves::story_generators(208, 32);
    const std::string empty_save = save_of({}, "Grove Street");
    const std::string story_save = save_of(std::vector<Entry>{{40 + 208, kCarA.generator}} + story, "The End");
    // 467 of its own leave one place of the 500 once the map files have theirs.
    const std::string crowded_save = save_of(test_saves::story_generators(467, 0), "Crowded");
};

TEST_F(SavesWindow, ShowsOneRowPerSaveWithWhatItHoldsAndWhyAFileIsNoSave) {
    EXPECT_EQ(
        app.list_columns(list),
        (std::vector<std::wstring>{ui(L"№", L"No."), ui(L"Название", L"Name"), ui(L"Дата", L"Date"),
                                   ui(L"Занято", L"Used"), ui(L"Из списка", L"From the list"), ui(L"Копия", L"Copy")}));
    const Rows shown = rows();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0][0], L"1");
    EXPECT_EQ(shown[0][1], L"Grove Street");
    EXPECT_EQ(shown[0][3], of(0, 500));
    EXPECT_EQ(shown[0][4], of(0, 2));
    EXPECT_FALSE(shown[0][2].empty()) << "the file's time";
    EXPECT_EQ(shown[1][0], L"2");
    EXPECT_NE(shown[1][1].find(ui(L"контрольная сумма", L"checksum")), std::wstring::npos);
    EXPECT_EQ(shown[1][3], L"");
    EXPECT_EQ(shown[2][1], L"The End");
    EXPECT_EQ(shown[2][3], of(209, 500));
    EXPECT_EQ(shown[2][4], of(1, 2));
    EXPECT_EQ(shown[3][0], L"5");
    EXPECT_EQ(window_text(window), ui(L"Сохранения игры", L"Saved games"));
    app.select_rows(list, {2});
    ASSERT_TRUE(wait_until([&] { return window_text(item(saves_window::kRoomText)).find(L"The End") != std::wstring::npos; }));
    // 500 less the map files' 32, the story's 208 and the list's car it holds.
    EXPECT_NE(window_text(item(saves_window::kRoomText))
                  .find(ui(L"свободно мест для ваших машин: 259", L"places free for your cars: 259")),
              std::wstring::npos)
        << testing::PrintToString(window_text(item(saves_window::kRoomText)));
    // A grey row takes no cars.
    app.select_rows(list, {1});
    ASSERT_TRUE(wait_until([&] { return !IsWindowEnabled(item(saves_window::kWriteCars)); }));
}

TEST_F(SavesWindow, WritesTheListsCarsIntoTheSelectedSavesAfterACopyAndPutsOneBack) {
    app.select_rows(list, {0, 2});
    click(saves_window::kWriteCars);
    ASSERT_TRUE(wait_until([&] {
        const Rows r = rows();
        return r.size() == 4 && r[0][4] == of(2, 2) && r[2][4] == of(2, 2);
    }));
    EXPECT_EQ(rows()[0][3], of(2, 500));
    EXPECT_EQ(rows()[2][3], of(210, 500));
    EXPECT_TRUE(on_disk(1) == save_of({{0, kCarA.generator}, {1, kCarB.generator}}, "Grove Street"));
    EXPECT_TRUE(on_disk(3) == save_of(std::vector<Entry>{{0, kCarB.generator}} + story +
                                          std::vector<Entry>{{248, kCarA.generator}},
                                      "The End"));
    EXPECT_TRUE(documents.folder.read(documents.save(1) + L".parquell") == empty_save);
    EXPECT_TRUE(documents.folder.read(documents.save(3) + L".parquell") == story_save);
    app.select_rows(list, {0});
    click(saves_window::kRestoreSave);
    const Box question = app.wait_for_box();
    ASSERT_NE(question.hwnd, nullptr);
    EXPECT_NE(question.text.find(ui(L"№ 1", L"no. 1")), std::wstring::npos);
    PostMessageW(question.hwnd, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
    ASSERT_TRUE(app.wait_gone(question.hwnd));
    ASSERT_TRUE(wait_until([&] { return rows()[0][4] == of(0, 2); }));
    EXPECT_TRUE(on_disk(1) == empty_save);
    EXPECT_FALSE(documents.folder.exists(documents.save(1) + L".parquell"));
    // Removed again, the save holds the story's generators alone.
    app.select_rows(list, {2});
    click(saves_window::kRemoveSavedCars);
    ASSERT_TRUE(wait_until([&] { return rows()[2][4] == of(0, 2); }));
    EXPECT_TRUE(on_disk(3) == save_of(story, "The End"));
}

// «Всегда»: the car is saved with the generator's ignore-the-parked-car-
// limit bit; unticked in the list, the car the save holds loses it when the
// list is written again, and nothing else of it or of the save changes.
TEST_F(SavesWindow, AlwaysIsSavedAsTheIgnoreTheLimitBitAndUntickedTheHeldCarLosesIt) {
    const std::wstring cars = L"data\\maps\\cars.vrk";
    game.write(cars, std::string("cars\r\n") + kCarAAlways.line + "\r\n" + kCarB.line + "\r\n" + kCarC.line + "\r\n");
    ASSERT_TRUE(wait_until([&] { return rows()[0][4] == ui(L"0 из 3", L"0 of 3"); })) << testing::PrintToString(rows());
    app.select_rows(list, {0});
    const std::wstring save = documents.folder.path(documents.save(1));
    std::uint64_t before = written_at(save);
    click(saves_window::kWriteCars);
    const std::string with_bit = save_of({{0, kCarAAlways.generator}, {1, kCarB.generator}, {2, kCarC.generator}},
                                         "Grove Street");
    ASSERT_TRUE(replaced(save, before));
    ASSERT_EQ(on_disk(1), with_bit);
    EXPECT_EQ(kCarAAlways.generator.flags, 0x12) << "high priority and the ignore-the-limit bit";
    // In the list window: «Всегда» unticked for the first car, and the third
    // car taken out of the list, so that the saves window's count shows it
    // has read the list anew.
    HWND rows_of_list = GetDlgItem(list_window, list_window::kCarRows);
    ASSERT_TRUE(wait_until([&] { return app.list_rows(rows_of_list).size() == 3; }));
    app.select_rows(rows_of_list, {0});
    HWND always = GetDlgItem(list_window, list_window::kSwitchAlways);
    ASSERT_TRUE(wait_until([&] { return window_text(always) == ui(L"Снять «Всегда»", L"Untick «Always»"); }));
    const std::wstring list_file = game.path(cars);
    before = written_at(list_file);
    PostMessageW(always, BM_CLICK, 0, 0);
    ASSERT_TRUE(replaced(list_file, before));
    ASSERT_EQ(game.read(cars).rfind(std::string("cars\r\n") + kCarA.line, 0), 0u);
    const std::string unticked = std::string("cars\r\n") + kCarA.line + "\r\n" + kCarB.line + "\r\n";
    app.select_rows(rows_of_list, {2});
    before = written_at(list_file);
    PostMessageW(GetDlgItem(list_window, list_window::kRemoveCars), BM_CLICK, 0, 0);
    ASSERT_TRUE(replaced(list_file, before));
    ASSERT_EQ(game.read(cars), unticked);
    ASSERT_TRUE(wait_until([&] { return rows()[0][4] == ui(L"2 из 2", L"2 of 2"); })) << testing::PrintToString(rows());
    app.select_rows(list, {0});
    before = written_at(save);
    click(saves_window::kWriteCars);
    const std::string without_bit =
        save_of({{0, kCarA.generator}, {1, kCarB.generator}, {2, kCarC.generator}}, "Grove Street");
    ASSERT_TRUE(replaced(save, before));
    EXPECT_EQ(on_disk(1), without_bit);
    // The copy is still the save before the first write.
    EXPECT_TRUE(documents.folder.read(documents.save(1) + L".parquell") == empty_save);
}

// The saves change while the question of a command is up: the command
// goes on with the save it asked about, and the rows are read anew after.
TEST_F(SavesWindow, ASaveThatComesWhileARestoreAsksIsReadOnlyAfterIt) {
    app.select_rows(list, {0});
    click(saves_window::kWriteCars);
    ASSERT_TRUE(wait_until([&] { return rows()[0][4] == of(2, 2); }));
    click(saves_window::kRestoreSave);
    const Box question = app.wait_for_box();
    ASSERT_NE(question.hwnd, nullptr);
    documents.folder.write(documents.save(4), empty_save);
    // The window looks at the files each second: a look while the box is up
    // would show the new row.
    EXPECT_FALSE(wait_until([&] { return rows().size() == 5; }, 3000));
    PostMessageW(question.hwnd, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
    ASSERT_TRUE(app.wait_gone(question.hwnd));
    ASSERT_TRUE(wait_until([&] { return rows().size() == 5; }));
    EXPECT_TRUE(on_disk(1) == empty_save);
    EXPECT_FALSE(documents.folder.exists(documents.save(1) + L".parquell"));
}

// The player writes the cars into slot 1, loads it, plays on and saves
// there; the copy would now bring back the game from before the first
// write. It is not offered, the row says why, and the next write copies the
// game as the player last saved it: «Вернуть как было» puts that back.
TEST_F(SavesWindow, TheCopyPutsBackTheGameAsThePlayerLastSavedItNeverAnOlderOne) {
    HWND restore = item(saves_window::kRestoreSave);
    HWND room = item(saves_window::kRoomText);
    app.select_rows(list, {0});
    click(saves_window::kWriteCars);
    ASSERT_TRUE(wait_until([&] { return rows()[0][4] == of(2, 2) && rows()[0][5].rfind(kCopyOf, 0) == 0; }))
        << testing::PrintToString(rows()[0]);
    ASSERT_TRUE(wait_until([&] { return IsWindowEnabled(restore) != FALSE; }));
    // The game saves the slot again: the cars it made, and hours of play.
    Generator taken = kCarA.generator;
    taken.next_time = 987654;
    taken.vehicle = 0x1203;
    taken.flags = static_cast<std::uint8_t>(taken.flags | 0x0D);
    const std::string played_on = save_of({{0, taken}, {1, kCarB.generator}}, "Hours later");
    documents.folder.write(documents.save(1), played_on);
    ASSERT_TRUE(wait_until([&] { return rows()[0][1] == L"Hours later"; }));
    EXPECT_EQ(rows()[0][5], ui(L"устарела: игра сохраняла позже", L"out of date: the game saved later"));
    EXPECT_FALSE(IsWindowEnabled(restore));
    ASSERT_TRUE(wait_until([&] {
        return window_text(room).find(ui(L"копия не возвращается", L"the copy is not put back")) != std::wstring::npos;
    })) << testing::PrintToString(window_text(room));
    // A car more in the list, written into the slot: the copy is the game as
    // the player saved it.
    game.write(L"data\\maps\\cars.vrk", std::string("cars\r\n") + kCarA.line + "\r\n" + kCarB.line + "\r\n" +
                                              test_saves::kCarC.line + "\r\n");
    ASSERT_TRUE(wait_until([&] { return rows()[0][4] == of(2, 3); })) << testing::PrintToString(rows()[0]);
    click(saves_window::kWriteCars);
    ASSERT_TRUE(wait_until([&] { return rows()[0][4] == of(3, 3) && rows()[0][5].rfind(kCopyOf, 0) == 0; }))
        << testing::PrintToString(rows()[0]);
    EXPECT_TRUE(documents.folder.read(documents.save(1) + L".parquell") == played_on);
    // The question names the time of the copy, as the row shows it.
    const std::wstring made = rows()[0][5].substr(kCopyOf.size());
    ASSERT_TRUE(wait_until([&] { return IsWindowEnabled(restore) != FALSE; }));
    click(saves_window::kRestoreSave);
    const Box question = app.wait_for_box();
    ASSERT_NE(question.hwnd, nullptr);
    EXPECT_NE(question.text.find(ui(L"к копии от ", L"to the copy of ") + made), std::wstring::npos)
        << testing::PrintToString(question.text);
    PostMessageW(question.hwnd, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
    ASSERT_TRUE(app.wait_gone(question.hwnd));
    ASSERT_TRUE(wait_until([&] { return rows()[0][5].empty(); }));
    EXPECT_TRUE(on_disk(1) == played_on) << "not the game as the player last saved it";
    EXPECT_FALSE(documents.folder.exists(documents.save(1) + L".parquell"));
    EXPECT_FALSE(documents.folder.exists(documents.save(1) + L".parquell.mark"));
}

// The game writes a save anew as it saves: while it has the file open,
// nothing is written into it, and the box says so.
TEST_F(SavesWindow, ASaveTheGameIsWritingIsLeftAsItIsAndTheBoxSaysWhy) {
    HANDLE saving = CreateFileW(documents.folder.path(documents.save(3)).c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    ASSERT_NE(saving, INVALID_HANDLE_VALUE);
    app.select_rows(list, {2});
    click(saves_window::kWriteCars);
    const Box box = app.wait_for_box();
    ASSERT_NE(box.hwnd, nullptr);
    EXPECT_NE(box.text.find(ui(L"Сохранение № 3 «The End» сейчас открыто другой программой для записи",
                               L"Save no. 3 «The End» is open in another program for writing")),
              std::wstring::npos)
        << testing::PrintToString(box.text);
    EXPECT_NE(box.text.find(ui(L"Ничего не записано", L"Nothing was written")), std::wstring::npos);
    app.press_ok(box);
    CloseHandle(saving);
    EXPECT_TRUE(on_disk(3) == story_save);
    EXPECT_FALSE(documents.folder.exists(documents.save(3) + L".parquell"));
    EXPECT_FALSE(documents.folder.exists(documents.save(3) + L".parquell.mark"));
}

// While a box of any window is open, every window of the program waits, and
// no command starts inside another, not even one asked for by a message.
TEST_F(SavesWindow, WhileABoxIsOpenEveryWindowWaitsAndNoOtherCommandStarts) {
    PostMessageW(GetDlgItem(list_window, list_window::kOpenMap), BM_CLICK, 0, 0);
    HWND map = nullptr;
    ASSERT_TRUE(wait_until([&] { return (map = app.top_level(L"ParquellMap")) != nullptr; }));
    SetForegroundWindow(window);
    app.select_rows(list, {3});
    click(saves_window::kWriteCars);
    const Box refused = app.wait_for_box();
    ASSERT_NE(refused.hwnd, nullptr);
    for (HWND waiting : {app.form(), list_window, window, map}) {
        EXPECT_FALSE(IsWindowEnabled(waiting)) << testing::PrintToString(window_text(waiting));
    }
    // Add, asked for by the main window's own message while the box is up.
    const std::string cars_before = game.read(L"data\\maps\\cars.vrk");
    PostMessageW(app.form(), WM_COMMAND, MAKEWPARAM(main_window::kButton1, BN_CLICKED),
                 reinterpret_cast<LPARAM>(app.control(main_window::kButton1)));
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(saves_window::kWriteCars, BN_CLICKED),
                 reinterpret_cast<LPARAM>(item(saves_window::kWriteCars)));
    ASSERT_TRUE(app.settle());
    app.press_ok(refused);
    EXPECT_EQ(app.box_within().hwnd, nullptr) << "a command ran inside another";
    EXPECT_EQ(game.read(L"data\\maps\\cars.vrk"), cars_before);
    for (HWND waiting : {app.form(), list_window, window, map}) {
        EXPECT_TRUE(IsWindowEnabled(waiting)) << testing::PrintToString(window_text(waiting));
    }
}

TEST_F(SavesWindow, ASaveWithTooLittleRoomIsNamedInABoxAndStaysAsItWas) {
    app.select_rows(list, {3});
    click(saves_window::kWriteCars);
    const Box refused = app.wait_for_box();
    ASSERT_NE(refused.hwnd, nullptr);
    EXPECT_NE(refused.text.find(ui(L"Сохранение № 5 «Crowded» не изменено", L"Save no. 5 «Crowded» was not changed")),
              std::wstring::npos)
        << testing::PrintToString(refused.text);
    EXPECT_NE(refused.text.find(ui(L"Ничего не записано", L"Nothing was written")), std::wstring::npos);
    app.press_ok(refused);
    EXPECT_TRUE(on_disk(5) == crowded_save);
    EXPECT_FALSE(documents.folder.exists(documents.save(5) + L".parquell"));
}

// No save selected, and one whose room is said: each text whole.
TEST_F(SavesWindow, EveryTextIsWholeAndTheWindowFollowsItsSize) {
    expect_saves_window_whole(app, window, screen_dpi());
    app.select_rows(list, {2});
    HWND room = item(saves_window::kRoomText);
    ASSERT_TRUE(wait_until([&] { return window_text(room).find(L"«The End»") != std::wstring::npos; }))
        << testing::PrintToString(window_text(room));
    app.settle();
    expect_saves_window_whole(app, window, screen_dpi());
    if (std::getenv("PARQUELL_SCREENSHOTS") != nullptr) {
        ASSERT_TRUE(app.painted(window));
        save_guide_picture(capture(window), "saves-window");
    }
    RECT frame;
    GetWindowRect(window, &frame);
    const RECT work = work_area(window);
    EXPECT_GE(frame.left, work.left);
    EXPECT_GE(frame.top, work.top);
    EXPECT_LE(frame.right, work.right);
    EXPECT_LE(frame.bottom, work.bottom);
    // Wider: the list grows, the buttons keep to the right edge.
    const RECT list_before = rect_in_parent(list);
    const RECT close_before = rect_in_parent(item(saves_window::kCloseSaves));
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left - scaled(40), frame.bottom - frame.top + scaled(30),
                 SWP_NOMOVE | SWP_NOZORDER);
    app.settle();
    const RECT list_after = rect_in_parent(list);
    const RECT close_after = rect_in_parent(item(saves_window::kCloseSaves));
    EXPECT_EQ(list_after.right - list_before.right, -scaled(40));
    EXPECT_EQ(list_after.bottom - list_before.bottom, scaled(30));
    EXPECT_EQ(close_after.left - close_before.left, -scaled(40));
    EXPECT_EQ(close_after.top - close_before.top, scaled(30));
}

// The game reads a save only when it loads it: while it runs, the window
// says to write first and then load.
TEST_F(SavesWindow, WhileTheGameRunsItSaysToWriteFirstAndThenLoad) {
    HWND note = item(saves_window::kGameNote);
    EXPECT_EQ(window_text(note).rfind(ui(L"Папка сохранений: ", L"Folder of the saves: "), 0), 0u)
        << testing::PrintToString(window_text(note));
    EXPECT_NE(window_text(note).find(kSaves), std::wstring::npos)
        << testing::PrintToString(window_text(note));
    StandInGame running(game, {});
    ASSERT_TRUE(running.ready());
    ASSERT_TRUE(wait_until([&] {
        return window_text(note).find(ui(L"Игра запущена", L"The game is running")) != std::wstring::npos;
    })) << testing::PrintToString(window_text(note));
    EXPECT_NE(window_text(note).find(ui(L"Сначала запишите машины, потом загрузите сохранение",
                                        L"First write the cars, then load the save")),
              std::wstring::npos);
}

// 260 places are what a new game leaves for the player's cars: the list
// window says when its list alone has more.
TEST_F(SavesWindow, TheListWindowSaysWhenTheListHasMoreCarsThanANewGameHasRoomFor) {
    HWND count = GetDlgItem(list_window, list_window::kCarCount);
    EXPECT_EQ(window_text(count).find(L"260"), std::wstring::npos);
    std::string lines = "cars\r\n";
    for (int i = 0; i < 261; ++i) lines += std::to_string(i) + ".5, 10, 10, 0, 400, 1, 1, 0, 0, 0, 0, 0\r\n";
    game.write(L"data\\maps\\cars.vrk", lines);
    ASSERT_TRUE(wait_until([&] {
        return window_text(count).find(ui(L"больше 260 мест", L"more than the 260 places")) != std::wstring::npos;
    })) << testing::PrintToString(window_text(count));
}

}  // namespace
}  // namespace window_testing
