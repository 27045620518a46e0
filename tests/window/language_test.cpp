// The language the program speaks: that of the Windows display at the
// first start, the one the user chose last at every start after it (kept
// where the game folder is kept), and, once the user switches, the other
// one in every open window at once.

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "list_window/control_ids.h"
#include "main/control_ids.h"
#include "map_window/map_window.h"
#include "saves/test_cars.h"
#include "saves/test_saves.h"
#include "saves_window/control_ids.h"
#include "support/radar_files.h"
#include "support/scratch_folder.h"
#include "window/app_driver.h"
#include "window/copied_program.h"
#include "window/kept_folder_registry.h"
#include "window/saves_setup.h"
#include "window/whole_texts.h"

namespace window_testing {
namespace {

using namespace main_window;
using testing_support::ScratchFolder;

// The system menu's commands that switch to English and to Russian.
constexpr WPARAM kSpeakEnglish = 0x0100;
constexpr WPARAM kSpeakRussian = 0x0110;
constexpr wchar_t kLanguageValue[] = L"Language";

// The mark the choice of a language is kept by.
const wchar_t* mark_of(bool russian) { return russian ? L"ru" : L"en"; }

// Every text of the main window's own is in that language, the button
// offering the other one.
void expect_main_window_speaks(const RunningApp& app, bool russian) {
    for (const Expected& e : kMainLayout) {
        if (e.text.russian == nullptr || is_edit(e)) continue;
        EXPECT_EQ(window_text(app.control(e.id)), e.text.in(russian)) << "control " << e.id;
    }
}

TEST(Language, RunsOnTheWindowsDisplayTheTestRunWasMadeFor) {
    // Wine takes the language of the display from the locale of the run.
    const char* locale = std::getenv("LC_ALL");
    ASSERT_NE(locale, nullptr) << "the window tests run with LC_ALL set to a locale";
    EXPECT_EQ(russian_display(), std::string(locale).rfind("ru_", 0) == 0) << locale;
}

// No language kept yet: the window and its boxes speak the display's.
TEST(Language, AtItsFirstStartTheProgramSpeaksTheLanguageOfTheWindowsDisplay) {
    ScratchFolder game;
    testing_support::lay_out_game(game);
    RunningApp app;
    expect_main_window_speaks(app, russian_display());
    EXPECT_EQ(window_text(app.control(kLanguageSwitch)), ui(L"EN", L"RU"));
    app.type(kGtaDir, game.path());
    const Box prepared = app.box_after(kButton3);
    ASSERT_NE(prepared.hwnd, nullptr);
    EXPECT_EQ(prepared.text.rfind(ui(L"Всё прошло успешно! Игра подготовлена к расстановке машин.",
                                     L"All went well! The game is prepared for placing cars."),
                                  0),
              0u)
        << testing::PrintToString(prepared.text);
    EXPECT_EQ(prepared.buttons, std::vector<std::wstring>{system_ok()});
}

// The choice is kept where the game folder is: in parquell.ini beside the
// exe where there is one, else in the registry. At the next start it wins
// over the display's language; a mark of no language the program speaks
// does not.
TEST(Language, TheLanguageChosenLastWinsOverTheDisplaysAtTheNextStart) {
    const bool display = russian_display();
    for (const bool ini : {false, true}) {
        SCOPED_TRACE(ini ? "kept in the ini" : "kept in the registry");
        remove_registry_key(HKEY_CURRENT_USER, kKeptKey);
        const CopiedProgram tool;
        if (ini) {
            tool.folder.write(L"parquell.ini", "");
            // The ini keeps no language yet: the registry's is not taken.
            set_registry_text(HKEY_CURRENT_USER, kKeptKey, kLanguageValue, mark_of(!display));
        }
        const RunningApp::Start start{.exe = tool.exe(), .threads_held = false};
        auto kept = [&]() -> std::optional<std::wstring> {
            if (!ini) return registry_text(HKEY_CURRENT_USER, kKeptKey, kLanguageValue);
            const std::string written = tool.folder.read(L"parquell.ini");
            if (written.substr(0, 2) != "\xFF\xFE") return std::nullopt;
            const std::wstring text = utf16_bytes_of(written.substr(2));
            const std::wstring before = L"[Parquell]\r\nLanguage=";
            if (text.rfind(before, 0) != 0 || !text.ends_with(L"\r\n")) return std::nullopt;
            return text.substr(before.size(), text.size() - before.size() - 2);
        };
        {
            RunningApp app(start);
            expect_main_window_speaks(app, display);
            ASSERT_TRUE(app.press(kLanguageSwitch));
            expect_main_window_speaks(app, !display);
        }
        EXPECT_EQ(kept(), mark_of(!display));
        if (ini) {
            EXPECT_EQ(registry_text(HKEY_CURRENT_USER, kKeptKey, kLanguageValue), mark_of(!display))
                << "the registry's stays as it was";
        } else {
            EXPECT_FALSE(tool.folder.exists(L"parquell.ini"));
        }
        {
            RunningApp next(start);
            expect_main_window_speaks(next, !display);
            // Back to the display's language through the system menu.
            PostMessageW(next.form(), WM_SYSCOMMAND, display ? kSpeakRussian : kSpeakEnglish, 0);
            ASSERT_TRUE(next.settle());
            expect_main_window_speaks(next, display);
        }
        EXPECT_EQ(kept(), mark_of(display));
        {
            RunningApp last(start);
            expect_main_window_speaks(last, display);
        }
    }
    // A mark of a language the program does not speak.
    remove_registry_key(HKEY_CURRENT_USER, kKeptKey);
    set_registry_text(HKEY_CURRENT_USER, kKeptKey, kLanguageValue, L"de");
    RunningApp app;
    expect_main_window_speaks(app, display);
}

// A text of a window other than the main one, by its control's ID.
struct ControlText {
    int id;
    Forms text;
};

// The list window, with the two cars of the saves' tests.
const ControlText kListTexts[] = {
    {list_window::kRemoveCars, {L"Удалить", L"Remove"}},
    {list_window::kToFields, {L"В поля", L"To the fields"}},
    {list_window::kReplaceCar, {L"Заменить полями", L"Replace from fields"}},
    {list_window::kSwitchAlways, {L"Отметить «Всегда»", L"Tick «Always»"}},
    {list_window::kSwitchInGame, {L"Отключить в игре", L"Switch off in game"}},
    {list_window::kOpenSaves, {L"Сохранения…", L"Saves…"}},
    {list_window::kOpenMap, {L"Карта…", L"Map…"}},
    {list_window::kCloseList, {L"Закрыть", L"Close"}},
    {list_window::kCarCount, {L"Машин в списке: 2", L"Cars in the list: 2"}},
    {list_window::kSavegameNote,
     {L"Сохранение помнит список, с которым начата игра: в уже сделанные сохранения машины записывает "
      L"«Сохранения…».",
      L"A save keeps the list its game was begun with: «Saves…» writes the cars into saves already made."}},
};
const Forms kListColumns[] = {
    {L"№", L"No."},       same(L"ID"),         {L"Машина", L"Vehicle"},   same(L"X"),
    same(L"Y"),           same(L"Z"),          {L"Угол, °", L"Angle, °"}, {L"Цвета", L"Colours"},
    {L"Сигн.", L"Alarm"}, {L"Замок", L"Lock"}, {L"Вблизи", L"Nearby"}, {L"Всегда", L"Always"},
    {L"Появится", L"Appears"},
};

// The saves window, no save selected.
const ControlText kSavesTexts[] = {
    {saves_window::kWriteCars, {L"Записать машины списка", L"Write the list's cars"}},
    {saves_window::kRemoveSavedCars, {L"Убрать машины списка", L"Take the list's cars out"}},
    {saves_window::kRestoreSave, {L"Вернуть как было", L"Put back as it was"}},
    {saves_window::kCloseSaves, {L"Закрыть", L"Close"}},
    {saves_window::kRoomText, {L"Выберите сохранения. В списке машин: 2.", L"Choose saves. Cars in the list: 2."}},
};
const Forms kSaveColumns[] = {
    {L"№", L"No."},       {L"Название", L"Name"},           {L"Дата", L"Date"},
    {L"Занято", L"Used"}, {L"Из списка", L"From the list"}, {L"Копия", L"Copy"},
};

std::vector<std::wstring> forms_in(std::span<const Forms> texts, bool russian) {
    std::vector<std::wstring> forms;
    for (const Forms& text : texts) forms.emplace_back(text.in(russian));
    return forms;
}

// The main window with the list, saves and map windows open, and values
// typed into the fields.
class LanguageSwitch : public testing::Test {
protected:
    void SetUp() override {
        testing_support::lay_out_game(game);
        game.make_dir(L"models");
        game.write(L"models\\gta3.img",
                   testing_support::img_archive({{"radar00.txd", testing_support::flat_dictionary(16, 0xFF308030u)}}));
        // The game's other archives, without tiles, as the map's tests lay them out.
        game.write(L"models\\gta_int.img", testing_support::img_archive({}));
        game.write(L"data\\maps\\generic.img", testing_support::img_archive({}));
        app.type(kGtaDir, game.path());
        ASSERT_NE(app.box_after(kButton3).hwnd, nullptr);
        // The first car with «Вблизи» ticked, the second without.
        game.write(L"data\\maps\\cars.vrk",
                   std::string("cars\r\n") + test_saves::kCarA.line + "\r\n" + test_saves::kCarB.line + "\r\n");
        documents.folder.write(documents.save(1), test_saves::write(test_saves::Save{}));
        open_saves_window(app, 1, list_window, saves);
        ASSERT_FALSE(HasFatalFailure());
        PostMessageW(GetDlgItem(list_window, list_window::kOpenMap), BM_CLICK, 0, 0);
        ASSERT_TRUE(wait_until([&] { return (map = app.top_level(map_window::kMapClass)) != nullptr; }));
        status = GetDlgItem(map, map_window::kMapStatus);
        ASSERT_TRUE(wait_until([&] {
            return app.status_text(status, 1) == ui(L"Плиток из игры: 1 из 144", L"Tiles from the game: 1 of 144");
        })) << testing::PrintToString(app.status_text(status, 1));
        for (const auto& [id, text] : kTyped) app.type(id, text);
        PostMessageW(app.control(kNearby), BM_CLICK, 0, 0);
        ASSERT_TRUE(app.settle());
    }

