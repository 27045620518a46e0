// The window knows the game it writes for: the vehicle's name beside its
// ID, and Add only with values the game has. The real program, driven from
// outside, on game folders of the tests' own.

#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "main/control_ids.h"
#include "support/game_files.h"
#include "support/scratch_folder.h"
#include "window/app_driver.h"

namespace window_testing {
namespace {

using namespace main_window;
using testing_support::ScratchFolder;
using testing_support::kFreshCarList;

const std::wstring kAdded = ui(L"Всё прошло успешно! Новая машина добавлена!", L"All went well! A new car was added!");

// In «[ Добавить ]» right of the ID edit: on the line of «ID автомобиля:»,
// its right edge on the column of the Z and door-lock edits, in the small
// font of «(см. carcols.dat)»; a label, which takes no focus.
TEST(Window, TheCarNameStandsBesideTheIdInTheSmallFontAndTakesNoFocus) {
    ScratchFolder game;
    testing_support::lay_out_game(game);
    RunningApp app;
    HWND name = app.control(kCarName);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(_wcsicmp(class_name(name).c_str(), L"Static"), 0);
    EXPECT_EQ(GetParent(name), app.control(kGroupBox3));
    EXPECT_TRUE(IsWindowVisible(name));
    const RECT rect = rect_in_parent(name);
    EXPECT_NEAR(rect.left, scaled(296), tolerance());
    EXPECT_NEAR(rect.top, scaled(80), tolerance());
    EXPECT_NEAR(rect.right - rect.left, scaled(89), tolerance());
    EXPECT_NEAR(rect.bottom - rect.top, scaled(13), tolerance());
    EXPECT_EQ(rect.top, rect_in_parent(app.control(kLabel5)).top);
    EXPECT_GT(rect.left, rect_in_parent(app.control(kCarId)).right);
    for (int column : {kZ, kDoorLock}) EXPECT_NEAR(rect.right, rect_in_parent(app.control(column)).right, tolerance());
    // A model whose name spans the rows of «(см. carcols.dat)» in that font.
    game.write(L"data\\vehicles.ide", "cars\r\n541, (carcols.dat), x, car\r\nend\r\n");
    app.type(kGtaDir, game.path());
    ASSERT_TRUE(wait_until([&] { return app.text(kCarName) == L"(carcols.dat)"; }));
    app.settle();
    // The screen shows the new name once the label has painted it, a
    // moment after its text is set.
    wait_until([&] { return ink_of(name).rows > 0; });
    const Ink ink = ink_of(name);
    EXPECT_EQ(ink.rows, ink_of(app.control(kLabel8)).rows);
    EXPECT_GE(ink.rows, scaled(7));
    EXPECT_LE(ink.rows, scaled(11));
    EXPECT_LT(ink.per_column, ink_of(app.control(kLabel12)).per_column / 1.15) << "not bold";
    EXPECT_FALSE(GetWindowLongW(name, GWL_STYLE) & WS_TABSTOP);
    // A click on it leaves the focus where it was.
    app.key(app.focus(), VK_TAB);
    ASSERT_EQ(app.wait_for_focus(app.control(kX)), app.control(kX));
    PostMessageW(name, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    PostMessageW(name, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    ASSERT_TRUE(app.wait_for_posted(app.control(kY)));
    EXPECT_EQ(app.focus(), app.control(kX));
}

// The program pointed at the tests' game: four vehicles (400 landstal, 411
// infernus, 461 pcj600, a bike, and 541 bullet) and 16 colours.
class CarName : public testing::Test {
protected:
    void SetUp() override {
        testing_support::lay_out_game(game);
        app.type(kGtaDir, game.path());
        ASSERT_TRUE(shows(L"bullet")) << "the default ID, named once the game's files are read, shows "
                                      << testing::PrintToString(app.text(kCarName));
    }

    // Whether the name shows that text, now or once what the game has is read.
    bool shows(const std::wstring& text) const {
        return wait_until([&] { return app.text(kCarName) == text; });
    }

    ScratchFolder game;
    RunningApp app;
};

TEST_F(CarName, ShowsTheGamesNameForTheIdAsItIsTyped) {
    const wchar_t* const not_in_game = ui(L"нет в игре", L"not in the game");
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"400", L"landstal"},  {L" 411 ", L"infernus"}, {L"461", L"pcj600 (bike)"}, {L"-1", ui(L"случайная", L"random")},
        {L"9999", not_in_game}, {L"401", not_in_game},   {L"0", not_in_game},        {L"", L""},
        {L"abc", L""},          {L"-", L""},             {L"541.0", L""},            {L"541", L"bullet"},
    };
    for (const auto& [typed, shown] : cases) {
        app.type(kCarId, typed);
        EXPECT_EQ(app.text(kCarName), shown) << testing::PrintToString(std::wstring(typed));
    }
    // Each character typed shows at once.
    app.type(kCarId, L"46");
    EXPECT_EQ(app.text(kCarName), not_in_game);
    app.key(app.control(kCarId), VK_END);
    PostMessageW(app.control(kCarId), WM_CHAR, L'1', 1);
    EXPECT_TRUE(shows(L"pcj600 (bike)")) << testing::PrintToString(app.text(kCarName));
}

// Typed into the folder field, a path passes through other folders; what
// shows is the game of the folder that the field holds in the end.
TEST_F(CarName, FollowsTheFolderFieldToAnotherGameAndToAFolderWithoutOne) {
    ScratchFolder modded(game.path() + L"\\");  // inside the first game's folder
    testing_support::lay_out_game(modded);
    modded.write(L"data\\gta.dat", std::string(testing_support::kDataList) + "IDE DATA\\MODS\\CARS.IDE\r\n");
    modded.make_dir(L"data\\mods");
    modded.write(L"data\\mods\\cars.ide",
                 "cars\r\n541, bulletgt, bulletgt, car, BULLET, BULLETGT, null, executive, 10, 7, 1\r\n"
                 "15000, megatruck, megatruck, mtruck, MONSTER, MEGATRUCK, null, ignore, 10, 7, 0\r\nend\r\n");
    app.type(kGtaDir, modded.path());
    EXPECT_TRUE(shows(L"bulletgt")) << testing::PrintToString(app.text(kCarName));
    app.type(kCarId, L"15000");
    EXPECT_EQ(app.text(kCarName), L"megatruck (mtruck)");

    // No game in the folder: the unmodified game's IDs, which it cannot name.
    app.type(kGtaDir, modded.path(L"data"));
    EXPECT_TRUE(shows(ui(L"нет в игре", L"not in the game"))) << testing::PrintToString(app.text(kCarName));
    app.type(kCarId, L"541");
    EXPECT_EQ(app.text(kCarName), ui(L"имя неизвестно", L"name unknown"));

    // Back to the first game, set as the folder picker sets it.
    SendMessageW(app.control(kGtaDir), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(game.path().c_str()));
    EXPECT_TRUE(shows(L"bullet")) << testing::PrintToString(app.text(kCarName));
}

TEST_F(CarName, AddRefusesAValueTheGameHasNoUseForNamingTheFieldAndWritesNothing) {
    ASSERT_NE(app.box_after(kButton3).hwnd, nullptr);
    const auto before = game.snapshot();
    struct Case {
        int field;
        const wchar_t* typed;
        const wchar_t* name;  // the field, as the window's label gives it
        const wchar_t* says;  // what the game takes
    };
    const Case cases[] = {
        {kCarId, L"9999", ui(L"«ID автомобиля»", L"«Vehicle ID»"),
         ui(L"в этой игре нет машины с таким ID", L"this game has no vehicle of that ID")},
        {kCarId, L"401", ui(L"«ID автомобиля»", L"«Vehicle ID»"),
         ui(L"от 400 до 541 (всего машин: 4)", L"from 400 to 541 (4 vehicles in all)")},
        {kColor1, L"16", ui(L"«Первый цвет»", L"«First colour»"), ui(L"от 0 до 15", L"from 0 to 15")},
        {kColor2, L"-2", ui(L"«Второй цвет»", L"«Second colour»"), ui(L"от 0 до 15", L"from 0 to 15")},
        {kAlarm, L"101", ui(L"«Сигнализация»", L"«Alarm»"), ui(L"от 0 до 100", L"from 0 to 100")},
        {kDoorLock, L"-1", ui(L"«Блокировка дверей»", L"«Door lock»"), ui(L"от 0 до 100", L"from 0 to 100")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.typed)));
        const std::wstring was = app.text(c.field);
        app.type(c.field, c.typed);
        const Box error = app.box_after(kButton1);
        ASSERT_NE(error.hwnd, nullptr);
        EXPECT_TRUE(error.has_icon);
        EXPECT_NE(error.text.find(c.name), std::wstring::npos) << testing::PrintToString(error.text);
        EXPECT_NE(error.text.find(c.says), std::wstring::npos) << testing::PrintToString(error.text);
        EXPECT_NE(error.text.find(ui(L"Машина не добавлена.", L"The car was not added.")), std::wstring::npos);
        EXPECT_EQ(app.wait_for_focus(app.control(c.field)), app.control(c.field));
        EXPECT_EQ(app.text(c.field), c.typed);
        EXPECT_EQ(game.snapshot(), before);
        app.type(c.field, was);
    }
    // The number forms are checked first, as before.
    app.type(kCarId, L"9999");
    app.type(kAlarm, L"1.5");
    const Box error = app.box_after(kButton1);
    EXPECT_NE(error.text.find(ui(L"«Сигнализация» должно содержать целое число", L"«Alarm» must hold a whole number")),
              std::wstring::npos)
        << testing::PrintToString(error.text);
    EXPECT_EQ(game.snapshot(), before);
}

