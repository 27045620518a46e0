// The game folder the window starts with: the one kept from the last
// command that found the game (in the registry, or in parquell.ini beside
// the exe), else the first game found running or recorded in the registry.

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "main/control_ids.h"
#include "support/scratch_folder.h"
#include "window/app_driver.h"
#include "window/copied_program.h"
#include "window/kept_folder_registry.h"
#include "window/stand_in.h"

namespace window_testing {
namespace {

using namespace main_window;
using testing_support::ScratchFolder;

constexpr wchar_t kDefaultFolder[] = L"E:\\Games\\GTA San Andreas\\";

// What the start shows once the game folder was looked for and the game of
// the folder it shows was read: the name beside the ID is then filled.
bool wait_for_start(const RunningApp& app) {
    return wait_until([&] { return !app.text(kCarName).empty(); });
}

// Presses a command's button and closes the box it opens, if any.
void run_command(const RunningApp& app, int button) {
    ASSERT_TRUE(app.press(button));
    const Box box = app.box_within();
    if (box.hwnd != nullptr) app.press_ok(box);
}

void make_game(const ScratchFolder& folder, const wchar_t* exe = L"gta_sa.exe") { folder.write(exe, "MZ"); }

// Every test starts without a record of a game (kept_folder_registry.cpp).
class GameFolder : public testing::Test {};

TEST_F(GameFolder, ACommandThatFindsTheGameKeepsItsFolderForTheNextStart) {
    ScratchFolder game;
    testing_support::lay_out_game(game);
    ScratchFolder no_game;
    struct Case {
        const char* what;
        int button;  // 0: none pressed
        std::wstring folder;
        bool kept;
    };
    const Case cases[] = {
        {"Prepare", kButton3, game.path(), true},
        {"Add, before Prepare: it fails, but found the game", kButton1, game.path(), true},
        {"Remove all, the folder as typed with its backslash", kButton2, game.path() + L"\\", true},
        {"no command", 0, game.path(), false},
        {"a command on a folder without the game", kButton3, no_game.path(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        remove_registry_key(HKEY_CURRENT_USER, kKeptKey);
        {
            RunningApp app;
            ASSERT_TRUE(wait_for_start(app));
            EXPECT_EQ(app.text(kGtaDir), kDefaultFolder);
            app.type(kGtaDir, c.folder);
            if (c.button != 0) run_command(app, c.button);
        }
        EXPECT_EQ(registry_text(HKEY_CURRENT_USER, kKeptKey, kKeptValue),
                  c.kept ? std::optional<std::wstring>(c.folder) : std::nullopt);
        RunningApp next;
        ASSERT_TRUE(wait_for_start(next));
        EXPECT_EQ(next.text(kGtaDir), c.kept ? c.folder : kDefaultFolder);
    }
}

TEST_F(GameFolder, TheFirstThatHoldsTheGameFillsTheField) {
    // Four games, one for each place the game is found; the Steam edition's
    // exe has its own name.
    ScratchFolder running_game, disc_hklm, disc_hkcu, steam, multiplayer, kept, no_game;
    for (const ScratchFolder* game : {&disc_hklm, &disc_hkcu, &multiplayer, &kept}) make_game(*game);
    make_game(steam, L"gta-sa.exe");
    const std::wstring nowhere = L"C:\\nowhere\\gta_sa.exe";
    const std::wstring too_long = L"C:\\" + std::wstring(300, L'a');
    auto quoted_exe = [](const ScratchFolder& game) { return L"\"" + game.path(L"gta_sa.exe") + L"\""; };

    enum class Kind { Text, Number, Missing };
    struct Value {
        HKEY root;
        const wchar_t* key;
        const wchar_t* name;
        Kind kind;
        std::wstring text;
    };
    auto text = [](HKEY root, const wchar_t* key, const wchar_t* name, std::wstring value) {
        return Value{root, key, name, Kind::Text, std::move(value)};
    };
    auto number = [](HKEY root, const wchar_t* key, const wchar_t* name) {
        return Value{root, key, name, Kind::Number, {}};
    };
    auto missing = [](HKEY root, const wchar_t* key, const wchar_t* name) {
        return Value{root, key, name, Kind::Missing, {}};
    };
    const Value all_found[] = {
        text(HKEY_LOCAL_MACHINE, kInstallation, L"ExePath", quoted_exe(disc_hklm)),
        text(HKEY_CURRENT_USER, kInstallation, L"ExePath", quoted_exe(disc_hkcu)),
        text(HKEY_LOCAL_MACHINE, kSteam, L"InstallLocation", steam.path() + L"\\"),
        text(HKEY_CURRENT_USER, kMultiplayer, L"gta_sa_exe", multiplayer.path(L"gta_sa.exe")),
    };
    struct Case {
        const char* what;
        bool running;
        std::vector<Value> values;  // in place of those of all_found
        std::wstring expected;
    };
    const Case cases[] = {
        {"the kept folder, before a running game", true,
         {text(HKEY_CURRENT_USER, kKeptKey, kKeptValue, kept.path())}, kept.path()},
        {"a running game, the kept folder without the game", true,
         {text(HKEY_CURRENT_USER, kKeptKey, kKeptValue, no_game.path())}, running_game.path()},
        {"the installer's ExePath in HKLM", false, {}, disc_hklm.path()},
        {"the installer's ExePath in HKCU, the one in HKLM empty", false,
         {text(HKEY_LOCAL_MACHINE, kInstallation, L"ExePath", L"")}, disc_hkcu.path()},
        {"Steam's InstallLocation, the ExePaths a number and naming no file", false,
         {number(HKEY_LOCAL_MACHINE, kInstallation, L"ExePath"),
          text(HKEY_CURRENT_USER, kInstallation, L"ExePath", L"\"" + nowhere + L"\"")},
         steam.path()},
        {"the multiplayer client's, the others too long, missing or without the game", false,
         {text(HKEY_LOCAL_MACHINE, kInstallation, L"ExePath", too_long),
          missing(HKEY_CURRENT_USER, kInstallation, L"ExePath"),
          text(HKEY_LOCAL_MACHINE, kSteam, L"InstallLocation", no_game.path())},
         multiplayer.path()},
        {"none: the default text", false,
         {text(HKEY_CURRENT_USER, kKeptKey, kKeptValue, too_long),
          text(HKEY_LOCAL_MACHINE, kInstallation, L"ExePath", nowhere),
          number(HKEY_CURRENT_USER, kInstallation, L"ExePath"),
          text(HKEY_LOCAL_MACHINE, kSteam, L"InstallLocation", too_long),
          text(HKEY_CURRENT_USER, kMultiplayer, L"gta_sa_exe", no_game.path(L"gta_sa.exe"))},
         kDefaultFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        remove_game_records();
        remove_registry_key(HKEY_CURRENT_USER, kKeptKey);
        for (const Value& value : all_found) set_registry_text(value.root, value.key, value.name, value.text);
        for (const Value& value : c.values) {
            remove_registry_value(value.root, value.key, value.name);
            if (value.kind == Kind::Text) set_registry_text(value.root, value.key, value.name, value.text);
            if (value.kind == Kind::Number) set_registry_number(value.root, value.key, value.name, 1);
        }
        std::optional<StandInGame> game;
        if (c.running) {
            game.emplace(running_game, StandInGame::Options{});
            ASSERT_TRUE(game->ready());
        }
        RunningApp app;
        ASSERT_TRUE(wait_for_start(app));
        EXPECT_EQ(app.text(kGtaDir), c.expected);
    }
}

TEST_F(GameFolder, TypingBeforeTheSearchReturnsKeepsTheTypedText) {
    ScratchFolder found, typed;
    make_game(found);
    testing_support::lay_out_game(typed);
    set_registry_text(HKEY_CURRENT_USER, kMultiplayer, L"gta_sa_exe", found.path(L"gta_sa.exe"));
    for (const bool typing : {false, true}) {
        SCOPED_TRACE(typing ? "typed meanwhile" : "nothing typed");
        RunningApp app(RunningApp::Start{.exe = {}, .threads_held = true});
        EXPECT_GT(app.threads_held(), 0u);
        // The search is held: the field shows the window's own text.
        EXPECT_EQ(app.text(kGtaDir), kDefaultFolder);
        EXPECT_EQ(app.text(kCarName), L"");
        if (typing) app.type(kGtaDir, typed.path());
        app.release_threads();
        ASSERT_TRUE(wait_for_start(app));
        EXPECT_EQ(app.text(kGtaDir), typing ? typed.path() : found.path());
        // The game read is the one the field shows: the tests' game names 541.
        EXPECT_EQ(app.text(kCarName), typing ? L"bullet" : ui(L"имя неизвестно", L"name unknown"));
    }
}

TEST_F(GameFolder, AnIniFileBesideTheExeWinsOverTheRegistryAndIsWrittenThere) {
    ScratchFolder in_registry, in_ini, chosen;
    for (const ScratchFolder* game : {&in_registry, &in_ini, &chosen}) make_game(*game);
    set_registry_text(HKEY_CURRENT_USER, kKeptKey, kKeptValue, in_registry.path());
    const CopiedProgram tool;
    // As a player writes it in Notepad: UTF-8 without a mark, other lines
    // of their own, the key in other case.
    const std::string own_lines = "; my stick\r\n[Other]\r\nGameFolder=C:\\not this\r\n";
    std::string ini = own_lines + "[parquell]\r\ngamefolder = ";
    for (wchar_t c : in_ini.path()) ini += static_cast<char>(c);  // the temp folder's path is ASCII here
    ini += "\r\n";
    tool.folder.write(L"parquell.ini", ini);
    {
        RunningApp app(RunningApp::Start{.exe = tool.exe(), .threads_held = false});
        ASSERT_TRUE(wait_for_start(app));
        EXPECT_EQ(app.text(kGtaDir), in_ini.path());
        app.type(kGtaDir, chosen.path());
        run_command(app, kButton2);
    }
    EXPECT_EQ(registry_text(HKEY_CURRENT_USER, kKeptKey, kKeptValue), in_registry.path());
    const std::string written = tool.folder.read(L"parquell.ini");
    ASSERT_GE(written.size(), 2u);
    EXPECT_EQ(written.substr(0, 2), "\xFF\xFE");
    // Every other line as it was; the key's line in its section replaced.
    std::wstring expected;
    for (char c : own_lines) expected += static_cast<wchar_t>(c);
    expected += L"[parquell]\r\nGameFolder=" + chosen.path() + L"\r\n";
    EXPECT_EQ(utf16_bytes_of(written.substr(2)), expected);
    RunningApp next(RunningApp::Start{.exe = tool.exe(), .threads_held = false});
    ASSERT_TRUE(wait_for_start(next));
    EXPECT_EQ(next.text(kGtaDir), chosen.path());
}

TEST_F(GameFolder, AnEmptyIniFileBesideTheExeKeepsTheFolderInsteadOfTheRegistry) {
    ScratchFolder in_registry, chosen;
    make_game(in_registry);
    make_game(chosen);
    set_registry_text(HKEY_CURRENT_USER, kKeptKey, kKeptValue, in_registry.path());
    const CopiedProgram tool;
    tool.folder.write(L"parquell.ini", "");
    {
        RunningApp app(RunningApp::Start{.exe = tool.exe(), .threads_held = false});
        ASSERT_TRUE(wait_for_start(app));
        // The ini keeps no folder yet: the registry's is not taken.
        EXPECT_EQ(app.text(kGtaDir), kDefaultFolder);
        app.type(kGtaDir, chosen.path());
        run_command(app, kButton3);
    }
    EXPECT_EQ(registry_text(HKEY_CURRENT_USER, kKeptKey, kKeptValue), in_registry.path());
    const std::string written = tool.folder.read(L"parquell.ini");
    ASSERT_GE(written.size(), 2u);
    EXPECT_EQ(written.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(utf16_bytes_of(written.substr(2)), L"[Parquell]\r\nGameFolder=" + chosen.path() + L"\r\n");
}

// A read-only ini file keeps its folder, in either encoding: the program
// reads the folder from it and leaves the file as it is.
TEST_F(GameFolder, AReadOnlyIniFileKeepsItsFolderAndStaysAsItIs) {
    ScratchFolder kept, chosen;
    make_game(kept);
    make_game(chosen);
    std::string ansi = "[Parquell]\r\nGameFolder=";
    for (wchar_t c : kept.path()) ansi += static_cast<char>(c);  // the temp folder's path is ASCII here
    ansi += "\r\n";
    std::string utf16 = "\xFF\xFE";
    for (char c : ansi) utf16 += {c, '\0'};
    for (const std::string& ini : {ansi, utf16}) {
        SCOPED_TRACE(ini == ansi ? "ANSI" : "UTF-16");
        const CopiedProgram tool;
        ASSERT_TRUE(testing_support::permissions_apply(tool.folder)) << testing_support::kPermissionsNote;
        tool.folder.write(L"parquell.ini", ini);
        tool.folder.set_read_only(L"parquell.ini");
        {
            RunningApp app(RunningApp::Start{.exe = tool.exe(), .threads_held = false});
            ASSERT_TRUE(wait_for_start(app));
            EXPECT_EQ(app.text(kGtaDir), kept.path());
            app.type(kGtaDir, chosen.path());
            run_command(app, kButton2);
        }
        EXPECT_EQ(tool.folder.read(L"parquell.ini"), ini);
        EXPECT_FALSE(tool.folder.exists(L"parquell.ini.new"));
        EXPECT_EQ(registry_text(HKEY_CURRENT_USER, kKeptKey, kKeptValue), std::nullopt);
    }
}

TEST_F(GameFolder, AFolderOfAnyNameComesBackThroughTheRegistryAndTheIni) {
    ScratchFolder games;
    const std::wstring name = L"Игры ü 游戏 ĀŻ";
    games.make_dir(name);
    games.write(name + L"\\gta_sa.exe", "MZ");
    const std::wstring folder = games.path(name);
    for (const bool ini : {false, true}) {
        SCOPED_TRACE(ini ? "in the ini" : "in the registry");
        remove_registry_key(HKEY_CURRENT_USER, kKeptKey);
        const CopiedProgram tool;
        if (ini) tool.folder.write(L"parquell.ini", "");
        {
            RunningApp app(RunningApp::Start{.exe = tool.exe(), .threads_held = false});
            ASSERT_TRUE(wait_for_start(app));
            app.type(kGtaDir, folder);
            run_command(app, kButton2);
        }
        if (ini) {
            EXPECT_EQ(utf16_bytes_of(tool.folder.read(L"parquell.ini").substr(2)),
                      L"[Parquell]\r\nGameFolder=" + folder + L"\r\n");
            EXPECT_EQ(registry_text(HKEY_CURRENT_USER, kKeptKey, kKeptValue), std::nullopt);
        } else {
            EXPECT_EQ(registry_text(HKEY_CURRENT_USER, kKeptKey, kKeptValue), folder);
        }
        RunningApp next(RunningApp::Start{.exe = tool.exe(), .threads_held = false});
        ASSERT_TRUE(wait_for_start(next));
        EXPECT_EQ(next.text(kGtaDir), folder);
    }
}

}  // namespace
}  // namespace window_testing
