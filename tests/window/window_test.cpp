// The real program in a real window, driven from outside.

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>

#include "list_window/control_ids.h"
#include "main/control_ids.h"
#include "support/game_files.h"
#include "support/game_reader.h"
#include "support/scratch_folder.h"
#include "support/small_drive.h"
#include "window/app_driver.h"
#include "window/whole_texts.h"

namespace window_testing {
namespace {

using namespace list_window;
using namespace main_window;
using testing_support::ScratchFolder;
using testing_support::kDefaultCar;
using testing_support::kFreshCarList;

constexpr wchar_t kTitle[] = L"Parquell v0.1 by Tomvarek";
const std::wstring kAdded = ui(L"Всё прошло успешно! Новая машина добавлена!", L"All went well! A new car was added!");

TEST(Window, RunsAtTheScreenSettingTheTestRunWasMadeFor) {
    const char* wanted = std::getenv("PARQUELL_DPI");
    EXPECT_EQ(screen_dpi(), wanted != nullptr ? std::atoi(wanted) : 96);
}

// Whether the label's text, in the language spoken, needs more room than
// its box of the table at the screen's setting.
bool outgrows_its_box(const RunningApp& app, const Expected& e) {
    const SIZE size = text_extent(window_text(app.control(e.id)), e.font, screen_dpi());
    return is_label(e) && (size.cx > scaled(e.width) || size.cy > scaled(e.height));
}

// Where, in the window's client area, the labels before the control on
// its line that have grown out of their boxes end; 0 where none has.
int end_of_grown_labels(const RunningApp& app, const Expected& e) {
    int end = 0;
    for (const Expected& label : kMainLayout) {
        if (label.parent == e.parent && label.left < e.left && label.top < e.top + e.height &&
            label.top + label.height > e.top && outgrows_its_box(app, label)) {
            end = std::max(end, static_cast<int>(app.client_rect(app.control(label.id)).right));
        }
    }
    return end;
}

// At 96 DPI every box is exactly the table's, but where a label's text
// needs more room than its box (an English text longer than the box made
// for the Russian one). Scaled, a label may need more room for its text
// than its box scaled. Such a label is as large as its text, and the field
// beside it gives it the room it needs, and the table's space (its left
// edge moves, its right edge stays in its column).
TEST(Window, EveryControlStandsWhereTheLayoutPutsItInItsParent) {
    RunningApp app;
    for (const auto& e : kMainLayout) {
        SCOPED_TRACE(testing::Message() << "control " << e.id);
        HWND control = app.control(e.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(_wcsicmp(class_name(control).c_str(), e.window_class), 0);
        HWND parent = e.parent == 0 ? app.form() : app.control(e.parent);
        EXPECT_EQ(GetParent(control), parent);
        const RECT rect = app.client_rect(control);
        const POINT origin = client_origin(e.id);
        const int grown_before = end_of_grown_labels(app, e);
        const bool exact = screen_dpi() == 96 && !outgrows_its_box(app, e) && grown_before == 0;
        EXPECT_NEAR(rect.top, scaled(origin.y), tolerance());
        if (!exact && is_label(e)) {
            EXPECT_NEAR(rect.left, scaled(origin.x), tolerance());
            EXPECT_GE(rect.right - rect.left, scaled(e.width) - tolerance());
            EXPECT_GE(rect.bottom - rect.top, scaled(e.height) - tolerance());
        } else if (!exact && is_edit(e)) {
            EXPECT_GE(rect.left, scaled(origin.x) - tolerance());
            EXPECT_LE(rect.left,
                      std::max(scaled(origin.x) + scaled(e.width) / 10, grown_before + scaled(3) + tolerance()));
            EXPECT_GE(rect.right - rect.left, scaled(e.width) * 3 / 4) << "the field keeps most of its width";
            EXPECT_NEAR(rect.right, scaled(origin.x) + scaled(e.width), 2 * tolerance());
            EXPECT_NEAR(rect.bottom - rect.top, scaled(e.height), tolerance());
        } else {
            EXPECT_NEAR(rect.left, scaled(origin.x), tolerance());
            EXPECT_NEAR(rect.right - rect.left, scaled(e.width), tolerance());
            EXPECT_NEAR(rect.bottom - rect.top, scaled(e.height), tolerance());
        }
        if (e.text.russian != nullptr) {
            EXPECT_EQ(window_text(control), e.text.shown());
        }
        EXPECT_TRUE(IsWindowVisible(control));
    }
}

// The angle is typed in radians, as the game reads it. Beside it stands
// the heading the game gives the car: in a byte of 256 steps to the turn,
// so that the first value, 90 radians (5156.6 degrees), makes 115 degrees.
TEST(Window, BesideTheAngleStandsTheHeadingTheGameGivesTheCar) {
    RunningApp app;
    HWND heading = app.control(kAngleDegrees);
    EXPECT_EQ(window_text(heading), L"115\u00B0") << "the first value, 90.0";
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"1.5708", L"90\u00B0"},  {L"3.1415927", L"179\u00B0"}, {L"-1.5708", L"270\u00B0"},
        {L"0", L"0\u00B0"},        {L"90.0", L"115\u00B0"},      {L"abc", L""},
        {L"", L""},                 {L"1,5", L""},                 {L"-0.01", L"0\u00B0"},
    };
    for (const auto& [typed, shown] : cases) {
        app.type(kAngle, typed);
        EXPECT_EQ(window_text(heading), shown) << testing::PrintToString(std::wstring(typed));
    }
}

TEST(Window, TheWindowHasItsPlaceSizeCaptionAndFixedBorder) {
    RunningApp app;
    RECT client;
    GetClientRect(app.form(), &client);
    EXPECT_NEAR(client.right, scaled(426), tolerance());
    EXPECT_NEAR(client.bottom, scaled(456), tolerance());
    // Where it was laid out, moved up only as far as it must be to lie in
    // the work area of its screen.
    RECT frame;
    GetWindowRect(app.form(), &frame);
    EXPECT_EQ(frame.left, 206);
    EXPECT_EQ(frame.top, std::min<LONG>(109, work_area(app.form()).bottom - (frame.bottom - frame.top)));
    EXPECT_EQ(window_text(app.form()), L"Parquell v0.1 Beta by Tomvarek");
    const LONG style = GetWindowLongW(app.form(), GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    // The taskbar button belongs to the application's window, with the title.
    HWND application = app.application_window();
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(window_text(application), kTitle);
    EXPECT_TRUE(IsWindowVisible(application));
}

// Letters with ascenders and descenders span about the character height.
void expect_font_sizes(const RunningApp& app, int dpi) {
    const Ink normal = ink_of(app.control(kLabel4));   // "Угол поворота:", 11 px
    const Ink small = ink_of(app.control(kLabel8));    // "(см. carcols.dat)", 9 px
    const Ink bold = ink_of(app.control(kLabel12));    // 9 px bold
    EXPECT_GE(normal.rows, MulDiv(9, dpi, 96));
    EXPECT_LE(normal.rows, MulDiv(13, dpi, 96));
    EXPECT_GE(small.rows, MulDiv(7, dpi, 96));
    EXPECT_LE(small.rows, MulDiv(11, dpi, 96));
    EXPECT_GT(normal.rows, small.rows);
    EXPECT_GT(bold.per_column, small.per_column * 1.15) << "the bottom labels are bold";
}

TEST(Window, TheLabelsShowTheirTextsInTheirFontSizes) {
    RunningApp app;
    expect_font_sizes(app, screen_dpi());
}

// The button over the right end of the folder field, at the DPI: a
// yellow folder.
void expect_browse_button(const RunningApp& app, int dpi) {
    HWND field = app.control(kGtaDir);
    HWND button = app.control(kBrowseButton);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(IsWindowVisible(button));
    RECT client;
    GetClientRect(field, &client);
    MapWindowPoints(field, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
    RECT rect;
    GetWindowRect(button, &rect);
    EXPECT_NEAR(rect.right - rect.left, MulDiv(21, dpi, 96), dpi == 96 ? 0 : 1);
    EXPECT_EQ(rect.right, client.right);
    EXPECT_EQ(rect.top, client.top);
    EXPECT_EQ(rect.bottom, client.bottom);
    const Pixels pixels = capture(button);
    int yellow = 0;
    for (unsigned p : pixels.rgb) {
        if ((p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) > 150 && (p & 0xFF) < 130) ++yellow;
    }
    EXPECT_GT(yellow, MulDiv(40, dpi, 96));
}

TEST(Window, TheFolderFieldHasItsBrowseButtonAtItsRightEnd) {
    RunningApp app;
    HWND button = app.control(kBrowseButton);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(_wcsicmp(class_name(button).c_str(), L"Button"), 0);
    EXPECT_FALSE(GetWindowLongW(button, GWL_STYLE) & WS_TABSTOP);
    expect_browse_button(app, screen_dpi());
}

// The tests run at 100 % to 200 % (96 to 192 DPI); at 150 % on a laptop's
// screen, whose work area, without the taskbar, is 1366 by 728 pixels,
// less than the window's height below its laid-out top.
TEST(Scale, EveryTextIsWholeOnOneLineAndTheWindowLiesInTheWorkArea) {
    RunningApp app;
    expect_whole_texts_in_their_own_places(app, screen_dpi());
    const RECT work = work_area(app.form());
    if (screen_dpi() == 144) {
        EXPECT_EQ(work.right - work.left, 1366);
        EXPECT_EQ(work.bottom - work.top, 728);
    }
    RECT frame;
    GetWindowRect(app.form(), &frame);
    EXPECT_TRUE(lies_within(frame, work));
}

// The folder picker and a message box, placed by the program and by the
// system, open wholly on the screen too.
TEST(Scale, ThePickerAndTheBoxesOpenInsideTheWorkArea) {
    ScratchFolder game;
    testing_support::lay_out_game(game);
    RunningApp app;
    app.type(kGtaDir, game.path());
    const RECT work = work_area(app.form());
    for (int button : {kBrowseButton, kButton3}) {
        SCOPED_TRACE(testing::Message() << "button " << button);
        app.click(button);
        const Box box = app.wait_for_box();
        ASSERT_NE(box.hwnd, nullptr);
        RECT rect;
        GetWindowRect(box.hwnd, &rect);
        EXPECT_TRUE(lies_within(rect, work));
        PostMessageW(box.hwnd, WM_COMMAND, MAKEWPARAM(button == kBrowseButton ? IDCANCEL : IDOK, BN_CLICKED), 0);
        ASSERT_TRUE(app.wait_gone(box.hwnd));
    }
}

// Windows sends WM_DPICHANGED, with a rectangle for the window there, when
// the window is moved to a monitor of another scale (Wine, whose monitors
// all have one, never does): the window takes the rectangle, makes its
// fonts anew and lays itself out again, as it would have been laid out at
// that DPI; back at the first, every box is as it was.
TEST(DpiChange, TheWindowTakesTheSuggestedRectangleAndIsLaidOutAgainAtTheNewDpi) {
    RunningApp app;
    const int first = screen_dpi();
    std::map<int, RECT> at_first;
    for (const auto& e : kMainLayout) at_first[e.id] = rect_in_parent(app.control(e.id));
    for (int dpi : {120, 192, first}) {
        SCOPED_TRACE(testing::Message() << "to " << dpi << " DPI");
        // Wine draws every frame at the system's scale.
        RECT suggested = {0, 0, MulDiv(426, dpi, 96), MulDiv(456, dpi, 96)};
        AdjustWindowRectEx(&suggested, static_cast<DWORD>(GetWindowLongW(app.form(), GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongW(app.form(), GWL_EXSTYLE)));
        OffsetRect(&suggested, 100 - suggested.left, 20 - suggested.top);
        app.change_dpi(dpi, suggested);
        RECT frame;
        GetWindowRect(app.form(), &frame);
        EXPECT_TRUE(EqualRect(&frame, &suggested));
        expect_whole_texts_in_their_own_places(app, dpi);
        expect_font_sizes(app, dpi);
        expect_browse_button(app, dpi);
    }
    for (const auto& e : kMainLayout) {
        const RECT rect = rect_in_parent(app.control(e.id));
        EXPECT_TRUE(EqualRect(&rect, &at_first[e.id])) << "control " << e.id;
    }
}

// The list window at the screen's scale: inside the work area, each
// control inside it and apart from the others, every text whole in its
// box, the columns scaled.
TEST(Window, TheListWindowIsWholeAtTheScreensScaleAndLiesInTheWorkArea) {
    ScratchFolder game;
    testing_support::lay_out_game(game);
    RunningApp app;
    app.type(kGtaDir, game.path());
    app.click(kOpenList);
    HWND list_window = nullptr;
    ASSERT_TRUE(wait_until([&] { return (list_window = app.top_level(kCarListClass)) != nullptr; }));
    app.settle();
    RECT frame;
    GetWindowRect(list_window, &frame);
    EXPECT_TRUE(lies_within(frame, work_area(list_window)));
    expect_list_window_whole(app, list_window, screen_dpi());
}

TEST(Window, StartsWithTheDefaultsAndTheFocusOnTheFolderField) {
    RunningApp app;
    EXPECT_EQ(app.wait_for_focus(app.control(kGtaDir)), app.control(kGtaDir));
    for (const auto& e : kMainLayout) {
        if (is_edit(e)) {
            EXPECT_EQ(window_text(app.control(e.id)), e.text.shown());
        }
    }
}

TEST(Window, TabGoesThroughTheFieldsAndButtonsInTheirOrder) {
    RunningApp app;
    // The controls added later come after the others of their group.
    const int order[] = {kGtaDir, kX,       kY,       kZ,       kAngle,   kFromGame, kCarId,  kColor1, kColor2,
                         kAlarm,  kDoorLock, kButton1, kNearby, kAlways, kButton2, kOpenList, kButton3, kBitBtn1,
                         kLanguageSwitch, kGtaDir};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        app.key(app.focus(), VK_TAB);
        EXPECT_EQ(GetDlgCtrlID(app.wait_for_focus(app.control(order[i]))), order[i]) << "after Tab number " << i;
    }
}

// A game folder, and the program pointed at it.
class Commands : public testing::Test {
protected:
    void SetUp() override {
        testing_support::lay_out_game(game);
        app.type(kGtaDir, game.path());
    }

    // Clicks the button and returns the box it opens, closed again.
    Box box_after(int button) {
        app.click(button);
        Box box = app.wait_for_box();
        if (box.hwnd != nullptr) {
            form_enabled_during_box = IsWindowEnabled(app.form()) != FALSE;
            app.press_ok(box);
        }
        return box;
    }

    ScratchFolder game;
    RunningApp app;
    bool form_enabled_during_box = true;
};

TEST_F(Commands, PrepareAddAndRemoveAllDoTheirWorkWithTheirBoxesOrSilence) {
    const Box prepared = box_after(kButton3);
    ASSERT_NE(prepared.hwnd, nullptr);
    EXPECT_EQ(prepared.caption, kTitle);
    EXPECT_EQ(prepared.text.rfind(ui(L"Всё прошло успешно!", L"All went well!"), 0), 0u) << "starts with the good news";
    EXPECT_NE(prepared.text.find(L"gta.dat.old.vrk"), std::wstring::npos) << "names the backup";
    EXPECT_NE(prepared.text.find(L"data"), std::wstring::npos) << "says where the backup is";
    EXPECT_FALSE(prepared.has_icon);
    EXPECT_EQ(prepared.buttons, std::vector<std::wstring>{system_ok()});
    EXPECT_FALSE(form_enabled_during_box);
    EXPECT_EQ(game.read(L"data\\maps\\cars.vrk"), kFreshCarList);
    EXPECT_EQ(testing_support::car_list_registrations(game.read(L"data\\gta.dat")), 1);
    EXPECT_EQ(game.read(L"data\\gta.dat.old.vrk"), testing_support::kDataList);

    const Box added = box_after(kButton1);
    ASSERT_NE(added.hwnd, nullptr);
    EXPECT_EQ(added.caption, kTitle);
    EXPECT_EQ(added.text, kAdded);
    EXPECT_FALSE(added.has_icon);
    EXPECT_EQ(added.buttons, std::vector<std::wstring>{system_ok()});
    EXPECT_EQ(game.read(L"data\\maps\\cars.vrk"), std::string(kFreshCarList) + kDefaultCar);

    app.type(kX, L"2488.5");
    app.type(kCarId, L"411");
    ASSERT_NE(box_after(kButton1).hwnd, nullptr);
    EXPECT_EQ(testing_support::parked_cars(game.read(L"data\\maps\\cars.vrk")), 2);

    ASSERT_TRUE(app.press(kButton2));
    EXPECT_EQ(app.box_within().hwnd, nullptr) << "Remove all shows no box";
    EXPECT_EQ(game.read(L"data\\maps\\cars.vrk"),
              "#This file generated by Parquell v0.1 Beta by Tomvarek - All Cars was deleted!\r\ncars\r\n");
    EXPECT_EQ(testing_support::car_list_registrations(game.read(L"data\\gta.dat")), 1);
}

TEST_F(Commands, AFolderWithoutTheGameMakesEveryCommandDoNothingAndShowNothing) {
    DeleteFileW(game.path(L"gta_sa.exe").c_str());
    const auto before = game.snapshot();
    for (int button : {kButton3, kButton1, kButton2}) {
        ASSERT_TRUE(app.press(button)) << "button " << button;
        EXPECT_EQ(app.box_within().hwnd, nullptr) << "button " << button;
    }
    EXPECT_EQ(game.snapshot(), before);
}

TEST_F(Commands, AddBeforePrepareShowsFileNotFoundAndTheWindowGoesOn) {
    app.type(kGtaDir, game.path() + L"\\");  // as the default text, with a backslash at the end
    const Box error = box_after(kButton1);
    ASSERT_NE(error.hwnd, nullptr);
    EXPECT_EQ(error.caption, kTitle);
    EXPECT_EQ(error.text, L"File not found.");
    EXPECT_TRUE(error.has_icon);
    EXPECT_EQ(error.buttons, std::vector<std::wstring>{system_ok()});
    EXPECT_FALSE(form_enabled_during_box);
    EXPECT_FALSE(game.exists(L"data\\maps\\cars.vrk"));
    EXPECT_TRUE(IsWindowEnabled(app.form()));
    EXPECT_EQ(app.text(kGtaDir), game.path() + L"\\");
    EXPECT_EQ(app.text(kX), L"0.0");

    ASSERT_NE(box_after(kButton3).hwnd, nullptr);
    EXPECT_EQ(box_after(kButton1).text, kAdded);
    EXPECT_EQ(game.read(L"data\\maps\\cars.vrk"), std::string(kFreshCarList) + kDefaultCar);
}

TEST_F(Commands, PrepareWithoutTheMapsFolderShowsInvalidFilename) {
    RemoveDirectoryW(game.path(L"data\\maps").c_str());
    const Box error = box_after(kButton3);
    EXPECT_EQ(error.text, L"Invalid filename.");
    EXPECT_TRUE(error.has_icon);
    EXPECT_EQ(game.read(L"data\\gta.dat"), testing_support::kDataList);
}

TEST_F(Commands, AValueTheGameCannotReadIsNamedAndNothingIsWritten) {
    ASSERT_NE(box_after(kButton3).hwnd, nullptr);
    app.type(kAngle, L"0,5");
    const Box error = box_after(kButton1);
    ASSERT_NE(error.hwnd, nullptr);
    EXPECT_EQ(error.caption, kTitle);
    EXPECT_NE(error.text.find(ui(L"«Угол поворота»", L"«Rotation angle»")), std::wstring::npos);
    EXPECT_NE(error.text.find(ui(L"точк", L"point")), std::wstring::npos) << "says the point is the separator";
    EXPECT_TRUE(error.has_icon);
    EXPECT_EQ(game.read(L"data\\maps\\cars.vrk"), kFreshCarList);
    EXPECT_EQ(app.text(kAngle), L"0,5");
    EXPECT_EQ(app.wait_for_focus(app.control(kAngle)), app.control(kAngle));

    app.type(kAngle, L"0.5");
    EXPECT_EQ(box_after(kButton1).text, kAdded);
    EXPECT_EQ(testing_support::parked_cars(game.read(L"data\\maps\\cars.vrk")), 1);
}

// A car list that a player edited so that no car written to it would be
// made by the game: the box names the file and says what is wrong with it
// and how to mend it, and nothing is written.
TEST_F(Commands, ACarListWithoutAPlaceTheGameReadsACarFromIsNamedAndLeftAsItIs) {
    ASSERT_NE(box_after(kButton3).hwnd, nullptr);
    const std::string car_list = "inst\r\n1, a, 0, 0, 0, 0, 0, 0, 0, 1, -1\r\n";
    game.write(L"data\\maps\\cars.vrk", car_list);
    const Box error = box_after(kButton1);
    ASSERT_NE(error.hwnd, nullptr);
    EXPECT_EQ(error.caption, kTitle);
    EXPECT_TRUE(error.has_icon);
    EXPECT_EQ(error.buttons, std::vector<std::wstring>{system_ok()});
    for (const std::wstring& says :
         {game.path() + L"\\data\\maps\\cars.vrk", std::wstring(ui(L"Машина не добавлена", L"The car was not added")),
          std::wstring(ui(L"нет раздела cars", L"has no section cars")), std::wstring(L"inst"),
          std::wstring(ui(L"строку end", L"line end")),
          std::wstring(ui(L"Файл не изменён.", L"The file was not changed."))}) {
        EXPECT_NE(error.text.find(says), std::wstring::npos) << testing::PrintToString(says) << " in "
                                                             << testing::PrintToString(error.text);
    }
    EXPECT_EQ(game.read(L"data\\maps\\cars.vrk"), car_list);
    // Mended as the box says, the car goes in.
    game.write(L"data\\maps\\cars.vrk", car_list + "end\r\n");
    EXPECT_EQ(box_after(kButton1).text, kAdded);
    EXPECT_EQ(game.read(L"data\\maps\\cars.vrk"), car_list + "end\r\ncars\r\n" + kDefaultCar);
    EXPECT_EQ(testing_support::parked_cars(game.read(L"data\\maps\\cars.vrk")), 1);
}

TEST_F(Commands, TheSuccessBoxIsCentredOnTheScreenAndEscClosesIt) {
    app.click(kButton3);
    const Box box = app.wait_for_box();
    ASSERT_NE(box.hwnd, nullptr);
    RECT rect;
    GetWindowRect(box.hwnd, &rect);
    const int screen_width = GetSystemMetrics(SM_CXSCREEN);
    EXPECT_NEAR((rect.left + rect.right) / 2, screen_width / 2, 2);
    EXPECT_NEAR((rect.top + rect.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 2);
    EXPECT_LE(rect.right - rect.left, screen_width / 2 + scaled(60)) << "wrapped to half the screen";
    app.key(GetDlgItem(box.hwnd, IDOK), VK_ESCAPE);
    EXPECT_TRUE(app.wait_gone(box.hwnd));
}

// The folder picker, opened from the field's button or with Alt+Down.
class Picker : public testing::Test {
protected:
    Box open_picker() {
        app.click(kBrowseButton);
        return app.wait_for_box();
    }
    // OK as a user presses it: once the picker shows the folder it should
    // start at (it may select it a moment after it appears).
    void choose(const Box& box, const std::wstring& start) {
        SHFILEINFOW info{};
        ASSERT_NE(SHGetFileInfoW(start.c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME), 0u);
        ASSERT_TRUE(wait_until([&] { return app.picker_selection(box) == info.szDisplayName; }))
            << "the picker shows " << testing::PrintToString(app.picker_selection(box)) << ", not "
            << testing::PrintToString(std::wstring(info.szDisplayName));
        app.press_ok(box);
    }
    void cancel(const Box& box) {
        PostMessageW(box.hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        app.wait_gone(box.hwnd);
    }
    static std::wstring current_drive_root() {
        wchar_t root[MAX_PATH];
        const DWORD n = GetFullPathNameW(L"\\", MAX_PATH, root, nullptr);
        return std::wstring(root, n);
    }

    ScratchFolder place;
    RunningApp app;
};

TEST_F(Picker, StartsAtTheFieldsFolderAndOkSetsItsPathWithoutATrailingBackslash) {
    place.make_dir(L"Game");
    app.type(kGtaDir, place.path(L"Game") + L"\\");
    const Box picker = open_picker();
    ASSERT_NE(picker.hwnd, nullptr);
    EXPECT_FALSE(IsWindowEnabled(app.form())) << "modal over the window";
    choose(picker, place.path(L"Game"));
    EXPECT_EQ(app.text(kGtaDir), place.path(L"Game"));
    EXPECT_EQ(app.wait_for_focus(app.control(kGtaDir)), app.control(kGtaDir));
}

TEST_F(Picker, CancelKeepsTheTextAndGivesTheFocusBack) {
    app.type(kGtaDir, place.path());
    app.key(app.focus(), VK_TAB);
    ASSERT_EQ(app.wait_for_focus(app.control(kX)), app.control(kX));
    const Box picker = open_picker();
    ASSERT_NE(picker.hwnd, nullptr);
    cancel(picker);
    EXPECT_EQ(app.text(kGtaDir), place.path());
    EXPECT_EQ(app.wait_for_focus(app.control(kGtaDir)), app.control(kGtaDir));
}

TEST_F(Picker, AFieldThatNamesNoFolderStartsAtTheRootOfTheCurrentDrive) {
    app.type(kGtaDir, place.path(L"no such folder"));
    const Box picker = open_picker();
    ASSERT_NE(picker.hwnd, nullptr);
    choose(picker, current_drive_root());
    // A drive root keeps its backslash.
    EXPECT_EQ(app.text(kGtaDir), current_drive_root());
}

TEST_F(Picker, AnEmptyFieldStartsAtTheRootBeforeAnyChoice) {
    app.type(kGtaDir, L"");
    const Box picker = open_picker();
    ASSERT_NE(picker.hwnd, nullptr);
    choose(picker, current_drive_root());
    EXPECT_EQ(app.text(kGtaDir), current_drive_root());
}

TEST_F(Picker, AnEmptyFieldStartsAtTheFolderChosenLast) {
    place.make_dir(L"Chosen");
    app.type(kGtaDir, place.path(L"Chosen"));
    Box picker = open_picker();
    ASSERT_NE(picker.hwnd, nullptr);
    choose(picker, place.path(L"Chosen"));
    ASSERT_EQ(app.text(kGtaDir), place.path(L"Chosen"));
    app.type(kGtaDir, L"");
    picker = open_picker();
    ASSERT_NE(picker.hwnd, nullptr);
    choose(picker, place.path(L"Chosen"));
    EXPECT_EQ(app.text(kGtaDir), place.path(L"Chosen"));
}

TEST_F(Picker, AltDownInTheFieldOpensIt) {
    app.key(app.control(kGtaDir), VK_DOWN, true);
    const Box picker = app.wait_for_box();
    ASSERT_NE(picker.hwnd, nullptr);
    cancel(picker);
    EXPECT_EQ(app.text(kGtaDir), L"E:\\Games\\GTA San Andreas\\");
}

TEST(Exit, TheExitButtonAndTheCloseBoxEndTheProgramAndLeaveTheFiles) {
    for (bool close_box : {false, true}) {
        ScratchFolder game;
        testing_support::lay_out_game(game);
        RunningApp app;
        app.type(kGtaDir, game.path());
        ASSERT_TRUE(app.press(kButton2));
        ASSERT_EQ(app.box_within().hwnd, nullptr);
        if (close_box) {
            PostMessageW(app.form(), WM_SYSCOMMAND, SC_CLOSE, 0);
        } else {
            app.click(kBitBtn1);
        }
        DWORD code = 1;
        EXPECT_TRUE(app.wait_exit(kPatience, &code));
        EXPECT_EQ(code, 0u);
        EXPECT_TRUE(game.exists(L"data\\maps\\cars.vrk"));
    }
}

// Closing the program from the taskbar while the picker or a box is open
// (the window itself is disabled then): by the taskbar button's Close or
// its system menu, both on the application's window. The program stays
// until what is open is closed, and then ends cleanly.
TEST(Exit, ACloseWhileThePickerOrABoxIsOpenEndsTheProgramOnceItIsClosed) {
    for (bool from_system_menu : {false, true}) {
        for (bool picker : {true, false}) {
            SCOPED_TRACE(testing::Message() << (from_system_menu ? "system menu" : "Close") << ", "
                                            << (picker ? "picker" : "box"));
            ScratchFolder game;
            testing_support::lay_out_game(game);
            RunningApp app;
            app.type(kGtaDir, game.path());
            app.click(picker ? kBrowseButton : kButton3);
            const Box box = app.wait_for_box();
            ASSERT_NE(box.hwnd, nullptr);
            DWORD_PTR result = 0;
            ASSERT_NE(SendMessageTimeoutW(app.application_window(), from_system_menu ? WM_SYSCOMMAND : WM_CLOSE,
                                          from_system_menu ? SC_CLOSE : 0, 0, SMTO_NORMAL, kPatience, &result),
                      0);
            EXPECT_TRUE(IsWindowVisible(box.hwnd)) << "what is open stays open";
            EXPECT_TRUE(IsWindow(app.form()));
            EXPECT_EQ(app.text(kGtaDir), game.path());
            PostMessageW(box.hwnd, WM_COMMAND, MAKEWPARAM(picker ? IDCANCEL : IDOK, BN_CLICKED), 0);
            DWORD code = 1;
            EXPECT_TRUE(app.wait_exit(kPatience, &code)) << "the program ends once it is closed";
            EXPECT_EQ(code, 0u);
            if (!picker) {
                EXPECT_EQ(game.read(L"data\\maps\\cars.vrk"), kFreshCarList) << "Prepare was done";
            }
        }
    }
}

// A failure the program did not foresee ends it with a box that says so,
// never silently: its handler for an exception that nothing catches.
TEST(Exit, AnExceptionThatNothingCatchesEndsTheProgramWithABox) {
    RunningProgram program(L"uncaught_probe.exe");
    const Box box = program.wait_for_box();
    ASSERT_NE(box.hwnd, nullptr);
    EXPECT_EQ(box.caption, kTitle);
    EXPECT_NE(box.text.find(ui(L"Внутренняя ошибка программы", L"Internal error of the program")), std::wstring::npos)
        << testing::PrintToString(box.text);
    EXPECT_TRUE(box.has_icon);
    EXPECT_EQ(box.buttons, std::vector<std::wstring>{system_ok()});
    PostMessageW(box.hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    DWORD code = 0;
    EXPECT_TRUE(program.wait_exit(kPatience, &code));
    EXPECT_EQ(code, 3u);
}

// A window that cannot be made whole (here the system refuses its edits):
// the program says so in a box that stays until it is answered, and ends
// only then.
TEST(Exit, AWindowThatCannotBeMadeIsSaidInABoxThatWaitsForItsAnswer) {
    RunningProgram program(L"startup_failure_probe.exe");
    const Box box = program.wait_for_box();
    ASSERT_NE(box.hwnd, nullptr) << "the program says why it does not start";
    EXPECT_EQ(box.caption, kTitle);
    EXPECT_EQ(box.text.rfind(ui(L"Не удалось открыть окно программы", L"Could not open the program's window"), 0), 0u)
        << testing::PrintToString(box.text);
    EXPECT_TRUE(box.has_icon);
    EXPECT_EQ(box.buttons, std::vector<std::wstring>{system_ok()});
    // Unanswered, it stays: the program does not end on its own.
    EXPECT_FALSE(program.wait_exit(2000));
    EXPECT_TRUE(IsWindowVisible(box.hwnd));
    PostMessageW(box.hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    DWORD code = 0;
    EXPECT_TRUE(program.wait_exit(kPatience, &code));
    EXPECT_EQ(code, 1u);
}

// The program's small icon as the system draws it: the colour of each pixel
// it covers, found by drawing it over black and over white.
struct IconPixel {
    int x, y;
    unsigned rgb;
};

std::vector<IconPixel> small_icon_pixels(const std::wstring& exe) {
    HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr) return {};
    const int size = GetSystemMetrics(SM_CXSMICON);
    HICON icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
    FreeLibrary(module);
    if (icon == nullptr) return {};
    auto over = [&](int background) {
        return drawn(size, size, [&](HDC memory) {
            const RECT all = {0, 0, size, size};
            FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(background)));
            DrawIconEx(memory, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
        });
    };
    const Pixels black = over(BLACK_BRUSH);
    const Pixels white = over(WHITE_BRUSH);
    DestroyIcon(icon);
    std::vector<IconPixel> pixels;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (black.at(x, y) == white.at(x, y)) pixels.push_back({x, y, black.at(x, y)});
        }
    }
    return pixels;
}

bool close_colours(unsigned a, unsigned b) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 8) return false;
    }
    return true;
}