TEST_F(CarName, AValidAddWritesItsLineByteForByte) {
    ASSERT_NE(app.box_after(kButton3).hwnd, nullptr);
    const std::pair<int, const wchar_t*> values[] = {
        {kX, L"2488.5"},   {kY, L"-1666.75"}, {kZ, L"13.5"},   {kAngle, L"1.5708"},  {kCarId, L"461"},
        {kColor1, L"-1"},  {kColor2, L"15"},  {kAlarm, L"100"}, {kDoorLock, L"0"},
    };
    for (const auto& [field, text] : values) app.type(field, text);
    EXPECT_EQ(app.box_after(kButton1).text, kAdded);
    app.type(kCarId, L"-1");
    app.type(kAlarm, L"0");
    app.type(kDoorLock, L"100");
    EXPECT_EQ(app.box_after(kButton1).text, kAdded);
    EXPECT_EQ(game.read(testing_support::kCarList),
              std::string(kFreshCarList) + "2488.5, -1666.75, 13.5, 1.5708, 461, -1, 15, 0, 100, 0, 0, 0\r\n" +
                  "2488.5, -1666.75, 13.5, 1.5708, -1, -1, 15, 0, 0, 100, 0, 0\r\n");
}

// Add reads the game's files anew: a vehicle taken out of the game since
// its name was shown is refused, and the name follows.
TEST_F(CarName, AddSeesAVehicleFileChangedSinceTheNameWasShown) {
    ASSERT_NE(app.box_after(kButton3).hwnd, nullptr);
    game.write(L"data\\vehicles.ide", "cars\r\n400, landstal, landstal, car\r\nend\r\n");
    EXPECT_EQ(app.text(kCarName), L"bullet");
    const Box error = app.box_after(kButton1);
    EXPECT_NE(error.text.find(ui(L"в этой игре нет машины с таким ID", L"this game has no vehicle of that ID")),
              std::wstring::npos)
        << testing::PrintToString(error.text);
    EXPECT_EQ(game.read(testing_support::kCarList), kFreshCarList);
    EXPECT_TRUE(shows(ui(L"нет в игре", L"not in the game"))) << testing::PrintToString(app.text(kCarName));
}

