// The windows while the game folder lies on a drive that does not answer,
// as a network share or a drive gone to sleep: they go on answering, show
// what the files hold once the drive answers again, and the program ends
// when it is closed meanwhile.

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "list_window/control_ids.h"
#include "main/control_ids.h"
#include "map_window/map_window.h"
#include "saves/test_saves.h"
#include "saves_window/control_ids.h"
#include "support/game_files.h"
#include "support/held_drive.h"
#include "support/radar_files.h"
#include "support/scratch_folder.h"
#include "window/app_driver.h"
#include "window/saves_setup.h"

namespace window_testing {
namespace {

using namespace list_window;
using namespace main_window;
using testing_support::DriveHold;
using testing_support::kCarList;
using testing_support::ScratchFolder;
using Rows = std::vector<std::vector<std::wstring>>;

const std::string kCarA = "2488.5, -1666.75, 13.5, 1.5708, 541, 1, 0, 0, 0, 0, 0, 0\r\n";
const std::string kCarB = "2495.0, -1670.0, 13.3, -3.1416, 411, -1, -1, 1, 25, 50, 0, 0\r\n";
const std::string kCarC = "-5.0, 7.25, 20.0, 0.0, 461, 3, 3, 0, 100, 0, 0, 0\r\n";

std::string car_list(const std::string& cars) { return std::string(testing_support::kFreshCarList) + cars; }

// Whether the thread of the window handles a message sent to it. A thread
// that waits for a drive that does not answer never does, however long
// the test waits: the bound is the tests' usual one for a program that
// has hung, far above what a loaded machine takes, not a measure of speed.
bool answers(HWND window) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kPatience, &result) != 0;
}

// Sets the field's text, as typing does, without waiting for a window that
// does not answer; whether it answered.
bool set_text(HWND edit, const std::wstring& text) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL, kPatience,
                               &result) != 0;
}

class HeldDrive : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(drive.empty()) << "run through support/held_drive.sh, which gives the tests a drive that can be held";
        game.emplace(drive);
        lay_out(*game, kCarA);
        app.type(kGtaDir, game->path());
    }
    static void lay_out(const ScratchFolder& folder, const std::string& cars) {
        testing_support::lay_out_game(folder);
        folder.write(testing_support::kDataListFile,
                     std::string(testing_support::kDataList) + testing_support::kAddedLines);
        folder.write(kCarList, car_list(cars));
    }
    void open_list() {
        app.click(kOpenList);
        ASSERT_TRUE(wait_until([&] { return (window = app.top_level(kCarListClass)) != nullptr; }));
        list = GetDlgItem(window, kCarRows);
        ASSERT_NE(list, nullptr);
    }
    Rows rows() const { return app.list_rows(list); }
    // The IDs of the rows, once the list shows that many.
    bool shows_ids(const std::vector<std::wstring>& ids) const {
        return wait_until([&] {
            const Rows shown = rows();
            if (shown.size() != ids.size()) return false;
            for (std::size_t i = 0; i < ids.size(); ++i) {
                if (shown[i][1] != ids[i]) return false;
            }
            return true;
        });
    }

    const std::wstring drive = testing_support::held_drive();
    std::optional<ScratchFolder> game;
    RunningApp app;
    HWND window = nullptr;
    HWND list = nullptr;
};

// The shown list looks whether its files changed on disk: a car list that
// changed while the drive does not answer is read once it answers again.
TEST_F(HeldDrive, TheWindowsAnswerWhileTheChangedCarListCannotBeReadAndShowItOnceItCan) {
    open_list();
    ASSERT_TRUE(shows_ids({L"541"})) << testing::PrintToString(rows());
    {
        DriveHold hold;
        game->write(kCarList, car_list(kCarA + kCarB));
        ASSERT_TRUE(wait_until([&] { return hold.reached(); })) << "the program reads the changed car list";
        ASSERT_TRUE(answers(window)) << "the list window";
        ASSERT_TRUE(answers(app.form())) << "the main window";
        EXPECT_EQ(rows().size(), 1u) << "the list shows what it read before";
        ASSERT_TRUE(set_text(app.control(kX), L"12.5"));
        EXPECT_EQ(app.text(kX), L"12.5") << "the fields take what is typed";
    }
    EXPECT_TRUE(shows_ids({L"541", L"411"})) << testing::PrintToString(rows());
}