// The icon's picture somewhere in the top left corner of the window.
bool shows_icon(const Pixels& window, const std::vector<IconPixel>& icon) {
    const int size = GetSystemMetrics(SM_CXSMICON);
    const int reach = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CXFRAME);
    for (int top = 0; top + size <= std::min(window.height, reach + size); ++top) {
        for (int left = 0; left + size <= std::min(window.width, reach + size); ++left) {
            if (std::all_of(icon.begin(), icon.end(), [&](const IconPixel& p) {
                    return close_colours(window.at(left + p.x, top + p.y), p.rgb);
                })) {
                return true;
            }
        }
    }
    return false;
}

// The program's icon stands in the window's title bar; it is its
// windows' class icon, which the taskbar button shows too.
TEST(StartState, TheTitleBarShowsTheProgramsIcon) {
    RunningApp app;
    const std::vector<IconPixel> icon = small_icon_pixels(program_path());
    ASSERT_GT(icon.size(), 100u) << "the exe's icon could not be drawn";
    EXPECT_TRUE(wait_until([&] { return shows_icon(capture(app.form()), icon); }));
}

TEST(StartState, AMinimisedOrMaximisedStartOpensTheWindowSo) {
    {
        RunningApp app(SW_SHOWMINIMIZED);
        EXPECT_TRUE(IsIconic(app.application_window()));
        EXPECT_FALSE(IsWindowVisible(app.form()));
        ShowWindow(app.application_window(), SW_RESTORE);
        EXPECT_TRUE(wait_until([&] { return IsWindowVisible(app.form()) != FALSE; }));
    }
    {
        RunningApp app(SW_SHOWMAXIMIZED);
        EXPECT_TRUE(IsZoomed(app.form()));
    }
}