    // Every open window shows each of its texts in that language, whole in
    // its control, and the fields still hold what was typed.
    void expect_every_window_speaks(bool russian) const {
        SCOPED_TRACE(russian ? "in Russian" : "in English");
        const int dpi = screen_dpi();
        expect_main_window_speaks(app, russian);
        EXPECT_EQ(window_text(app.control(kCarName)), (Forms{L"случайная", L"random"}.in(russian)));
        expect_whole_texts_in_their_own_places(app, dpi);
        for (const auto& [id, text] : kTyped) EXPECT_EQ(app.text(id), text) << "control " << id;
        EXPECT_EQ(app.text(kGtaDir), game.path());
        EXPECT_EQ(SendMessageW(app.control(kNearby), BM_GETCHECK, 0, 0), BST_CHECKED);

        EXPECT_EQ(window_text(list_window), (Forms{L"Машины в списке", L"Cars in the list"}.in(russian)));
        for (const auto& [id, text] : kListTexts) {
            EXPECT_EQ(window_text(GetDlgItem(list_window, id)), text.in(russian)) << "control " << id;
        }
        HWND cars = GetDlgItem(list_window, list_window::kCarRows);
        EXPECT_EQ(app.list_columns(cars), forms_in(kListColumns, russian));
        const auto car_rows = app.list_rows(cars);
        ASSERT_EQ(car_rows.size(), 2u);
        EXPECT_EQ(car_rows[0][10], (Forms{L"да", L"yes"}.in(russian)));
        EXPECT_EQ(car_rows[1][10], (Forms{L"нет", L"no"}.in(russian)));
        expect_list_window_whole(app, list_window, dpi);

        EXPECT_EQ(window_text(saves), (Forms{L"Сохранения игры", L"Saved games"}.in(russian)));
        for (const auto& [id, text] : kSavesTexts) {
            EXPECT_EQ(window_text(GetDlgItem(saves, id)), text.in(russian)) << "control " << id;
        }
        const std::wstring note = window_text(GetDlgItem(saves, saves_window::kGameNote));
        EXPECT_EQ(note.rfind(Forms{L"Папка сохранений: ", L"Folder of the saves: "}.in(russian), 0), 0u)
            << testing::PrintToString(note);
        HWND save_rows = GetDlgItem(saves, saves_window::kSaveRows);
        EXPECT_EQ(app.list_columns(save_rows), forms_in(kSaveColumns, russian));
        const auto rows = app.list_rows(save_rows);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][3], (Forms{L"0 из 500", L"0 of 500"}.in(russian)));
        EXPECT_EQ(rows[0][4], (Forms{L"0 из 2", L"0 of 2"}.in(russian)));
        expect_saves_window_whole(app, saves, dpi);