// A game whose files cannot be read: the unmodified game's ranges, and the
// box says why.
TEST_F(CarName, WithoutTheGamesFilesTheUnmodifiedGamesRangesAreTakenAndSaidSo) {
    ASSERT_NE(app.box_after(kButton3).hwnd, nullptr);
    DeleteFileW(game.path(L"data\\default.dat").c_str());
    DeleteFileW(game.path(L"data\\carcols.dat").c_str());
    app.type(kGtaDir, game.path() + L"\\");
    EXPECT_TRUE(shows(ui(L"имя неизвестно", L"name unknown"))) << testing::PrintToString(app.text(kCarName));
    const auto before = game.snapshot();
    const std::tuple<int, const wchar_t*, const wchar_t*> cases[] = {
        {kCarId, L"612", ui(L"от 400 до 611", L"from 400 to 611")},
        {kColor1, L"127", ui(L"от 0 до 126", L"from 0 to 126")},
    };
    for (const auto& [field, typed, says] : cases) {
        const std::wstring was = app.text(field);
        app.type(field, typed);
        const Box error = app.box_after(kButton1);
        EXPECT_NE(error.text.find(says), std::wstring::npos) << testing::PrintToString(error.text);
        EXPECT_NE(error.text.find(ui(L"прочитать не удалось", L"could not be read")), std::wstring::npos)
            << testing::PrintToString(error.text);
        EXPECT_EQ(game.snapshot(), before);
        app.type(field, was);
    }
    app.type(kCarId, L"611");
    app.type(kColor2, L"126");
    EXPECT_EQ(app.box_after(kButton1).text, kAdded);
}