// The boxes on a drive that is full for real (see support/small_drive.sh).
class SmallDrive : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(drive.empty()) << "run through support/small_drive.sh, which gives the tests a small drive";
        game.emplace(drive);
        filler.emplace(drive);
        testing_support::lay_out_game(*game);
        app.type(kGtaDir, game->path());
        const Box prepared = box_after(kButton3);
        ASSERT_NE(prepared.hwnd, nullptr);
        // The car list ends 20 bytes before the end of its unit of space:
        // part of a car line fits on the full drive.
        const auto unit = static_cast<std::size_t>(filler->unit());
        std::string padding = "#";
        padding.append(unit - 20 - std::string(kFreshCarList).size() - 3, 'x');
        car_list = std::string(kFreshCarList) + padding + "\r\n";
        game->write(L"data\\maps\\cars.vrk", car_list);
    }
    Box box_after(int button) {
        app.click(button);
        Box box = app.wait_for_box();
        if (box.hwnd != nullptr) app.press_ok(box);
        return box;
    }

    const std::wstring drive = testing_support::small_drive();
    std::optional<ScratchFolder> game;
    std::optional<testing_support::Filler> filler;
    RunningApp app;
    std::string car_list;
};

TEST_F(SmallDrive, AFullDiskShowsItsErrorAndAddLeavesTheCarListAsItWas) {
    filler->fill();
    const Box error = box_after(kButton1);
    ASSERT_NE(error.hwnd, nullptr);
    EXPECT_EQ(error.text, L"I/O error 112.");
    EXPECT_TRUE(error.has_icon);
    EXPECT_EQ(game->read(L"data\\maps\\cars.vrk"), car_list);
    filler->give_back_all();
    EXPECT_EQ(box_after(kButton1).text, kAdded);
    EXPECT_EQ(game->read(L"data\\maps\\cars.vrk"), car_list + kDefaultCar);
}

TEST_F(SmallDrive, AFileThatCannotBeCutBackIsNamedInTheBox) {
    testing_support::MappedView view(game->path(L"data\\maps\\cars.vrk"));
    filler->fill();
    const Box error = box_after(kButton1);
    ASSERT_NE(error.hwnd, nullptr);
    EXPECT_EQ(error.text.rfind(L"I/O error 112.", 0), 0u) << testing::PrintToString(error.text);
    EXPECT_NE(error.text.find(ui(L"повреждён", L"damaged")), std::wstring::npos) << "says the file may be damaged";
    EXPECT_NE(error.text.find(game->path() + L"\\data\\maps\\cars.vrk"), std::wstring::npos) << "names it";
}

}  // namespace
}  // namespace window_testing
