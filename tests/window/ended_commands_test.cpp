// The program ended at random moments of its commands, as the task manager
// or a crash ends it, on a data list and a car list of several megabytes:
// whatever the moment, each file of the game is as it was before the
// command or as the command makes it, never a mix, and the next commands
// work. The commands of the main window, the list window's rewrites, and
// the saves window's writing of the list's cars into the player's saves.

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "gamefiles/commands.h"
#include "list_window/control_ids.h"
#include "main/control_ids.h"
#include "saves/test_cars.h"
#include "saves/test_saves.h"
#include "saves_window/control_ids.h"
#include "support/add_car.h"
#include "support/game_files.h"
#include "support/game_reader.h"
#include "support/scratch_folder.h"
#include "window/app_driver.h"
#include "window/saves_setup.h"

namespace window_testing {
namespace {

using namespace list_window;
using namespace main_window;
using namespace testing_support;

constexpr std::size_t kLarge = 3 * 1024 * 1024;
constexpr const wchar_t* kNewCarList = L"data\\maps\\cars.tmp.vrk";
constexpr const wchar_t* kNewBackup = L"data\\gta.dat.tmp.vrk";
constexpr const wchar_t* kAside = L"data\\gta.dat.bak.vrk";
constexpr const wchar_t* kNewDataList = L"data\\gta.dat.new.vrk";
constexpr const wchar_t* kFiles[] = {kDataListFile, kBackup, kCarList};
// What a command writes beside the files before it puts it in place.
constexpr const wchar_t* kBeside[] = {kNewCarList, kNewBackup, kAside, kNewDataList};

std::string large_data_list() {
    std::string text(kDataList);
    for (int i = 0; text.size() < kLarge; ++i) text += "IPL DATA\\MAPS\\LA\\LAN" + std::to_string(i) + ".IPL\r\n";
    return text;
}

std::string large_car_list() {
    std::string text = kFreshCarList;
    for (int i = 0; text.size() < kLarge; ++i) {
        text += std::to_string(i % 3000) + ".5, -1666.75, 13.5, 1.5708, 400, -1, -1, 0, 0, 0, 0, 0\r\n";
    }
    return text;
}

// The files of the game folder: their content, or nothing for a file that is
// not there.
using Files = std::vector<std::optional<std::string>>;

Files files_of(const ScratchFolder& game) {
    Files files;
    for (const wchar_t* file : kFiles) files.push_back(game.exists(file) ? std::optional(game.read(file)) : std::nullopt);
    return files;
}

void lay_out(const ScratchFolder& game, const Files& files) {
    for (std::size_t i = 0; i < std::size(kFiles); ++i) {
        DeleteFileW(game.path(kFiles[i]).c_str());
        if (files[i]) game.write(kFiles[i], *files[i]);
    }
    for (const wchar_t* file : kBeside) DeleteFileW(game.path(file).c_str());
}

bool something_beside(const ScratchFolder& game) {
    for (const wchar_t* file : kBeside) {
        if (game.exists(file)) return true;
    }
    return false;
}

// Where an end left the command: before any file of the game changed,
// with or without a new file written beside them; between its steps, some
// files changed and others not yet; or with every file as it makes them.
enum class End { Untouched, Beside, Between, Whole };

// The kind of end a command's run must have seen, where it writes in more
// than one step.
enum class Needs { Nothing, Beside, Between };

// How many ends of each kind a run saw.
class Ends {
public:
    void count(End end) { ++counts_[static_cast<int>(end)]; }
    int operator[](End end) const { return counts_[static_cast<int>(end)]; }
    bool seen(Needs needs) const {
        return needs == Needs::Beside    ? (*this)[End::Beside] > 0
               : needs == Needs::Between ? (*this)[End::Between] > 0
                                         : true;
    }

private:
    int counts_[4] = {};
};

// A run's rounds: at least `least`, and more, up to `most`, until the
// ends it needs have been seen.
bool another_round(int round, int least, int most, bool needed_seen) {
    return round < least || (round < most && !needed_seen);
}

// Fails the test where the run saw no end of the kind it needs.
void expect_seen(const Ends& ends, Needs needs) {
    if (needs == Needs::Between) {
        EXPECT_TRUE(ends.seen(needs)) << "no end landed between two steps of the command: the test tried nothing";
    } else if (needs == Needs::Beside) {
        EXPECT_TRUE(ends.seen(needs)) << "no end landed while a new file was written beside the old: the test tried "
                                         "nothing";
    }
}

// Where the ends are aimed: at moments drawn after a sign that the program
// has begun what is aimed at, from a window as long as that took in a run
// to its end and a quarter more. How long it takes depends on what else
// the machine does: the window narrows while the ends land after it.
class Aim {
public:
    explicit Aim(DWORD took) : window_(took + took / 4 + 2) {}
    // A moment in the window, or in its first half.
    DWORD moment(std::mt19937& random, bool first_half = false) const {
        return std::uniform_int_distribution<DWORD>(0, first_half ? window_ / 2 : window_)(random);
    }
    void landed_after() { window_ = window_ * 3 / 4 + 1; }

private:
    DWORD window_;
};

struct Command {
    const char* name;
    // Asks the running program for the command, with the game's folder
    // typed; returns once it is asked.
    std::function<void(const RunningApp&)> start;
    Files before, after;
    // What the test sees of a command that has begun to write.
    std::function<bool(const ScratchFolder&)> writing;
    // What it sees once the command's first step is done, where its next
    // steps are short beside the first: every other end is drawn from then.
    std::function<bool(const ScratchFolder&)> stepped;
    bool has_box;
    Needs needs;
    // What the printed figures leave out.
    const char* note;
};

std::function<void(const RunningApp&)> click(int button) {
    return [button](const RunningApp& app) { app.click(button); };
}

// Opens the list window, selects its first row and clicks the button; the
// question of «Отключить в игре» is answered yes.
std::function<void(const RunningApp&)> in_list(int button) {
    return [button](const RunningApp& app) {
        app.click(kOpenList);
        HWND window = nullptr;
        ASSERT_TRUE(wait_until([&] { return (window = app.top_level(kCarListClass)) != nullptr; }));
        HWND list = GetDlgItem(window, kCarRows);
        ASSERT_TRUE(wait_until([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) > 0; }, 5 * kPatience));
        app.select_rows(list, {0});
        PostMessageW(GetDlgItem(window, button), BM_CLICK, 0, 0);
        if (button != kSwitchInGame) return;
        const Box question = app.wait_for_box();
        ASSERT_NE(question.hwnd, nullptr);
        PostMessageW(question.hwnd, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
    };
}

// The file's size, or nothing where there is none; asked without opening
// it, so that the program's work on it is in nobody's way.
std::optional<std::uint64_t> size_of(const ScratchFolder& game, const wchar_t* file) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(game.path(file).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

std::vector<Command> commands() {
    const std::string data_list = large_data_list();
    const std::string registered = data_list + kAddedLines;
    const std::string car_list = large_car_list();
    const std::string closed = car_list + "end\r\n";
    // The list window's first row: the car list's first car.
    const std::size_t first_car = std::string_view(kFreshCarList).size();
    const std::string rest = car_list.substr(car_list.find('\n', first_car) + 1);
    const std::string first_removed = car_list.substr(0, first_car) + rest;
    const std::string first_replaced = car_list.substr(0, first_car) + kDefaultCar + rest;
    // «Всегда» ticked for the first car: its flags word 0 becomes 2.
    std::string first_line = car_list.substr(first_car, car_list.size() - first_car - rest.size());
    first_line.replace(first_line.find(", -1, -1, 0, "), 13, ", -1, -1, 2, ");
    const std::string first_always = car_list.substr(0, first_car) + first_line + rest;
    // The car list made anew, or changed: a sign that stays once it is given.
    auto car_list_written = [size = car_list.size()](const ScratchFolder& game) {
        return game.exists(kNewCarList) || size_of(game, kCarList) != size;
    };
    auto closed_car_list_written = [size = closed.size()](const ScratchFolder& game) {
        return game.exists(kNewCarList) || size_of(game, kCarList) != size;
    };
    auto data_list_written = [size = registered.size()](const ScratchFolder& game) {
        return game.exists(kNewDataList) || size_of(game, kDataListFile) != size;
    };
    const Files prepared = {registered, data_list, car_list};
    return {
        {"Prepare", click(kButton3), {data_list, std::nullopt, std::nullopt}, {registered, data_list, kFreshCarList},
         [](const ScratchFolder& game) {
             return game.exists(kNewCarList) || game.exists(kCarList) || game.exists(kNewBackup) || game.exists(kBackup);
         },
         // The car list made: the backup and the registration are to come.
         [](const ScratchFolder& game) { return game.exists(kCarList); }, true, Needs::Between, ""},
        {"Add at the end", click(kButton1), prepared, {registered, data_list, car_list + kDefaultCar}, car_list_written,
         nullptr, true, Needs::Nothing,
         "; its one write is seen only once it is done, so every end lands after it and shows only that the box "
         "comes after the write"},
        {"Add before the end", click(kButton1), {registered, data_list, closed},
         {registered, data_list, car_list + kDefaultCar + "end\r\n"}, closed_car_list_written, nullptr, true,
         Needs::Beside, ""},
        {"Remove all", click(kButton2), prepared, {registered, data_list, kEmptiedCarList}, car_list_written, nullptr,
         false, Needs::Beside, ""},
        {"Remove in the list", in_list(kRemoveCars), prepared, {registered, data_list, first_removed},
         car_list_written, nullptr, false, Needs::Beside, ""},
        {"Replace in the list", in_list(kReplaceCar), prepared, {registered, data_list, first_replaced},
         car_list_written, nullptr, false, Needs::Beside, ""},
        {"Always in the list", in_list(kSwitchAlways), prepared, {registered, data_list, first_always},
         car_list_written, nullptr, false, Needs::Beside, ""},
        {"Switch off in the list", in_list(kSwitchInGame), prepared, {data_list, data_list, car_list},
         data_list_written, nullptr, false, Needs::Beside, ""},
    };
}

// Whether what the files hold after the end is whole: each file as it was
// or as the command makes it, and the game's view of them one it can start
// with. Empty when it is, else what is not.
std::string broken(const Command& command, const Files& files) {
    std::string broken;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i] != command.before[i] && files[i] != command.after[i]) {
            broken += "data\\" + std::string(i == 2 ? "maps\\cars.vrk" : i == 1 ? "gta.dat.old.vrk" : "gta.dat") +
                      " is neither as it was nor as it is to be; ";
        }
    }
    const int registrations = files[0] ? car_list_registrations(*files[0]) : 0;
    if (registrations > 1) broken += "the car list is registered twice; ";
    if (registrations == 1 && (!files[2] || files[1] != command.after[1])) {
        broken += "the car list is registered without the car list or the backup; ";
    }
    return broken;
}

