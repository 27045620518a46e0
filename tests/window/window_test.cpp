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

namespace window_testing {
namespace {

using namespace list_window;
using namespace main_window;
using testing_support::ScratchFolder;
using testing_support::kDefaultCar;
using testing_support::kFreshCarList;

constexpr wchar_t kTitle[] = L"Parquell v0.1 by Tomvarek";
constexpr wchar_t kAdded[] = L"Всё прошло успешно! Новая машина добавлена!";

enum class Font { Normal, Small, SmallBold };  // as the table gives them

struct Expected {
    int id;
    int parent;  // 0: the window
    const wchar_t* window_class;
    int left, top, width, height;
    const wchar_t* text;  // nullptr: a text of the program's choosing
    Font font;
};

// The window as laid out at 96 dots per inch, each control in its parent.
const Expected kLayout[] = {
    {kLabel11, 0, L"Static", 8, 424, 122, 12, nullptr, Font::SmallBold},
    {kLabel12, 0, L"Static", 8, 440, 107, 12, nullptr, Font::SmallBold},
    {kLabel13, 0, L"Static", 168, 424, 104, 12, nullptr, Font::SmallBold},
    {kLabel14, 0, L"Static", 168, 440, 105, 12, nullptr, Font::SmallBold},
    {kGroupBox1, 0, L"Button", 8, 8, 409, 57, L"[ Путь к GTA SA ]", Font::Normal},
    {kGtaDir, kGroupBox1, L"Edit", 8, 24, 393, 21, L"E:\\Games\\GTA San Andreas\\", Font::Normal},
    {kGroupBox2, 0, L"Button", 8, 72, 409, 345, L"[ Машины ]", Font::Normal},
    {kGroupBox3, kGroupBox2, L"Button", 8, 80, 393, 193, L"[ Добавить ]", Font::Normal},
    {kLabel1, kGroupBox3, L"Static", 8, 24, 13, 13, L"X:", Font::Normal},
    {kLabel2, kGroupBox3, L"Static", 144, 24, 12, 13, L"Y:", Font::Normal},
    {kLabel3, kGroupBox3, L"Static", 272, 24, 13, 13, L"Z:", Font::Normal},
    {kLabel4, kGroupBox3, L"Static", 88, 56, 90, 13, L"Угол поворота:", Font::Normal},
    {kLabel5, kGroupBox3, L"Static", 88, 80, 91, 13, L"ID автомобиля:", Font::Normal},
    {kLabel6, kGroupBox3, L"Static", 8, 104, 81, 13, L"Первый цвет:", Font::Normal},
    {kLabel7, kGroupBox3, L"Static", 160, 104, 77, 13, L"Второй цвет:", Font::Normal},
    {kLabel8, kGroupBox3, L"Static", 304, 104, 83, 12, L"(см. carcols.dat)", Font::Small},
    {kLabel9, kGroupBox3, L"Static", 8, 128, 89, 13, L"Сигнализация:", Font::Normal},
    {kLabel10, kGroupBox3, L"Static", 176, 128, 123, 13, L"Блокировка дверей:", Font::Normal},
    {kCarName, kGroupBox3, L"Static", 296, 80, 89, 13, nullptr, Font::Small},  // the game's name for the ID
    {kAngleDegrees, kGroupBox3, L"Static", 257, 56, 32, 13, nullptr, Font::Small},  // the game's heading
    {kX, kGroupBox3, L"Edit", 24, 16, 97, 21, L"0.0", Font::Normal},
    {kY, kGroupBox3, L"Edit", 160, 16, 97, 21, L"0.0", Font::Normal},
    {kZ, kGroupBox3, L"Edit", 288, 16, 97, 21, L"5.0", Font::Normal},
    {kAngle, kGroupBox3, L"Edit", 184, 48, 69, 21, L"90.0", Font::Normal},
    {kFromGame, kGroupBox3, L"Button", 296, 47, 89, 23, L"Из игры", Font::Normal},
    {kCarId, kGroupBox3, L"Edit", 184, 72, 105, 21, L"541", Font::Normal},
    {kColor1, kGroupBox3, L"Edit", 96, 96, 57, 21, L"1", Font::Normal},
    {kColor2, kGroupBox3, L"Edit", 240, 96, 57, 21, L"0", Font::Normal},
    {kAlarm, kGroupBox3, L"Edit", 104, 120, 65, 21, L"0", Font::Normal},
    {kDoorLock, kGroupBox3, L"Edit", 304, 120, 81, 21, L"0", Font::Normal},
    {kButton1, kGroupBox3, L"Button", 128, 160, 145, 25, L"Добавить", Font::Normal},
    {kNearby, kGroupBox3, L"Button", 8, 164, 113, 17, L"Вблизи", Font::Normal},
    {kAlways, kGroupBox3, L"Button", 281, 164, 104, 17, ui(L"Всегда", L"Always"), Font::Normal},
    {kGroupBox4, kGroupBox2, L"Button", 8, 280, 393, 57, L"[ Другое ]", Font::Normal},
    {kButton2, kGroupBox4, L"Button", 80, 24, 249, 25, L"Удалить все выставленные машины", Font::Normal},
    {kOpenList, kGroupBox4, L"Button", 8, 24, 64, 25, L"Список…", Font::Normal},
    {kGroupBox5, kGroupBox2, L"Button", 8, 16, 393, 57, L"[ Подготовить GTA к расстановке машин ]", Font::Normal},
    {kButton3, kGroupBox5, L"Button", 128, 24, 145, 25, L"Подготовить", Font::Normal},
    {kBitBtn1, 0, L"Button", 312, 424, 105, 25, L"Выход", Font::Normal},
};

const Expected& expected(int id) {
    for (const auto& e : kLayout) {
        if (e.id == id) return e;
    }
    throw std::logic_error("no such control");
}

// Where the control stands in the window's client area: its own place
// plus the places of its parents.
POINT client_origin(int id) {
    POINT p = {0, 0};
    for (int at = id; at != 0; at = expected(at).parent) {
        p.x += expected(at).left;
        p.y += expected(at).top;
    }
    return p;
}

// A label that shows a text of the table's: sized to its text. (The
// vehicle's name beside its ID has a box of its own size and cuts a name
// too long for it short with "...".)
bool is_label(const Expected& e) { return _wcsicmp(e.window_class, L"Static") == 0 && e.id != kCarName; }
bool is_edit(const Expected& e) { return _wcsicmp(e.window_class, L"Edit") == 0; }

// The text's size in the table's font at that DPI: Verdana of 11 pixels,
// or 9 regular or bold, at 96 DPI.
SIZE text_extent(const std::wstring& text, Font font, int dpi) {
    return window_testing::text_extent(text, font == Font::Normal ? 11 : 9, font == Font::SmallBold, dpi);
}

bool lies_within(const RECT& rect, const RECT& area) {
    return rect.left >= area.left && rect.top >= area.top && rect.right <= area.right && rect.bottom <= area.bottom;
}

// At the DPI, every control shows its text whole, on one line, in its font:
// its box is at least as wide as the text (a label's also as high), and a
// label's ink reaches the text's end. No two controls of one parent
// overlap, and each lies within its parent.
void expect_whole_texts_in_their_own_places(const RunningApp& app, int dpi) {
    std::map<int, RECT> rects;
    for (const auto& e : kLayout) {
        ASSERT_NE(app.control(e.id), nullptr) << "control " << e.id;
        rects[e.id] = rect_in_parent(app.control(e.id));
    }
    for (const auto& e : kLayout) {
        SCOPED_TRACE(testing::Message() << "control " << e.id << " at " << dpi << " DPI");
        HWND control = app.control(e.id);
        const RECT& rect = rects[e.id];
        RECT parent;
        GetClientRect(GetParent(control), &parent);
        EXPECT_TRUE(lies_within(rect, parent)) << "within its parent";
        for (const auto& other : kLayout) {
            if (other.id == e.id || other.parent != e.parent) continue;
            const RECT& beside = rects[other.id];
            RECT both;
            EXPECT_FALSE(IntersectRect(&both, &rect, &beside)) << "overlaps control " << other.id;
            // A label keeps its space to the control beside it on its line,
            // as the table has it, up to 3 pixels at 96 DPI.
            const int table_space = other.left - (e.left + e.width);
            if (is_label(e) && table_space >= 0 && beside.top < rect.bottom && beside.bottom > rect.top) {
                EXPECT_GE(beside.left - rect.right, MulDiv(std::min(table_space, 3), dpi, 96) - (dpi == 96 ? 0 : 1))
                    << "too near control " << other.id;
            }
        }
        if (is_edit(e) || e.id == kCarName) continue;  // their texts scroll, or end in "..."
        const std::wstring text = window_text(control);
        const SIZE size = text_extent(text, e.font, dpi);
        EXPECT_GE(rect.right - rect.left, size.cx) << testing::PrintToString(text);
        if (!is_label(e)) continue;
        EXPECT_GE(rect.bottom - rect.top, size.cy) << testing::PrintToString(text);
        // A label cut short, or wrapped onto a line it has no room for, ends
        // its ink a word or more before the end of its text. (The screen
        // shows what the program paints a moment later.)
        const int text_end = size.cx - MulDiv(3, dpi, 96);
        wait_until([&] { return ink_of(control).right >= text_end; });
        EXPECT_GE(ink_of(control).right, text_end) << testing::PrintToString(text);
    }
}

TEST(Window, RunsAtTheScreenSettingTheTestRunWasMadeFor) {
    const char* wanted = std::getenv("PARQUELL_DPI");
    EXPECT_EQ(screen_dpi(), wanted != nullptr ? std::atoi(wanted) : 96);
}

// At 96 DPI every box is exactly the table's. Scaled, a label may need
// more room for its text than its box scaled: it is then as large as its
// text, and the field beside it gives it a little room (its left edge
// moves, its right edge stays in its column).
TEST(Window, EveryControlStandsWhereTheLayoutPutsItInItsParent) {
    RunningApp app;
    const bool exact = screen_dpi() == 96;
    for (const auto& e : kLayout) {
        SCOPED_TRACE(testing::Message() << "control " << e.id);
        HWND control = app.control(e.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(_wcsicmp(class_name(control).c_str(), e.window_class), 0);
        HWND parent = e.parent == 0 ? app.form() : app.control(e.parent);
        EXPECT_EQ(GetParent(control), parent);
        const RECT rect = app.client_rect(control);
        const POINT origin = client_origin(e.id);
        EXPECT_NEAR(rect.top, scaled(origin.y), tolerance());
        if (!exact && is_label(e)) {
            EXPECT_NEAR(rect.left, scaled(origin.x), tolerance());
            EXPECT_GE(rect.right - rect.left, scaled(e.width) - tolerance());
            EXPECT_GE(rect.bottom - rect.top, scaled(e.height) - tolerance());
        } else if (!exact && is_edit(e)) {
            EXPECT_GE(rect.left, scaled(origin.x) - tolerance());
            EXPECT_LE(rect.left, scaled(origin.x) + scaled(e.width) / 10);
            EXPECT_NEAR(rect.right, scaled(origin.x) + scaled(e.width), 2 * tolerance());
            EXPECT_NEAR(rect.bottom - rect.top, scaled(e.height), tolerance());
        } else {
            EXPECT_NEAR(rect.left, scaled(origin.x), tolerance());
            EXPECT_NEAR(rect.right - rect.left, scaled(e.width), tolerance());
            EXPECT_NEAR(rect.bottom - rect.top, scaled(e.height), tolerance());
        }
        if (e.text != nullptr) {
            EXPECT_EQ(window_text(control), e.text);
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
    for (const auto& e : kLayout) at_first[e.id] = rect_in_parent(app.control(e.id));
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
    for (const auto& e : kLayout) {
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
    const int dpi = screen_dpi();
    RECT frame;
    GetWindowRect(list_window, &frame);
    EXPECT_TRUE(lies_within(frame, work_area(list_window)));
    RECT client;
    GetClientRect(list_window, &client);
    const int ids[] = {kCarRows, kRemoveCars, kToFields, kReplaceCar, kSwitchAlways, kSwitchInGame, kCloseList,
                       kCarCount, kSavegameNote};
    for (int id : ids) {
        SCOPED_TRACE(testing::Message() << "control " << id << " at " << dpi << " DPI");
        HWND control = GetDlgItem(list_window, id);
        ASSERT_NE(control, nullptr);
        const RECT rect = rect_in_parent(control);
        EXPECT_TRUE(lies_within(rect, client));
        for (int other : ids) {
            if (other == id) continue;
            const RECT beside = rect_in_parent(GetDlgItem(list_window, other));
            RECT both;
            EXPECT_FALSE(IntersectRect(&both, &rect, &beside)) << "overlaps control " << other;
        }
        if (id == kCarRows) continue;
        const std::wstring text = window_text(control);
        const SIZE size = text_extent(text, Font::Normal, dpi);
        EXPECT_GE(rect.right - rect.left, size.cx) << testing::PrintToString(text);
        EXPECT_GE(rect.bottom - rect.top, size.cy) << testing::PrintToString(text);
    }
    // The switch of «Всегда» says either what it does, each whole.
    const RECT always = rect_in_parent(GetDlgItem(list_window, kSwitchAlways));
    for (const wchar_t* text : {ui(L"Отметить «Всегда»", L"Tick «Always»"), ui(L"Снять «Всегда»", L"Untick «Always»")}) {
        EXPECT_GE(always.right - always.left, text_extent(text, Font::Normal, dpi).cx) << testing::PrintToString(text);
    }
    // Each column shows its header whole, between the header's margins
    // (three edges of 2 pixels on each side at 96 DPI), and together they
    // fit the list: nothing is cut, nothing needs scrolling sideways.
    HWND list = GetDlgItem(list_window, kCarRows);
    const std::vector<std::wstring> headers = app.list_columns(list);
    ASSERT_EQ(headers.size(), 13u);
    const int margins = scaled(12);
    int together = 0;
    for (std::size_t column = 0; column < headers.size(); ++column) {
        const auto width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0));
        together += width;
        EXPECT_GE(width, text_extent(headers[column], Font::Normal, dpi).cx + margins)
            << testing::PrintToString(headers[column]);
    }
    RECT inside;
    GetClientRect(list, &inside);
    EXPECT_LE(together, inside.right - inside.left);
}

TEST(Window, StartsWithTheDefaultsAndTheFocusOnTheFolderField) {
    RunningApp app;
    EXPECT_EQ(app.wait_for_focus(app.control(kGtaDir)), app.control(kGtaDir));
    for (const auto& e : kLayout) {
        if (_wcsicmp(e.window_class, L"Edit") == 0) {
            EXPECT_EQ(window_text(app.control(e.id)), e.text);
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
    EXPECT_EQ(prepared.text.rfind(L"Всё прошло успешно!", 0), 0u) << "starts with the good news";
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

TEST_F(Commands, AValueTheGameCannotReadIsNamedInRussianAndNothingIsWritten) {
    ASSERT_NE(box_after(kButton3).hwnd, nullptr);
    app.type(kAngle, L"0,5");
    const Box error = box_after(kButton1);
    ASSERT_NE(error.hwnd, nullptr);
    EXPECT_EQ(error.caption, kTitle);
    EXPECT_NE(error.text.find(L"«Угол поворота»"), std::wstring::npos);
    EXPECT_NE(error.text.find(L"точк"), std::wstring::npos) << "says the point is the separator";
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
    for (const std::wstring& says : {game.path() + L"\\data\\maps\\cars.vrk", std::wstring(L"Машина не добавлена"),
                                     std::wstring(L"нет раздела cars"), std::wstring(L"inst"),
                                     std::wstring(L"строку end"), std::wstring(L"Файл не изменён.")}) {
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
    EXPECT_NE(box.text.find(L"Внутренняя ошибка программы"), std::wstring::npos) << testing::PrintToString(box.text);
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
    EXPECT_EQ(box.text.rfind(L"Не удалось открыть окно программы", 0), 0u) << testing::PrintToString(box.text);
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
    EXPECT_NE(error.text.find(L"повреждён"), std::wstring::npos) << "says the file may be damaged";
    EXPECT_NE(error.text.find(game->path() + L"\\data\\maps\\cars.vrk"), std::wstring::npos) << "names it";
}

}  // namespace
}  // namespace window_testing