// A file cannot take a new file's place while the list's reader has it
// open: a command asked for meanwhile waits for the read, the windows
// answering, and then runs on the rows the user saw. The list changed on
// disk under them, so the command is refused and changes nothing.
TEST_F(HeldDrive, AListCommandAskedForWhileTheListIsReadRunsOnceTheReaderIsDone) {
    open_list();
    ASSERT_TRUE(shows_ids({L"541"})) << testing::PrintToString(rows());
    app.select_rows(list, {0});
    HWND remove = GetDlgItem(window, kRemoveCars);
    ASSERT_TRUE(wait_until([&] { return IsWindowEnabled(remove) != FALSE; }));
    const std::string changed = car_list(kCarA + kCarB);
    {
        DriveHold hold;
        game->write(kCarList, changed);
        ASSERT_TRUE(wait_until([&] { return hold.reached(); })) << "the program reads the changed car list";
        PostMessageW(remove, BM_CLICK, 0, 0);
        ASSERT_TRUE(answers(window)) << "the list window waits for no read";
        ASSERT_TRUE(answers(app.form())) << "the main window";
    }
    const Box box = app.wait_for_box();
    ASSERT_NE(box.hwnd, nullptr) << "the command ran";
    EXPECT_NE(box.text.find(ui(L"изменился на диске", L"changed on disk")), std::wstring::npos)
        << testing::PrintToString(box.text);
    app.press_ok(box);
    EXPECT_TRUE(shows_ids({L"541", L"411"})) << testing::PrintToString(rows());
    EXPECT_EQ(game->read(kCarList), changed);
}

// A folder typed while the list is shown is read for the list; where that
// read does not answer and another folder is typed meanwhile, the list
// shows the folder in the field, never the one typed before.
TEST_F(HeldDrive, AFolderTypedWhileItsDriveDoesNotAnswerLeavesTheWindowsAnsweringAndTheLaterFolderIsShown) {
    open_list();
    ASSERT_TRUE(shows_ids({L"541"})) << testing::PrintToString(rows());
    ScratchFolder second(drive);
    lay_out(second, kCarB + kCarC);
    ScratchFolder third;  // on a drive that answers
    lay_out(third, kCarC);
    {
        DriveHold hold;
        ASSERT_TRUE(set_text(app.control(kGtaDir), second.path())) << "the main window";
        ASSERT_TRUE(wait_until([&] { return hold.reached(); })) << "the program reads the typed folder";
        ASSERT_TRUE(answers(window)) << "the list window";
        ASSERT_TRUE(answers(app.form())) << "the main window";
        ASSERT_TRUE(set_text(app.control(kGtaDir), third.path()));
        ASSERT_TRUE(answers(window));
        EXPECT_EQ(app.text(kGtaDir), third.path());
    }
    EXPECT_TRUE(shows_ids({L"461"})) << testing::PrintToString(rows());
    // Nor does a later look at the files bring the second folder's cars.
    app.settle();
    EXPECT_TRUE(shows_ids({L"461"})) << testing::PrintToString(rows());
}