class EndedCommands : public testing::TestWithParam<std::size_t> {};

TEST_P(EndedCommands, LeaveEveryFileAsItWasOrAsItIsToBeAndTheNextCommandsWork) {
    // At least this many rounds, and more, up to the most, until an end of
    // the kind the command needs has been seen.
    constexpr int kRounds = 10;
    constexpr int kMostRounds = 30;
    const Command command = commands()[GetParam()];
    std::mt19937 random(20261216 + static_cast<unsigned>(GetParam()));
    ScratchFolder game;
    lay_out_game(game);
    // One command run to its end: how long it writes.
    lay_out(game, command.before);
    DWORD writes_for = 0;
    DWORD steps_for = 0;
    {
        RunningApp app;
        app.type(kGtaDir, game.path());
        command.start(app);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(wait_until([&] { return command.writing(game); }, kPatience, 1));
        const DWORD began = GetTickCount();
        DWORD stepped_at = began;
        // Until every file is as the command makes it; nothing is opened
        // meanwhile, so that the test stands in nobody's way.
        ASSERT_TRUE(wait_until(
            [&] {
                if (command.stepped && stepped_at == began && command.stepped(game)) stepped_at = GetTickCount();
                for (std::size_t i = 0; i < std::size(kFiles); ++i) {
                    const auto size = size_of(game, kFiles[i]);
                    if (size != (command.after[i] ? std::optional(command.after[i]->size()) : std::nullopt)) return false;
                }
                return !something_beside(game);
            },
            kPatience, 1));
        writes_for = GetTickCount() - began;
        steps_for = GetTickCount() - stepped_at;
        if (command.has_box) {
            const Box box = app.wait_for_box();
            ASSERT_NE(box.hwnd, nullptr);
            app.press_ok(box);
        }
        // The new file has taken its place; the command closes it as it
        // returns, and a read before that would find it still held.
        ASSERT_TRUE(app.wait_for_posted(app.control(kX)));
        ASSERT_EQ(files_of(game), command.after);
    }
    // The moments are drawn from the first write, or from the first step done.
    Aim aims[2] = {Aim(writes_for), Aim(steps_for)};
    const int cars_before = command.before[2] ? parked_cars(*command.before[2]) : 0;
    const int cars_after = command.after[2] ? parked_cars(*command.after[2]) : 0;
    Ends ends;
    int before_box = 0;
    int round = 0;
    for (; another_round(round, kRounds, kMostRounds, ends.seen(command.needs)); ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        lay_out(game, command.before);
        bool box_shown = false;
        const bool from_step = command.stepped && round % 2 == 1;
        Aim& aim = aims[from_step ? 1 : 0];
        {
            RunningApp app;
            app.type(kGtaDir, game.path());
            // The steps after the first are short: the ends aimed at them
            // land in the window's first half.
            const DWORD wait = aim.moment(random, from_step);
            command.start(app);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(wait_until([&] { return command.writing(game); }, kPatience, 1))
                << "no write began; the program shows " << testing::PrintToString(app.open_box().text);
            if (from_step) {
                ASSERT_TRUE(wait_until([&] { return command.stepped(game); }, kPatience, 1));
            }
            Sleep(wait);
            box_shown = app.open_box().hwnd != nullptr;
            app.terminate();
        }
        const Files files = files_of(game);
        EXPECT_EQ(broken(command, files), "");
        const End end = files == command.after    ? End::Whole
                        : files != command.before ? End::Between
                        : something_beside(game)  ? End::Beside
                                                  : End::Untouched;
        ends.count(end);
        if (end == End::Whole) {
            aim.landed_after();
            if (!box_shown && command.has_box) ++before_box;
        }
        const int cars = files[2] == command.before[2] ? cars_before : files[2] == command.after[2] ? cars_after : -1;
        EXPECT_NE(cars, -1) << "the car list is neither as it was nor as it is to be";

        // The next commands work, and leave nothing of the ended one.
        EXPECT_EQ(gamefiles::prepare(game.path()), gamefiles::Outcome::Done);
        EXPECT_EQ(gamefiles::add(game.path(), {L"1.0", L"2.0", L"3.0", L"0.0", L"400", L"1", L"1", L"0", L"0"}),
                  gamefiles::Outcome::Done);
        EXPECT_EQ(broken_promises(game, cars + 1), "");
        EXPECT_EQ(game.read(kBackup), *command.after[1]) << "the backup is the data list as the game had it";
        for (const wchar_t* file : kBeside) {
            EXPECT_FALSE(game.exists(file)) << testing::PrintToString(std::wstring(file));
        }
    }
    std::printf("%s: %d ends after it began to write: %d before a file of the game changed, %d of them with a new "
                "file written beside; %d between its steps; %d once its files were whole, %d of them before its box "
                "(it writes for about %lu ms)%s\n",
                command.name, round, ends[End::Untouched] + ends[End::Beside], ends[End::Beside],
                ends[End::Between], ends[End::Whole], before_box, static_cast<unsigned long>(writes_for),
                command.note);
    RecordProperty("ends between the steps", ends[End::Between]);
    RecordProperty("ends with a new file beside", ends[End::Beside]);
    expect_seen(ends, command.needs);
}

