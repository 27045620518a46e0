#pragma once
// The program's windows as the tests expect them in either language: the
// main window's layout with the text of each control in Russian and in
// English, and the checks that every text of a window shows whole in its
// control at the screen's setting, in the language the program speaks.

#include <windows.h>

#include <string>

#include "main/control_ids.h"
#include "window/app_driver.h"

namespace window_testing {

// A text of the program's in each of its languages.
struct Forms {
    const wchar_t* russian;  // nullptr: a text of the program's choosing
    const wchar_t* english;
    // The form of the language spoken.
    const wchar_t* in(bool russian_spoken) const { return russian_spoken ? russian : english; }
    // The form of the language of the run's Windows display, which the
    // program speaks at its first start.
    const wchar_t* shown() const { return ui(russian, english); }
};
// A text that reads the same in every language.
constexpr Forms same(const wchar_t* text) { return {text, text}; }
inline constexpr Forms kProgramsOwn = {nullptr, nullptr};

enum class Font { Normal, Small, SmallBold };  // as the table gives them

struct Expected {
    int id;
    int parent;  // 0: the window
    const wchar_t* window_class;
    int left, top, width, height;
    Forms text;
    Font font;
};

namespace main_layout {
using namespace main_window;

// The main window as laid out at 96 dots per inch, each control in its parent.
inline constexpr Expected kMainLayout[] = {
    {kLabel11, 0, L"Static", 8, 424, 122, 12, kProgramsOwn, Font::SmallBold},
    {kLabel12, 0, L"Static", 8, 440, 107, 12, kProgramsOwn, Font::SmallBold},
    {kLabel13, 0, L"Static", 168, 424, 104, 12, kProgramsOwn, Font::SmallBold},
    {kLabel14, 0, L"Static", 168, 440, 105, 12, kProgramsOwn, Font::SmallBold},
    {kGroupBox1, 0, L"Button", 8, 8, 409, 57, {L"[ Путь к GTA SA ]", L"[ Path to GTA SA ]"}, Font::Normal},
    {kGtaDir, kGroupBox1, L"Edit", 8, 24, 393, 21, same(L"E:\\Games\\GTA San Andreas\\"), Font::Normal},
    {kGroupBox2, 0, L"Button", 8, 72, 409, 345, {L"[ Машины ]", L"[ Cars ]"}, Font::Normal},
    {kGroupBox3, kGroupBox2, L"Button", 8, 80, 393, 193, {L"[ Добавить ]", L"[ Add ]"}, Font::Normal},
    {kLabel1, kGroupBox3, L"Static", 8, 24, 13, 13, same(L"X:"), Font::Normal},
    {kLabel2, kGroupBox3, L"Static", 144, 24, 12, 13, same(L"Y:"), Font::Normal},
    {kLabel3, kGroupBox3, L"Static", 272, 24, 13, 13, same(L"Z:"), Font::Normal},
    {kLabel4, kGroupBox3, L"Static", 88, 56, 90, 13, {L"Угол поворота:", L"Rotation angle:"}, Font::Normal},
    {kLabel5, kGroupBox3, L"Static", 88, 80, 91, 13, {L"ID автомобиля:", L"Vehicle ID:"}, Font::Normal},
    {kLabel6, kGroupBox3, L"Static", 8, 104, 81, 13, {L"Первый цвет:", L"First colour:"}, Font::Normal},
    {kLabel7, kGroupBox3, L"Static", 160, 104, 77, 13, {L"Второй цвет:", L"Second colour:"}, Font::Normal},
    {kLabel8, kGroupBox3, L"Static", 304, 104, 83, 12, {L"(см. carcols.dat)", L"(see carcols.dat)"}, Font::Small},
    {kLabel9, kGroupBox3, L"Static", 8, 128, 89, 13, {L"Сигнализация:", L"Alarm:"}, Font::Normal},
    {kLabel10, kGroupBox3, L"Static", 176, 128, 123, 13, {L"Блокировка дверей:", L"Door lock:"}, Font::Normal},
    {kCarName, kGroupBox3, L"Static", 296, 80, 89, 13, kProgramsOwn, Font::Small},  // the game's name for the ID
    {kAngleDegrees, kGroupBox3, L"Static", 257, 56, 32, 13, kProgramsOwn, Font::Small},  // the game's heading
    {kX, kGroupBox3, L"Edit", 24, 16, 97, 21, same(L"0.0"), Font::Normal},
    {kY, kGroupBox3, L"Edit", 160, 16, 97, 21, same(L"0.0"), Font::Normal},
    {kZ, kGroupBox3, L"Edit", 288, 16, 97, 21, same(L"5.0"), Font::Normal},
    {kAngle, kGroupBox3, L"Edit", 184, 48, 69, 21, same(L"90.0"), Font::Normal},
    {kFromGame, kGroupBox3, L"Button", 296, 47, 89, 23, {L"Из игры", L"From game"}, Font::Normal},
    {kCarId, kGroupBox3, L"Edit", 184, 72, 105, 21, same(L"541"), Font::Normal},
    {kColor1, kGroupBox3, L"Edit", 96, 96, 57, 21, same(L"1"), Font::Normal},
    {kColor2, kGroupBox3, L"Edit", 240, 96, 57, 21, same(L"0"), Font::Normal},
    {kAlarm, kGroupBox3, L"Edit", 104, 120, 65, 21, same(L"0"), Font::Normal},
    {kDoorLock, kGroupBox3, L"Edit", 304, 120, 81, 21, same(L"0"), Font::Normal},
    {kButton1, kGroupBox3, L"Button", 128, 160, 145, 25, {L"Добавить", L"Add"}, Font::Normal},
    {kNearby, kGroupBox3, L"Button", 8, 164, 113, 17, {L"Вблизи", L"Nearby"}, Font::Normal},
    {kAlways, kGroupBox3, L"Button", 281, 164, 104, 17, {L"Всегда", L"Always"}, Font::Normal},
    {kGroupBox4, kGroupBox2, L"Button", 8, 280, 393, 57, {L"[ Другое ]", L"[ Other ]"}, Font::Normal},
    {kButton2, kGroupBox4, L"Button", 80, 24, 249, 25, {L"Удалить все выставленные машины", L"Remove all placed cars"},
     Font::Normal},
    {kOpenList, kGroupBox4, L"Button", 8, 24, 64, 25, {L"Список…", L"List…"}, Font::Normal},
    {kGroupBox5, kGroupBox2, L"Button", 8, 16, 393, 57,
     {L"[ Подготовить GTA к расстановке машин ]", L"[ Prepare GTA for placing cars ]"}, Font::Normal},
    {kButton3, kGroupBox5, L"Button", 128, 24, 145, 25, {L"Подготовить", L"Prepare"}, Font::Normal},
    {kBitBtn1, 0, L"Button", 312, 424, 105, 25, {L"Выход", L"Exit"}, Font::Normal},
    {kLanguageSwitch, 0, L"Button", 276, 424, 32, 25, {L"EN", L"RU"}, Font::Normal},
};

}  // namespace main_layout
using main_layout::kMainLayout;

const Expected& expected(int id);
// Where the control stands in the window's client area: its own place
// plus the places of its parents.
POINT client_origin(int id);

// A label that shows a text of the table's: sized to its text. (The
// vehicle's name beside its ID has a box of its own size and cuts a name
// too long for it short with "...".)
bool is_label(const Expected& e);
bool is_edit(const Expected& e);

// The text's size in the table's font at that DPI: Verdana of 11 pixels,
// or 9 regular or bold, at 96 DPI.
SIZE text_extent(const std::wstring& text, Font font, int dpi);

bool lies_within(const RECT& rect, const RECT& area);

// At the DPI, every control of the main window shows its text whole, on
// one line, in its font: its box is at least as wide as the text (a
// label's also as high), and a label's ink reaches the text's end. No two
// controls of one parent overlap, and each lies within its parent.
void expect_whole_texts_in_their_own_places(const RunningApp& app, int dpi);

// Each column of the report list shows its title whole, between the
// header's margins, and together they fit the list: nothing is cut,
// nothing needs scrolling sideways.
void expect_columns_whole(const RunningApp& app, HWND list, std::size_t columns, int dpi);

// The list window's controls lie inside it and apart, each text whole in
// its box, and its columns whole.
void expect_list_window_whole(const RunningApp& app, HWND window, int dpi);

// The saves window's controls lie apart, its buttons and labels hold
// their texts whole (the buttons with their margins), and its columns are
// whole.
void expect_saves_window_whole(const RunningApp& app, HWND window, int dpi);

// The part of a status line holds its text whole, with the few pixels of
// margin the line draws its texts within.
void expect_status_part_whole(const RunningApp& app, HWND status, int part);

}  // namespace window_testing