        EXPECT_EQ(window_text(map), (Forms{L"Карта", L"Map"}.in(russian)));
        EXPECT_EQ(app.status_text(status, 1),
                  (Forms{L"Плиток из игры: 1 из 144", L"Tiles from the game: 1 of 144"}.in(russian)));
        expect_status_part_whole(app, status, 1);
    }

    // What the user typed, which no switch changes.
    static constexpr std::pair<int, const wchar_t*> kTyped[] = {
        {kX, L"12.5"}, {kZ, L"-3.25"}, {kAngle, L"1.5708"}, {kCarId, L"-1"}};

    OwnDocuments documents;
    ScratchFolder game;
    RunningApp app;
    HWND list_window = nullptr;
    HWND saves = nullptr;
    HWND map = nullptr;
    HWND status = nullptr;
};

// By the main window's button and by its system menu, each way: every
// open window speaks the other language at once, its texts whole.
TEST_F(LanguageSwitch, EveryOpenWindowTakesTheOtherLanguageAtOnceWholeAndTheFieldsKeepWhatWasTyped) {
    const bool display = russian_display();
    expect_every_window_speaks(display);
    struct Switch {
        const char* how;
        WPARAM system_command;  // 0: the button
        bool russian;           // spoken after it
    };
    const Switch switches[] = {
        {"the button", 0, !display},
        {"the system menu, to the display's language", display ? kSpeakRussian : kSpeakEnglish, display},
        {"the system menu, to the language spoken", display ? kSpeakRussian : kSpeakEnglish, display},
        {"the system menu, to the other language", display ? kSpeakEnglish : kSpeakRussian, !display},
        {"the button, back", 0, display},
    };
    for (const Switch& to : switches) {
        SCOPED_TRACE(to.how);
        if (to.system_command == 0) {
            ASSERT_TRUE(app.press(kLanguageSwitch));
        } else {
            PostMessageW(app.form(), WM_SYSCOMMAND, to.system_command, 0);
            ASSERT_TRUE(app.settle());
        }
        expect_every_window_speaks(to.russian);
    }
}

}  // namespace
}  // namespace window_testing
