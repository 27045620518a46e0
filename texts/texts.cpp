#include "texts/texts.h"

#include <cmath>
#include <new>

#include "saves/save_file.h"
#include "win32/text.h"
#include "win32/window_failure.h"

namespace texts {

using win32::decimal;
using win32::widen;

namespace {

// The field names as the window's labels give them.
constexpr const wchar_t* kFieldNames[gamefiles::kCarFieldCount] = {
    L"X", L"Y", L"Z", L"Угол поворота", L"ID автомобиля", L"Первый цвет", L"Второй цвет",
    L"Сигнализация", L"Блокировка дверей",
};

// The system's error code, as the boxes give it after their text.
std::wstring windows_code(unsigned long code) { return L" (код ошибки Windows: " + decimal(code) + L")."; }

// "Could not open ...", with the system's error code.
std::wstring could_not_open(const wchar_t* what, unsigned long code) {
    return std::wstring(L"Не удалось открыть ") + what + windows_code(code);
}

// Why the place could not be taken from the game, by kind of failure.
constexpr const wchar_t* kPlaceFailures[] = {
    L"Игра не запущена.",
    L"Игра запущена от имени администратора, и Parquell не может прочитать её память. "
    L"Запустите Parquell тоже от имени администратора.",
    L"Эта версия игры не поддерживается. Место из игры Parquell умеет брать только у версий "
    L"1.0 US, 1.0 EU, 1.01 US, 1.01 EU и у gta-sa.exe 2014 года из Steam и Rockstar Games Launcher.",
    L"Эта версия игры ({}) пока не поддерживается.",  // {}: the edition's name
    L"Сначала начните или загрузите игру.",
    L"Не удалось прочитать место игрока из памяти игры",
};

// "The field «...»", as the error boxes begin.
std::wstring field_name(gamefiles::CarField field) {
    return std::wstring(L"Поле «") + kFieldNames[static_cast<std::size_t>(field)] + L"»";
}

// "From ... to ...": the values that a field takes, none of them below 0.
std::wstring range(const gamefiles::Accepted& accepted) {
    return L"от " + decimal(static_cast<std::uint32_t>(accepted.lowest)) + L" до " +
           decimal(static_cast<std::uint32_t>(accepted.highest));
}

constexpr wchar_t kNotAdded[] = L"\n\nМашина не добавлена.";
constexpr wchar_t kNotReplaced[] = L"\n\nМашина в списке не заменена.";

const wchar_t* not_done(bool replacing) { return replacing ? kNotReplaced : kNotAdded; }

// The numbers of a car line, as the reasons name them.
constexpr const wchar_t* kNumberNames[gamefiles::kCarNumbers] = {
    L"X", L"Y", L"Z", L"угол", L"ID", L"цвет 1", L"цвет 2", L"флаги", L"сигнализация", L"замок",
    L"задержка 1", L"задержка 2",
};

}  // namespace

std::wstring place_failure_message(const running_game::PlaceFailure& failure) {
    std::wstring text = kPlaceFailures[static_cast<std::size_t>(failure.kind())];
    if (failure.kind() == running_game::PlaceFailureKind::NotYetSupported) {
        text.replace(text.find(L"{}"), 2, failure.edition());
    }
    if (failure.kind() == running_game::PlaceFailureKind::Unreadable) {
        text += failure.code() != 0 ? windows_code(failure.code()) : L": там нет чисел места.";
    }
    return text + L"\n\nПоля не изменены.";
}

std::wstring invalid_field_message(gamefiles::CarField field, bool replacing) {
    std::wstring text = field_name(field);
    if (gamefiles::number_kind(field) == gamefiles::NumberKind::Decimal) {
        text += L" должно содержать число примерно от -3.4e38 до 3.4e38, не длиннее " +
                decimal(gamefiles::kDecimalLength) +
                L" знаков; дробную часть отделяйте точкой, например 1520.5 или -7.25.";
    } else {
        text += L" должно содержать целое число от " + widen(gamefiles::kSmallestWhole) + L" до " +
                widen(gamefiles::kLargestWhole) + L", не длиннее " + decimal(gamefiles::kWholeLength) +
                L" знаков, например 541 или -1.";
    }
    return text + not_done(replacing);
}

std::wstring not_in_game_message(gamefiles::CarField field, const gamefiles::Accepted& accepted, bool replacing) {
    std::wstring text = field_name(field);
    switch (field) {
        case gamefiles::CarField::CarId:
            if (!accepted.from_game_files) {
                text += L" должно содержать ID машины " + range(accepted) +
                        L" или -1 — случайная машина. Файлы машин этой игры прочитать не удалось, "
                        L"поэтому взяты ID неизменённой игры.";
            } else {
                text += L": в этой игре нет машины с таким ID. У её машин ID " + range(accepted) + L" (всего машин: " +
                        decimal(accepted.count) + L"); -1 — случайная машина.";
            }
            break;
        case gamefiles::CarField::Color1:
        case gamefiles::CarField::Color2:
            if (!accepted.from_game_files) {
                text += L" должно содержать номер цвета " + range(accepted) +
                        L" или -1 — случайный цвет. Файл data\\carcols.dat этой игры прочитать не удалось, "
                        L"поэтому взяты цвета неизменённой игры.";
            } else {
                text += L": в этой игре нет цвета с таким номером. Её цвета — " + range(accepted) +
                        L" (по файлу data\\carcols.dat); -1 — случайный цвет.";
            }
            break;
        default:
            text += L" должно содержать шанс " + range(accepted) + L" (в процентах).";
            break;
    }
    return text + not_done(replacing);
}

std::wstring car_fault_text(const gamefiles::PlacedCar& car) {
    using Fault = gamefiles::PlacedCar::Fault;
    switch (car.fault) {
        case Fault::None:
            return {};
        case Fault::Count:
            return L"чисел " + decimal(car.words.size()) + L", а нужно 12";
        case Fault::NotANumber:
            return std::wstring(L"не число в поле «") + kNumberNames[car.field] + L"»";
        case Fault::Decimal:
            return std::wstring(L"дробь в поле «") + kNumberNames[car.field] + L"»";
        case Fault::TooLong:
            return L"строка длиннее 511 знаков";
    }
    return {};
}

std::wstring car_count_text(std::size_t cars, std::size_t passed_over, std::size_t generators) {
    std::wstring text = L"Машин в списке: " + decimal(cars);
    if (passed_over > 0) text += L"; строк, которые игра пропустит (серые): " + decimal(passed_over);
    // Of the game's places, its map files and the story take some.
    constexpr auto kRoomInANewGame =
        static_cast<std::size_t>(saves::kSlots - saves::kMapGenerators - saves::kStoryGenerators);
    if (generators > kRoomInANewGame) {
        text += L"; это больше " + decimal(kRoomInANewGame) +
                L" мест, что новая игра оставляет вашим машинам: лишние займут места сюжета или будут пропущены";
    }
    return text;
}

std::wstring no_list_text(const std::wstring& why) { return L"Список машин не прочитан: " + why; }

std::wstring registered_by_others_message(const std::wstring& path, bool ours_removed) {
    std::wstring text = ours_removed ? L"Строки, которые дописала кнопка «Подготовить», убраны из файла\n"
                                     : L"Файл не изменён:\n";
    text += path;
    text += L"\n\nНо список машин всё ещё подключён в нём строкой IPL, которую записала не эта программа. "
            L"Уберите её из файла вручную, если список не нужен игре.";
    return text;
}

std::wstring changed_since_shown_message(const std::wstring& path) {
    return L"Файл списка машин изменился на диске после того, как список был показан:\n" + path +
           L"\n\nНичего не изменено. Список перечитан — проверьте выбор и повторите.";
}

std::wstring list_failure_message(std::string_view failure_text, const std::wstring& path) {
    return error_box_text(failure_text) + L"\n\nФайл:\n" + path + L"\n\nНичего не изменено.";
}

std::wstring unreadable_car_message(const gamefiles::PlacedCar& car) {
    return L"Игра не читает эту строку (" + car_fault_text(car) + L"): взять её значения в поля нельзя.";
}

std::wstring car_name_text(std::wstring_view id_text, const gamefiles::GameData& game) {
    const std::optional<std::int32_t> id = gamefiles::whole_value(gamefiles::CarField::CarId, id_text);
    if (!id) return {};
    if (*id == -1) return L"случайная";
    if (const gamefiles::Vehicle* vehicle = game.vehicle(*id)) {
        std::wstring name = widen(vehicle->model);
        if (!vehicle->type.empty() && vehicle->type != "car") name += L" (" + widen(vehicle->type) + L")";
        return name;
    }
    // Without the game's files, the unmodified game's IDs are taken, but not named.
    return game.has_vehicle(*id) ? L"имя неизвестно" : L"нет в игре";
}

std::wstring heading_text(std::optional<double> degrees) {
    if (!degrees) return {};
    // The game's steps are 1.4 degrees: the tenths would claim more than it keeps.
    return win32::decimal(static_cast<unsigned long long>(std::floor(*degrees + 0.5))) + L"\u00B0";
}

std::wstring no_place_for_car_message(const std::wstring& path, std::string_view open_section) {
    return L"Машина не добавлена: игра не прочтёт её из файла\n" + path + L"\n\nВ нём нет раздела cars, а раздел " +
           widen(open_section) +
           L" в его конце не закрыт строкой end. Допишите в конец файла строку end и нажмите «Добавить» снова."
           L"\n\nФайл не изменён.";
}

std::wstring startup_failure_message(unsigned long code) { return could_not_open(L"окно программы", code); }

std::wstring picker_failure_message(unsigned long code) { return could_not_open(L"окно выбора папки", code); }

std::wstring list_window_failure_message(unsigned long code) { return could_not_open(L"список машин", code); }

std::wstring map_tiles_text(int from_game, int all) {
    return L"Плиток из игры: " + decimal(static_cast<unsigned>(from_game)) + L" из " + decimal(static_cast<unsigned>(all));
}

std::wstring map_failure_text(const std::exception_ptr& failure) {
    std::wstring why;
    try {
        std::rethrow_exception(failure);
    } catch (const win32::WindowFailure& window) {
        why = L"Windows не дала места для рисунка карты" + windows_code(window.code());
    } catch (const std::bad_alloc&) {
        why = L"не хватило памяти.";
    } catch (const std::exception& other) {
        why = error_box_text(other.what());
    } catch (...) {
        why = error_box_text("Unknown error");
    }
    return L"Карта не прочитана: " + why + L" Откройте карту снова, чтобы прочитать её ещё раз.";
}

std::wstring damaged_file_note(const std::wstring& path) {
    return L"\n\nНе удалось вернуть файл в прежнее состояние, он может быть повреждён:\n" + path;
}

std::wstring error_box_text(std::string_view failure_text) {
    std::wstring text = widen(failure_text);
    if (!text.empty() && text.back() > L'.') text += L'.';
    return text;
}

}  // namespace texts