INSTANTIATE_TEST_SUITE_P(EachCommand, EndedCommands, testing::Range<std::size_t>(0, std::size(commands())),
                         [](const testing::TestParamInfo<std::size_t>& param) {
                             // "Add at the end" is AddAtTheEnd.
                             std::string name;
                             bool word_begins = true;
                             for (char c : std::string(commands()[param.param].name)) {
                                 if (c == ' ') {
                                     word_begins = true;
                                     continue;
                                 }
                                 name += word_begins ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
                                 word_begins = false;
                             }
                             return name;
                         });

// The saves window writes the list's two cars into eight saves, one after
// another, each after a copy of it and a mark beside the copy; the program
// is ended at random moments meanwhile, each aimed at one save's
// replacement: from the moment its new file (GTASAsf3.b-new) appears, for
// about as long as that file stood in a run to its end. Whatever the
// moment, each save is as it was or holds the cars, whole and with its
// sum, and one that holds them has its copy, the save as it was, and the
// mark beside it. The program started again offers each such copy, and
// its write works: every save then holds the cars, its copy is the save as
// it was, and nothing it wrote beside a save is left.
TEST(EndedSaveWrites, LeaveEachSaveAsItWasOrWithTheCarsAndItsCopyTheSaveAsItWas) {
    constexpr int kSlots = 8;
    // A round aimed at each save, and more, up to the most, until an end
    // has landed inside a replacement and one between two saves.
    constexpr int kRounds = kSlots;
    constexpr int kMostRounds = 3 * kSlots;
    std::mt19937 random(20261217);
    OwnDocuments documents;
    ScratchFolder game;
    lay_out_game(game);
    ASSERT_EQ(gamefiles::prepare(game.path()), gamefiles::Outcome::Done);
    game.write(kCarList, std::string("cars\r\n") + test_saves::kCarA.line + "\r\n" + test_saves::kCarB.line + "\r\n");
    // Saves of a new game and of the story's end, by turns; each save as it
    // was and as it is with the cars.
    const auto story = test_saves::story_generators(208, 32);
    std::vector<std::string> old_saves, new_saves;
    for (int i = 0; i < kSlots; ++i) {
        test_saves::Save save;
        save.name = "Save " + std::to_string(i + 1);
        if (i % 2 == 1) save.entries = story;
        old_saves.push_back(test_saves::write(save));
        save.entries.insert(save.entries.begin(), {{0, test_saves::kCarA.generator}, {1, test_saves::kCarB.generator}});
        new_saves.push_back(test_saves::write(save));
    }
    const auto save_of = [&](int i) { return documents.save(i + 1); };
    const auto old_save = [&](int i) -> const std::string& { return old_saves[static_cast<std::size_t>(i)]; };
    const auto new_save = [&](int i) -> const std::string& { return new_saves[static_cast<std::size_t>(i)]; };
    // What a write makes beside a save before it moves it in: the copy's,
    // the mark's and the save's new files.
    const wchar_t* const made_beside[] = {L".parquell-new", L".parquell.mark-new", L"-new"};
    const auto beside = [&](int i, const wchar_t* suffix) { return documents.folder.exists(save_of(i) + suffix); };
    // When the save was last written, asked without opening it, so that
    // the test stands in nobody's way while the program writes.
    const auto written_at = [&](int i) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        GetFileAttributesExW(documents.folder.path(save_of(i)).c_str(), GetFileExInfoStandard, &data);
        return std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32 | data.ftLastWriteTime.dwLowDateTime;
    };
    std::vector<std::uint64_t> laid_at(kSlots);
    const auto lay_out_saves = [&] {
        for (int i = 0; i < kSlots; ++i) {
            for (const wchar_t* file : {L".parquell", L".parquell.mark"}) {
                DeleteFileW(documents.folder.path(save_of(i) + file).c_str());
            }
            for (const wchar_t* file : made_beside) DeleteFileW(documents.folder.path(save_of(i) + file).c_str());
            documents.folder.write(save_of(i), old_save(i));
            laid_at[static_cast<std::size_t>(i)] = written_at(i);
        }
    };
    // Whether the save's new file stands beside it, or has replaced it.
    const auto replacing = [&](int i) { return beside(i, L"-new") || written_at(i) != laid_at[static_cast<std::size_t>(i)]; };
    std::vector<int> all_rows;
    for (int i = 0; i < kSlots; ++i) all_rows.push_back(i);
    // Starts the program with the saves window open and every save
    // selected; the saves window.
    const auto open_with_all_selected = [&](const RunningApp& app) {
        app.type(kGtaDir, game.path());
        HWND list_window = nullptr;
        HWND window = nullptr;
        open_saves_window(app, kSlots, list_window, window);
        if (HasFatalFailure()) return HWND{};
        app.select_rows(GetDlgItem(window, saves_window::kSaveRows), all_rows);
        EXPECT_TRUE(app.settle());
        return window;
    };
    const auto write_cars = [](HWND window) { PostMessageW(GetDlgItem(window, saves_window::kWriteCars), BM_CLICK, 0, 0); };
    // Every row shows that its save holds the cars.
    const auto all_hold_the_cars = [&](const RunningApp& app, HWND window) {
        const auto rows = app.list_rows(GetDlgItem(window, saves_window::kSaveRows));
        return rows.size() == kSlots &&
               std::all_of(rows.begin(), rows.end(), [](const auto& row) { return row[4] == ui(L"2 из 2", L"2 of 2"); });
    };

    // One command run to its end: how long it writes, and how long the
    // longest of the saves' new files stood before it replaced its save.
    lay_out_saves();
    DWORD writes_for = 0;
    DWORD replace_took = 0;
    {
        RunningApp app;
        HWND window = open_with_all_selected(app);
        ASSERT_FALSE(HasFatalFailure());
        write_cars(window);
        const DWORD began = GetTickCount();
        std::vector<std::optional<DWORD>> appeared(kSlots);
        std::vector<char> replaced(kSlots, 0);
        ASSERT_TRUE(wait_until(
            [&] {
                const DWORD now = GetTickCount();
                for (int i = 0; i < kSlots; ++i) {
                    const auto at = static_cast<std::size_t>(i);
                    if (replaced[at]) continue;
                    const bool new_file = beside(i, L"-new");
                    if (!new_file && written_at(i) != laid_at[at]) {
                        replaced[at] = 1;
                        if (appeared[at]) replace_took = std::max(replace_took, now - *appeared[at]);
                    } else if (new_file && !appeared[at]) {
                        appeared[at] = now;
                    }
                }
                return std::all_of(replaced.begin(), replaced.end(), [](char done) { return done != 0; });
            },
            kPatience, 1));
        writes_for = GetTickCount() - began;
        ASSERT_TRUE(wait_until([&] { return all_hold_the_cars(app, window); }));
        for (int i = 0; i < kSlots; ++i) {
            ASSERT_TRUE(documents.folder.read(save_of(i)) == new_save(i)) << "save " << i + 1;
        }
    }
    Aim aim(replace_took);
    // How the end found the save aimed at: untouched, with its new file
    // beside it, or replaced.
    Ends ends;
    int saves_written[3] = {};  // before the first save changed, between two, once all were written
    int round = 0;
    for (; another_round(round, kRounds, kMostRounds, ends.seen(Needs::Beside) && saves_written[1] > 0); ++round) {
        const int aimed = round % kSlots;
        SCOPED_TRACE(testing::Message() << "round " << round << ", aimed at save " << aimed + 1);
        lay_out_saves();
        {
            RunningApp app;
            HWND window = open_with_all_selected(app);
            ASSERT_FALSE(HasFatalFailure());
            const DWORD wait = aim.moment(random);
            write_cars(window);
            ASSERT_TRUE(wait_until([&] { return replacing(aimed); }, kPatience, 1))
                << "no write began; the program shows " << testing::PrintToString(app.open_box().text);
            Sleep(wait);
            app.terminate();
        }
        std::vector<char> with_cars(kSlots, 0);
        for (int i = 0; i < kSlots; ++i) {
            SCOPED_TRACE(testing::Message() << "save " << i + 1);
            const std::string now = documents.folder.read(save_of(i));
            with_cars[static_cast<std::size_t>(i)] = now == new_save(i);
            EXPECT_TRUE(now == old_save(i) || now == new_save(i)) << "the save is neither as it was nor with the cars";
            EXPECT_EQ(test_saves::with_sum(now), now) << "its sum";
            const std::wstring copy = save_of(i) + L".parquell";
            if (now == new_save(i)) {
                // The copy and its mark stood before the save changed.
                EXPECT_TRUE(documents.folder.exists(copy) && documents.folder.read(copy) == old_save(i))
                    << "the save holds the cars, and its copy is not the save as it was";
                EXPECT_TRUE(documents.folder.exists(save_of(i) + L".parquell.mark"))
                    << "the save holds the cars, and no mark stands beside its copy";
            } else if (documents.folder.exists(copy)) {
                EXPECT_TRUE(documents.folder.read(copy) == old_save(i)) << "its copy is not the save as it was";
            }
        }
        const End end = with_cars[static_cast<std::size_t>(aimed)] ? End::Whole
                        : beside(aimed, L"-new")                   ? End::Beside
                                                                   : End::Untouched;
        ends.count(end);
        if (end == End::Whole) aim.landed_after();
        const auto written = std::count(with_cars.begin(), with_cars.end(), 1);
        ++saves_written[written == 0 ? 0 : written == kSlots ? 2 : 1];

        // The program started again offers the copy of each save that
        // holds the cars, and its write works.
        {
            RunningApp app;
            HWND window = open_with_all_selected(app);
            ASSERT_FALSE(HasFatalFailure());
            const auto rows = app.list_rows(GetDlgItem(window, saves_window::kSaveRows));
            ASSERT_EQ(rows.size(), static_cast<std::size_t>(kSlots));
            for (int i = 0; i < kSlots; ++i) {
                if (!with_cars[static_cast<std::size_t>(i)]) continue;
                EXPECT_TRUE(rows[static_cast<std::size_t>(i)][5].starts_with(ui(L"от ", L"of ")))
                    << "save " << i + 1 << " holds the cars, and its copy is not offered: "
                    << testing::PrintToString(rows[static_cast<std::size_t>(i)][5]);
            }
            write_cars(window);
            // It writes as it handles the click.
            EXPECT_TRUE(app.settle());
            EXPECT_EQ(app.open_box().hwnd, nullptr) << testing::PrintToString(app.open_box().text);
            EXPECT_TRUE(wait_until([&] { return all_hold_the_cars(app, window); }));
        }
        for (int i = 0; i < kSlots; ++i) {
            SCOPED_TRACE(testing::Message() << "save " << i + 1 << ", written again");
            EXPECT_TRUE(documents.folder.read(save_of(i)) == new_save(i)) << "the save does not hold the cars";
            EXPECT_TRUE(documents.folder.read(save_of(i) + L".parquell") == old_save(i))
                << "its copy is not the save as it was";
            for (const wchar_t* file : made_beside) {
                EXPECT_FALSE(beside(i, file)) << testing::PrintToString(std::wstring(file)) << " is left beside it";
            }
        }
    }
    std::printf("Writing the cars into %d saves: %d ends, each aimed at one save's replacement: %d inside it, with "
                "its new file beside the save, %d once it was replaced; %d before a save changed, %d between two "
                "saves, %d once all were written (it writes for about %lu ms, a save's new file stands for about "
                "%lu ms)\n",
                kSlots, round, ends[End::Beside], ends[End::Whole], saves_written[0], saves_written[1],
                saves_written[2], static_cast<unsigned long>(writes_for), static_cast<unsigned long>(replace_took));
    expect_seen(ends, Needs::Beside);
    EXPECT_GT(saves_written[1], 0) << "no end landed between two saves: the test tried nothing";
}

}  // namespace
}  // namespace window_testing