// The list window reads the game's collision radii on a thread of its
// own: while that read does not answer, every window answers, a folder
// typed meanwhile shows its rows with what needs no radius, and says that
// the radii are still being read; once the drive answers, they come.
TEST_F(HeldDrive, TheListAnswersWhileTheRadiiCannotBeReadAndSaysItIsReadingThem) {
    constexpr std::size_t kAppears = 12;
    game->write(kCarList, car_list(kCarB));
    open_list();
    const wchar_t* yes = ui(L"да", L"yes");
    ASSERT_TRUE(wait_until([&] { const Rows r = rows(); return r.size() == 1 && r[0][kAppears] == yes; }))
        << testing::PrintToString(rows());
    ScratchFolder other;  // on a drive that answers
    lay_out(other, kCarB + kCarC);
    {
        DriveHold hold;
        // An archive comes: the radii are read anew, and wait for the drive.
        game->make_dir(L"models");
        game->write(L"models\\gta3.img", testing_support::img_archive({}));
        ASSERT_TRUE(wait_until([&] { return hold.reached(); })) << "the program reads the radii anew";
        ASSERT_TRUE(answers(window)) << "the list window";
        ASSERT_TRUE(answers(app.form())) << "the main window";
        ASSERT_TRUE(set_text(app.control(kGtaDir), other.path()));
        const wchar_t* reading = ui(L"читается…", L"reading…");
        ASSERT_TRUE(wait_until([&] {
            const Rows r = rows();
            return r.size() == 2 && r[0][kAppears] == reading && r[1][kAppears] == ui(L"только издали", L"from afar");
        })) << testing::PrintToString(rows());
        ASSERT_TRUE(answers(window));
        // The row's tip says so.
        SetForegroundWindow(window);
        const RECT row = app.list_row_rect(list, 0);
        const POINT at = {row.left + scaled(20), (row.top + row.bottom) / 2};
        POINT screen = at;
        ClientToScreen(list, &screen);
        SetCursorPos(screen.x, screen.y);
        PostMessageW(list, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
        std::wstring tip;
        EXPECT_TRUE(wait_until([&] {
            tip = app.shown_tip(window);
            return tip.find(ui(L"Радиусы столкновения ещё читаются из архивов игры",
                               L"The collision radii are still being read from the game's archives")) != std::wstring::npos;
        })) << testing::PrintToString(tip);
    }
    EXPECT_TRUE(wait_until([&] { const Rows r = rows(); return r.size() == 2 && r[0][kAppears] == yes; }))
        << testing::PrintToString(rows());
}

// What the game has is read as the folder is typed; a program closed while
// that read does not answer ends all the same.
TEST_F(HeldDrive, TheProgramEndsWhenItIsClosedWhileAReadDoesNotAnswer) {
    ScratchFolder second(drive);
    lay_out(second, kCarA);
    DriveHold hold;
    ASSERT_TRUE(set_text(app.control(kGtaDir), second.path()));
    ASSERT_TRUE(wait_until([&] { return hold.reached(); })) << "the program reads the typed folder";
    ASSERT_TRUE(answers(app.form()));
    app.click(kBitBtn1);
    EXPECT_TRUE(app.wait_exit(kPatience)) << "the program is still running";
}

// The saves window reads the saves on its worker, and looks there each
// second whether they changed: while a save cannot be read, every window
// answers, the rows come once it can, and a program closed meanwhile ends.
TEST_F(HeldDrive, TheSavesWindowAnswersWhileASaveCannotBeReadAndTheProgramEndsWhenClosed) {
    OwnDocuments documents(drive);
    test_saves::Save first;
    first.name = "Grove Street";
    documents.folder.write(documents.save(1), test_saves::write(first));
    HWND saves = nullptr;
    open_saves_window(app, 1, window, saves);
    ASSERT_FALSE(HasFatalFailure());
    HWND rows = GetDlgItem(saves, saves_window::kSaveRows);
    {
        DriveHold hold;
        documents.folder.write(documents.save(2), test_saves::write(first));
        ASSERT_TRUE(wait_until([&] { return hold.reached(); })) << "the saves window reads the new save";
        ASSERT_TRUE(answers(saves)) << "the saves window";
        ASSERT_TRUE(answers(window)) << "the list window";
        ASSERT_TRUE(answers(app.form())) << "the main window";
        EXPECT_EQ(app.list_rows(rows).size(), 1u) << "the rows show what was read before";
    }
    EXPECT_TRUE(wait_until([&] { return app.list_rows(rows).size() == 2; }));
    DriveHold hold;
    documents.folder.write(documents.save(3), test_saves::write(first));
    ASSERT_TRUE(wait_until([&] { return hold.reached(); }));
    ASSERT_TRUE(answers(app.form()));
    app.click(kBitBtn1);
    EXPECT_TRUE(app.wait_exit(kPatience)) << "the program is still running";
}

// A save cannot take a new file's place while another handle has it open,
// the worker's own too: a command asked for while the worker reads the
// saves waits for the read, the window answering meanwhile, and then runs
// on the rows as they are, where it would have been refused as in use.
TEST_F(HeldDrive, ASavesCommandAskedForWhileTheSavesAreReadRunsOnceTheReadIsShown) {
    OwnDocuments documents(drive);
    test_saves::Save first;
    first.name = "Grove Street";
    const std::string unchanged = test_saves::write(first);
    documents.folder.write(documents.save(1), unchanged);
    HWND saves = nullptr;
    open_saves_window(app, 1, window, saves);
    ASSERT_FALSE(HasFatalFailure());
    HWND rows = GetDlgItem(saves, saves_window::kSaveRows);
    app.select_rows(rows, {0});
    HWND write = GetDlgItem(saves, saves_window::kWriteCars);
    ASSERT_TRUE(wait_until([&] { return IsWindowEnabled(write) != FALSE; }));
    {
        DriveHold hold;
        documents.folder.write(documents.save(2), unchanged);
        ASSERT_TRUE(wait_until([&] { return hold.reached(); })) << "the saves window reads the new save";
        PostMessageW(write, BM_CLICK, 0, 0);
        ASSERT_TRUE(answers(saves)) << "the saves window waits for no read";
        EXPECT_EQ(app.list_rows(rows).size(), 1u) << "the rows show what was read before";
    }
    EXPECT_TRUE(wait_until([&] {
        const auto shown = app.list_rows(rows);
        return shown.size() == 2 && shown[0][4] == ui(L"1 из 1", L"1 of 1");
    })) << testing::PrintToString(app.list_rows(rows));
    EXPECT_NE(documents.folder.read(documents.save(1)), unchanged) << "the car is written";
    EXPECT_EQ(app.open_box().hwnd, nullptr) << "no refusal: " << testing::PrintToString(app.open_box().text);
}

// The map is read on the map window's worker: while its archive cannot be
// read, every window answers, and a program closed meanwhile ends.
TEST_F(HeldDrive, TheMapAnswersWhileItsArchiveCannotBeReadAndTheProgramEndsWhenClosed) {
    game->make_dir(L"models");
    game->write(L"models\\gta3.img",
                testing_support::img_archive({{"radar00.txd", testing_support::flat_dictionary(16, 0xFF308030u)}}));
    open_list();
    ASSERT_TRUE(shows_ids({L"541"})) << testing::PrintToString(rows());
    DriveHold hold;
    PostMessageW(GetDlgItem(window, kOpenMap), BM_CLICK, 0, 0);
    HWND map = nullptr;
    ASSERT_TRUE(wait_until([&] { return (map = app.top_level(map_window::kMapClass)) != nullptr; }));
    ASSERT_TRUE(wait_until([&] { return hold.reached(); })) << "the map window reads the game's files";
    ASSERT_TRUE(answers(map)) << "the map window";
    ASSERT_TRUE(answers(window)) << "the list window";
    ASSERT_TRUE(answers(app.form())) << "the main window";
    EXPECT_EQ(app.status_text(GetDlgItem(map, map_window::kMapStatus), 1), ui(L"Карта читается…", L"Reading the map…"));
    app.click(kBitBtn1);
    EXPECT_TRUE(app.wait_exit(kPatience)) << "the program is still running";
}

}  // namespace
}  // namespace window_testing
