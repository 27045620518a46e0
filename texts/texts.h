#pragma once
// The window's own texts. The title goes on the taskbar button and on every
// box; the window's caption has "Beta".

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "gamefiles/car_list.h"
#include "gamefiles/carline.h"
#include "gamefiles/game_data.h"
#include "res/version.h"
#include "running_game/player_place.h"

namespace texts {

inline constexpr wchar_t kApplicationTitle[] = L"Parquell v" PARQUELL_VERSION_WTEXT L" by Tomvarek";
inline constexpr wchar_t kFormCaption[] = L"Parquell v" PARQUELL_VERSION_WTEXT L" Beta by Tomvarek";

inline constexpr wchar_t kPreparedMessage[] =
    L"Всё прошло успешно! Игра подготовлена к расстановке машин.\n\n"
    L"Если после этого игра перестанет запускаться, восстановите список данных игры "
    L"из резервной копии: в папке игры откройте папку data, удалите файл gta.dat "
    L"и переименуйте gta.dat.old.vrk в gta.dat.";
inline constexpr wchar_t kAddedMessage[] = L"Всё прошло успешно! Новая машина добавлена!";

// The credit line and the three addresses at the bottom left.
inline constexpr wchar_t kCreditLine[] = L"\u00A9 2005 Tomvarek";
inline constexpr wchar_t kAuthorSite[] = L"parquell.example";
inline constexpr wchar_t kMapsSite[] = L"maps.example";
inline constexpr wchar_t kForum[] = L"forum.example";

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
inline constexpr wchar_t kFromGameButton[] = L"Из игры";
inline constexpr wchar_t kFromGameTip[] =
    L"Вписать в X, Y, Z и «Угол поворота» место и направление игрока в запущенной игре, "
    L"а если он сидит в машине — её место, ID и оба цвета";

// What the error box says when the place cannot be taken from the game.
std::wstring place_failure_message(const running_game::PlaceFailure& failure);

// What the program says before it ends on a failure it did not foresee.
inline constexpr wchar_t kUncaughtFailureMessage[] =
    L"Внутренняя ошибка программы: непредвиденное исключение. Программа будет закрыта.";

// What the program says when it cannot open its window, or the picker.
std::wstring startup_failure_message(unsigned long code);
std::wstring picker_failure_message(unsigned long code);
std::wstring list_window_failure_message(unsigned long code);

// What the error box says when the car list has no place the game reads a
// new car from: no "cars" section, and another one left open at its end.
std::wstring no_place_for_car_message(const std::wstring& path, std::string_view open_section);

// The checkbox that lets the game make the car near the player, its tip.
inline constexpr wchar_t kNearbyBox[] = L"Вблизи";
inline constexpr wchar_t kNearbyTip[] =
    L"Отмечено — игра ставит машину, даже когда игрок рядом; без отметки припаркованная машина "
    L"появляется, только когда игрок в 140–160 м от места и приближается к нему или стоит на месте.";
// The button that opens the list of the placed cars.
inline constexpr wchar_t kListButton[] = L"Список…";

// The list window.
inline constexpr wchar_t kListCaption[] = L"Машины в списке";
inline constexpr wchar_t kRemoveCarsButton[] = L"Удалить";
inline constexpr wchar_t kToFieldsButton[] = L"В поля";
inline constexpr wchar_t kReplaceCarButton[] = L"Заменить полями";
inline constexpr wchar_t kOpenMapButton[] = L"Карта…";
inline constexpr wchar_t kCloseListButton[] = L"Закрыть";
inline constexpr wchar_t kSavegameText[] =
    L"Сохранение помнит список, с которым начата игра: в уже сделанные сохранения машины записывает «Сохранения…».";
inline constexpr wchar_t kOpenSavesButton[] = L"Сохранения…";
inline constexpr wchar_t kSwitchOffButton[] = L"Отключить в игре";
inline constexpr wchar_t kSwitchOnButton[] = L"Подключить в игре";
// Its columns, in their order.
inline constexpr const wchar_t* kListColumns[] = {L"№", L"ID", L"Машина", L"X", L"Y", L"Z", L"Угол, °",
                                                  L"Цвета", L"Сигн.", L"Замок", L"Вблизи"};
// The «Вблизи» column: whether the game makes the car near the player.
inline constexpr wchar_t kYes[] = L"да";
inline constexpr wchar_t kNo[] = L"нет";
// Why the game passes over a line of the list, in a few words.
std::wstring car_fault_text(const gamefiles::PlacedCar& car);
// The line under the list: how many cars the game makes of it, and how
// many lines it passes over.
// `generators`: the cars the game makes of them; a new game leaves room
// for fewer.
std::wstring car_count_text(std::size_t cars, std::size_t passed_over, std::size_t generators);
// What stands there when there is no list to show.
std::wstring no_list_text(const std::wstring& why);
inline constexpr wchar_t kNoGameInFolder[] = L"В папке игры нет gta_sa.exe или gta-sa.exe.";
// The question before the car list is switched off.
inline constexpr wchar_t kSwitchOffQuestion[] =
    L"Отключить список машин в игре?\n\n"
    L"Из data\\gta.dat будут убраны три строки, которые дописала кнопка «Подготовить». "
    L"Файл списка машин и резервная копия data\\gta.dat.old.vrk останутся; "
    L"«Подключить в игре» вернёт список.";
// The data list registers the car list in lines that Prepare did not write.
std::wstring registered_by_others_message(const std::wstring& path, bool ours_removed);
// The car list changed on disk after it was shown: nothing was changed.
std::wstring changed_since_shown_message(const std::wstring& path);
// A file step of a change of the list failed: its text and the file.
std::wstring list_failure_message(std::string_view failure_text, const std::wstring& path);
// A line the game passes over has no values to take into the fields.
std::wstring unreadable_car_message(const gamefiles::PlacedCar& car);

// The map window: its caption, and its status line while the map is read,
// once it is read, and where it could not be.
inline constexpr wchar_t kMapCaption[] = L"Карта";
inline constexpr wchar_t kMapReading[] = L"Карта читается…";
std::wstring map_tiles_text(int from_game, int all);
std::wstring map_failure_text(const std::exception_ptr& failure);

// What the error box adds when a file could not be put back as it was.
std::wstring damaged_file_note(const std::wstring& path);

// A failure's text as the error box shows it: with a full stop after it
// unless it ends in a character that sorts before one.
std::wstring error_box_text(std::string_view failure_text);

}  // namespace texts
