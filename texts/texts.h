#pragma once
// The windows' own texts, each in every language the program speaks
// (texts/text.h). The title goes on the taskbar button and on every box;
// the window's caption has "Beta". The texts of the I/O failures stay in
// English in every language, as the system's error codes name them.

#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "archives/game_archives.h"
#include "gamefiles/appearance.h"
#include "gamefiles/car_list.h"
#include "gamefiles/carline.h"
#include "gamefiles/game_data.h"
#include "res/version.h"
#include "running_game/player_place.h"
#include "texts/text.h"

namespace texts {

inline constexpr Text kApplicationTitle{L"Parquell v" PARQUELL_VERSION_WTEXT L" by Tomvarek",
                                        L"Parquell v" PARQUELL_VERSION_WTEXT L" by Tomvarek"};
inline constexpr Text kFormCaption{L"Parquell v" PARQUELL_VERSION_WTEXT L" Beta by Tomvarek",
                                   L"Parquell v" PARQUELL_VERSION_WTEXT L" Beta by Tomvarek"};

// The main window's group boxes, labels and buttons.
inline constexpr Text kGamePathBox{L"[ Path to GTA SA ]", L"[ Путь к GTA SA ]"};
inline constexpr Text kCarsBox{L"[ Cars ]", L"[ Машины ]"};
inline constexpr Text kAddBox{L"[ Add ]", L"[ Добавить ]"};
inline constexpr Text kOtherBox{L"[ Other ]", L"[ Другое ]"};
inline constexpr Text kPrepareBox{L"[ Prepare GTA for placing cars ]", L"[ Подготовить GTA к расстановке машин ]"};
inline constexpr Text kAngleLabel{L"Rotation angle:", L"Угол поворота:"};
inline constexpr Text kCarIdLabel{L"Vehicle ID:", L"ID автомобиля:"};
inline constexpr Text kColour1Label{L"First colour:", L"Первый цвет:"};
inline constexpr Text kColour2Label{L"Second colour:", L"Второй цвет:"};
inline constexpr Text kCarcolsNote{L"(see carcols.dat)", L"(см. carcols.dat)"};
inline constexpr Text kAlarmLabel{L"Alarm:", L"Сигнализация:"};
inline constexpr Text kDoorLockLabel{L"Door lock:", L"Блокировка дверей:"};
inline constexpr Text kAddButton{L"Add", L"Добавить"};
inline constexpr Text kRemoveAllButton{L"Remove all placed cars", L"Удалить все выставленные машины"};
inline constexpr Text kPrepareButton{L"Prepare", L"Подготовить"};
inline constexpr Text kExitButton{L"Exit", L"Выход"};
// Texts that read the same in every language.
inline constexpr Text kXLabel{L"X:", L"X:"};
inline constexpr Text kYLabel{L"Y:", L"Y:"};
inline constexpr Text kZLabel{L"Z:", L"Z:"};
// The fields' first values.
inline constexpr Text kDefaultGameFolder{L"E:\\Games\\GTA San Andreas\\", L"E:\\Games\\GTA San Andreas\\"};
inline constexpr Text kDefaultX{L"0.0", L"0.0"};
inline constexpr Text kDefaultY{L"0.0", L"0.0"};
inline constexpr Text kDefaultZ{L"5.0", L"5.0"};
inline constexpr Text kDefaultAngle{L"90.0", L"90.0"};
inline constexpr Text kDefaultCarId{L"541", L"541"};
inline constexpr Text kDefaultColour1{L"1", L"1"};
inline constexpr Text kDefaultColour2{L"0", L"0"};
inline constexpr Text kDefaultAlarm{L"0", L"0"};
inline constexpr Text kDefaultDoorLock{L"0", L"0"};

// The switch to the other language: the button shows the language it
// switches to; the window's system menu has each language by its own name.
inline constexpr Text kLanguageButton{L"RU", L"EN"};
inline constexpr Text kLanguageTip{L"Русский / English: the window's language", L"English / Русский: язык окна"};
inline constexpr Text kLanguageNames{L"English", L"Русский"};

inline constexpr Text kPreparedMessage{
    L"All went well! The game is prepared for placing cars.\n\n"
    L"If the game no longer starts after this, restore the game's data list from its backup: in the game "
    L"folder open the folder data, delete the file gta.dat and rename gta.dat.old.vrk to gta.dat.",
    L"Всё прошло успешно! Игра подготовлена к расстановке машин.\n\n"
    L"Если после этого игра перестанет запускаться, восстановите список данных игры "
    L"из резервной копии: в папке игры откройте папку data, удалите файл gta.dat "
    L"и переименуйте gta.dat.old.vrk в gta.dat."};
inline constexpr Text kAddedMessage{L"All went well! A new car was added!",
                                    L"Всё прошло успешно! Новая машина добавлена!"};

// The credit line and the three addresses at the bottom left.
inline constexpr Text kCreditLine{L"\u00A9 2005 Tomvarek", L"\u00A9 2005 Tomvarek"};
inline constexpr Text kAuthorSite{L"parquell.example", L"parquell.example"};
inline constexpr Text kMapsSite{L"maps.example", L"maps.example"};
inline constexpr Text kForum{L"forum.example", L"forum.example"};

// What the error box says when a value is not a number the game can read;
// `replacing`: the car was to replace one of the list, not to be added.
std::wstring invalid_field_message(gamefiles::CarField field, bool replacing = false);
// What it says when the game has no use for the value, and what the field takes.
std::wstring not_in_game_message(gamefiles::CarField field, const gamefiles::Accepted& accepted,
                                 bool replacing = false);

// What the label beside the vehicle ID shows for the ID's text: the
// vehicle's model name, with its type where that is not "car"; that it is
// a random one, or none of the game; nothing for a text that is no number.
std::wstring car_name_text(std::wstring_view id_text, const gamefiles::GameData& game);

// The heading the game gives a car, in whole degrees ("115°"); nothing
// where there is none.
std::wstring heading_text(std::optional<double> degrees);

// The button that fills the place from the running game, and its tooltip.
inline constexpr Text kFromGameButton{L"From game", L"Из игры"};
inline constexpr Text kFromGameTip{
    L"Put the player's place and heading in the running game into X, Y, Z and «Rotation angle», "
    L"and where the player sits in a car, that car's place, ID and both colours",
    L"Вписать в X, Y, Z и «Угол поворота» место и направление игрока в запущенной игре, "
    L"а если он сидит в машине — её место, ID и оба цвета"};

// What the error box says when the place cannot be taken from the game.
std::wstring place_failure_message(const running_game::PlaceFailure& failure);

// What the program says before it ends on a failure it did not foresee.
inline constexpr Text kUncaughtFailureMessage{
    L"Internal error of the program: an exception it did not foresee. The program will close.",
    L"Внутренняя ошибка программы: непредвиденное исключение. Программа будет закрыта."};

// What the program says when it cannot open its window, or the picker.
std::wstring startup_failure_message(unsigned long code);
std::wstring picker_failure_message(unsigned long code);
std::wstring list_window_failure_message(unsigned long code);

// What the error box says when the car list has no place the game reads a
// new car from: no "cars" section, and another one left open at its end.
std::wstring no_place_for_car_message(const std::wstring& path, std::string_view open_section);

// The checkbox that lets the game make the car near the player, its tip.
inline constexpr Text kNearbyBox{L"Nearby", L"Вблизи"};
inline constexpr Text kNearbyTip{
    L"Ticked: the game makes the car even while the player is near. Unticked: a parked car appears only "
    L"while the player is 140 to 160 m from the place and coming towards it or standing still.",
    L"Отмечено — игра ставит машину, даже когда игрок рядом; без отметки припаркованная машина "
    L"появляется, только когда игрок в 140–160 м от места и приближается к нему или стоит на месте."};
// The checkbox that lets the car appear whatever the count of parked cars,
// which only the saves keep, and its tip.
inline constexpr Text kAlwaysBox{L"Always", L"Всегда"};
inline constexpr Text kAlwaysTip{
    L"Ticked: in the saves that «Saves…» writes, the car appears however many parked cars stand about. "
    L"In a new game it counts towards the 5 parked cars (10 at night) like every other parked car. "
    L"It brings more cars into the world, and each one takes one of the 110 vehicles the game holds at once.",
    L"Отмечено — в сохранениях, в которые машины записывает «Сохранения…», машина появляется, сколько бы "
    L"припаркованных машин ни стояло вокруг. В новой игре она считается среди 5 припаркованных машин "
    L"(ночью 10), как и любая другая. Машин в мире становится больше, и каждая занимает одну из 110 машин, "
    L"которые игра держит сразу."};
// The button that opens the list of the placed cars.
inline constexpr Text kListButton{L"List…", L"Список…"};

// The list window.
inline constexpr Text kListCaption{L"Cars in the list", L"Машины в списке"};
inline constexpr Text kRemoveCarsButton{L"Remove", L"Удалить"};
inline constexpr Text kToFieldsButton{L"To the fields", L"В поля"};
inline constexpr Text kReplaceCarButton{L"Replace from fields", L"Заменить полями"};
inline constexpr Text kOpenMapButton{L"Map…", L"Карта…"};
inline constexpr Text kCloseListButton{L"Close", L"Закрыть"};
inline constexpr Text kSavegameText{
    L"A save keeps the list its game was begun with: «Saves…» writes the cars into saves already made.",
    L"Сохранение помнит список, с которым начата игра: в уже сделанные сохранения машины записывает «Сохранения…»."};
inline constexpr Text kOpenSavesButton{L"Saves…", L"Сохранения…"};
inline constexpr Text kSetAlwaysButton{L"Tick «Always»", L"Отметить «Всегда»"};
inline constexpr Text kClearAlwaysButton{L"Untick «Always»", L"Снять «Всегда»"};
inline constexpr Text kSwitchOffButton{L"Switch off in game", L"Отключить в игре"};
inline constexpr Text kSwitchOnButton{L"Switch on in game", L"Подключить в игре"};
// Its columns, in their order.
inline constexpr Text kListColumns[] = {
    {L"No.", L"№"},         {L"ID", L"ID"},         {L"Vehicle", L"Машина"}, {L"X", L"X"},
    {L"Y", L"Y"},           {L"Z", L"Z"},           {L"Angle, °", L"Угол, °"}, {L"Colours", L"Цвета"},
    {L"Alarm", L"Сигн."},   {L"Lock", L"Замок"},    {L"Nearby", L"Вблизи"}, {L"Always", L"Всегда"},
    {L"Appears", L"Появится"},
};
// The «Вблизи» and «Всегда» columns: whether the line has the flag.
inline constexpr Text kYes{L"yes", L"да"};
inline constexpr Text kNo{L"no", L"нет"};
// The «Появится» column of a row, and the row's tip: «да» where nothing
// keeps the game from making the car, else the first reason in a few
// words; in the tip every reason in full, a line each. `bounds`: each
// row's collision, of which a stand-in is said where it counts;
// `radii_read`: the game's collision radii have been read (until then no
// car blocks another, and the tip says so).
std::wstring appears_text(const gamefiles::PlacedCar& car, std::span<const gamefiles::Reason> reasons,
                          bool radii_read);
std::wstring appears_tip(const gamefiles::PlacedCar& car, std::size_t row, std::span<const gamefiles::Reason> reasons,
                         std::span<const gamefiles::CarBounds> bounds, bool radii_read);
// A reason in full, as a tip says it.
std::wstring reason_text(const gamefiles::Reason& reason, std::size_t row, std::span<const gamefiles::CarBounds> bounds);
// Why the game passes over a line of the list, in a few words.
std::wstring car_fault_text(const gamefiles::PlacedCar& car);
// The line under the list: how many cars the game makes of it, and how
// many lines it passes over.
// `generators`: the cars the game makes of them; a new game leaves room
// for fewer.
std::wstring car_count_text(std::size_t cars, std::size_t passed_over, std::size_t generators);
// What stands there when there is no list to show.
std::wstring no_list_text(const std::wstring& why);
inline constexpr Text kNoGameInFolder{L"The game folder has no gta_sa.exe or gta-sa.exe.",
                                      L"В папке игры нет gta_sa.exe или gta-sa.exe."};
// The question before the car list is switched off.
inline constexpr Text kSwitchOffQuestion{
    L"Switch the car list off in the game?\n\n"
    L"The three lines that «Prepare» added will be removed from data\\gta.dat. "
    L"The car list file and the backup data\\gta.dat.old.vrk stay; "
    L"«Switch on in game» brings the list back.",
    L"Отключить список машин в игре?\n\n"
    L"Из data\\gta.dat будут убраны три строки, которые дописала кнопка «Подготовить». "
    L"Файл списка машин и резервная копия data\\gta.dat.old.vrk останутся; "
    L"«Подключить в игре» вернёт список."};
// The data list registers the car list in lines that Prepare did not write.
std::wstring registered_by_others_message(const std::wstring& path, bool ours_removed);
// The car list changed on disk after it was shown: nothing was changed.
std::wstring changed_since_shown_message(const std::wstring& path);
// A file step of a change of the list failed: its text and the file.
std::wstring list_failure_message(std::string_view failure_text, const std::wstring& path);
// A line the game passes over has no values to take into the fields.
std::wstring unreadable_car_message(const gamefiles::PlacedCar& car);
// A flags word that grows or shrinks would change what the game reads of its line.
inline constexpr Text kLineTooLongMessage{
    L"«Always» was not changed: a chosen line is longer than the 511 characters the game reads of a line, or "
    L"would become so. Shorten it by hand first.\n\nNothing was changed.",
    L"«Всегда» не изменено: выбранная строка длиннее 511 знаков, которые игра читает из строки, или стала бы "
    L"длиннее. Сначала сократите её вручную.\n\nНичего не изменено."};

// The map window: its caption, and its status line while the map is read,
// once it is read, and where it could not be.
inline constexpr Text kMapCaption{L"Map", L"Карта"};
inline constexpr Text kMapReading{L"Reading the map…", L"Карта читается…"};
// How many tiles came from the game, and each archive of the game's
// folder that could not be read, or not whole, and why.
std::wstring map_tiles_text(int from_game, int all, std::span<const archives::ArchiveProblem> problems,
                            std::wstring_view folder);
std::wstring map_failure_text(const std::exception_ptr& failure);

// What the error box adds when a file could not be put back as it was.
std::wstring damaged_file_note(const std::wstring& path);

// A failure's text as the error box shows it: with a full stop after it
// unless it ends in a character that sorts before one.
std::wstring error_box_text(std::string_view failure_text);

}  // namespace texts