// A game of many IDE files, each of them with a last access time long
// past: the file system sets it anew at the first read of each (as it
// does with relatime, the default, once the time is older than the last
// write), so the test sees which files the program read without opening
// any of them itself.
class ManyFiles {
public:
    static constexpr int kFiles = 3000;

    explicit ManyFiles(const ScratchFolder& game) : game_(game) {
        testing_support::lay_out_game(game);
        std::string data_list;
        game.make_dir(L"data\\many");
        for (int i = 0; i < kFiles; ++i) {
            const std::string name = "data\\many\\" + std::to_string(i) + ".ide";
            data_list += "IDE " + name + "\r\n";
            names_.emplace_back(name.begin(), name.end());
            game.write(names_.back(), "objs\r\n" + std::to_string(5000 + i) + ", o, o, 100, 0\r\nend\r\n");
        }
        game.write(L"data\\gta.dat", data_list);
        forget_reads();
    }

    // Every file as if never read.
    void forget_reads() const {
        SYSTEMTIME past{2001, 1, 1, 1, 0, 0, 0, 0};
        FILETIME long_ago{};
        SystemTimeToFileTime(&past, &long_ago);
        for (const std::wstring& name : names_) {
            HANDLE file = CreateFileW(game_.path(name).c_str(), FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      0, nullptr);
            ASSERT_NE(file, INVALID_HANDLE_VALUE);
            EXPECT_TRUE(SetFileTime(file, nullptr, &long_ago, nullptr));
            CloseHandle(file);
        }
        long_ago_ = long_ago;
    }

    // Which files have been read since: their access time is no longer the
    // one set.
    std::vector<bool> read() const {
        std::vector<bool> read;
        for (std::size_t i = 0; i < names_.size(); ++i) read.push_back(was_read(i));
        return read;
    }
    bool was_read(std::size_t file) const {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        GetFileAttributesExW(game_.path(names_.at(file)).c_str(), GetFileExInfoStandard, &data);
        return CompareFileTime(&data.ftLastAccessTime, &long_ago_) != 0;
    }
    static int count(const std::vector<bool>& read) { return static_cast<int>(std::count(read.begin(), read.end(), true)); }

private:
    const ScratchFolder& game_;
    std::vector<std::wstring> names_;
    mutable FILETIME long_ago_{};
};

// Holds every thread of the process but its first, the window's, while it
// lasts.
class OtherThreadsHeld {
public:
    OtherThreadsHeld(DWORD process, DWORD window_thread) {
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
        if (snapshot == INVALID_HANDLE_VALUE) return;
        THREADENTRY32 entry{};
        entry.dwSize = sizeof entry;
        for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
            if (entry.th32OwnerProcessID != process || entry.th32ThreadID == window_thread) continue;
            HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID);
            if (thread != nullptr && SuspendThread(thread) != static_cast<DWORD>(-1)) {
                held_.push_back(thread);
            } else if (thread != nullptr) {
                CloseHandle(thread);
            }
        }
        CloseHandle(snapshot);
    }
    OtherThreadsHeld(const OtherThreadsHeld&) = delete;
    OtherThreadsHeld& operator=(const OtherThreadsHeld&) = delete;
    ~OtherThreadsHeld() {
        for (HANDLE thread : held_) {
            ResumeThread(thread);
            CloseHandle(thread);
        }
    }
    std::size_t count() const { return held_.size(); }

private:
    std::vector<HANDLE> held_;
};

// The window closed while the worker reads a game of many files: the
// program ends cleanly, and the worker gives the read up between two
// files. The worker is held at the close, the window handles it, and only
// then does the worker go on: it may finish the file it was in, and reads
// no other. (How soon the program ends beside a whole read is measured in
// bench/.)
TEST(CarNameExit, ClosingWhileTheGamesFilesAreReadEndsTheProgramCleanlyAndReadsNoFileMore) {
    ScratchFolder game;
    const ManyFiles many(game);
    ASSERT_FALSE(HasFatalFailure());
    {
        RunningApp app;
        app.type(kGtaDir, game.path());
        ASSERT_TRUE(wait_until([&] { return app.text(kCarName) == L"bullet"; }, 10 * kPatience));
    }
    const int whole = ManyFiles::count(many.read());
    if (whole == 0) GTEST_SKIP() << "this file system keeps no access times: the reads cannot be seen";
    ASSERT_EQ(whole, ManyFiles::kFiles) << "a whole read reads every file";
    for (bool close_box : {false, true}) {
        SCOPED_TRACE(close_box ? "close box" : "Exit");
        // A worker held inside a lock that the window's thread needs to
        // close holds up the close: then the round is tried again.
        bool seen = false;
        for (int attempt = 0; attempt < 5 && !seen; ++attempt) {
            many.forget_reads();
            RunningApp app;
            app.type(kGtaDir, game.path());
            ASSERT_TRUE(wait_until([&] { return many.was_read(0); }, 10 * kPatience, 1)) << "the read did not begin";
            std::vector<bool> at_close;
            {
                const OtherThreadsHeld held(app.process_id(), app.thread_id());
                ASSERT_GT(held.count(), 0u) << "no thread reads the game";
                at_close = many.read();
                const HWND form = app.form();
                if (close_box) {
                    PostMessageW(form, WM_SYSCOMMAND, SC_CLOSE, 0);
                } else {
                    app.click(kBitBtn1);
                }
                // DestroyWindow hides the window before it is destroyed;
                // then the window's thread has only a few steps to go
                // before it tells the worker to end and waits for it. They
                // are given ample time, so that the worker goes on only
                // once it is told.
                seen = wait_until([&] { return !IsWindowVisible(form); }, 3000, 1);
                if (seen) Sleep(500);
            }
            DWORD code = 1;
            EXPECT_TRUE(app.wait_exit(10 * kPatience, &code));
            EXPECT_EQ(code, 0u);
            if (!seen) continue;
            const std::vector<bool> at_end = many.read();
            int after_close = 0;
            for (std::size_t i = 0; i < at_end.size(); ++i) after_close += at_end[i] && !at_close[i];
            EXPECT_LT(ManyFiles::count(at_end), ManyFiles::kFiles) << "the read went on to the last file";
            EXPECT_LE(after_close, 1) << "files read after the close, besides the one it was in";
            std::printf("%s: %d of %d files read at the close, %d after it (attempt %d)\n",
                        close_box ? "close box" : "Exit", ManyFiles::count(at_close), ManyFiles::kFiles, after_close,
                        attempt + 1);
        }
        EXPECT_TRUE(seen) << "the window never closed while the worker was held";
    }
}

}  // namespace
}  // namespace window_testing
