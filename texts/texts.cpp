#include "texts/texts.h"

#include <cmath>
#include <iterator>
#include <new>

#include "saves/save_file.h"
#include "texts/format.h"
#include "win32/text.h"
#include "win32/window_failure.h"

namespace texts {

using win32::decimal;
using win32::widen;

namespace {

// The field names as the window's labels give them.
constexpr Text kFieldNames[gamefiles::kCarFieldCount] = {
    {L"X", L"X"},
    {L"Y", L"Y"},
    {L"Z", L"Z"},
    {L"Rotation angle", L"Угол поворота"},
    {L"Vehicle ID", L"ID автомобиля"},
    {L"First colour", L"Первый цвет"},
    {L"Second colour", L"Второй цвет"},
    {L"Alarm", L"Сигнализация"},
    {L"Door lock", L"Блокировка дверей"},
};

// The system's error code, as the boxes give it after their text.
std::wstring windows_code(unsigned long code) {
    return formatted(Text{L" (Windows error code: %lu).", L" (код ошибки Windows: %lu)."}(), code);
}

// "Could not open ...", with the system's error code.
std::wstring could_not_open(const Text& what, unsigned long code) {
    return Text{L"Could not open ", L"Не удалось открыть "}() + std::wstring(what()) + windows_code(code);
}

// Why the place could not be taken from the game, by kind of failure.
constexpr Text kPlaceFailures[] = {
    {L"The game is not running.", L"Игра не запущена."},
    {L"The game runs as administrator, and Parquell cannot read its memory. Start Parquell as administrator "
     L"too.",
     L"Игра запущена от имени администратора, и Parquell не может прочитать её память. "
     L"Запустите Parquell тоже от имени администратора."},
    {L"This version of the game is not supported. Parquell takes the place from the game only from the "
     L"versions 1.0 US, 1.0 EU, 1.01 US, 1.01 EU and from the 2014 gta-sa.exe of Steam and the Rockstar Games "
     L"Launcher.",
     L"Эта версия игры не поддерживается. Место из игры Parquell умеет брать только у версий "
     L"1.0 US, 1.0 EU, 1.01 US, 1.01 EU и у gta-sa.exe 2014 года из Steam и Rockstar Games Launcher."},
    // {}: the edition's name
    {L"This version of the game ({}) is not supported yet.", L"Эта версия игры ({}) пока не поддерживается."},
    {L"First start or load a game.", L"Сначала начните или загрузите игру."},
    {L"Could not read the player's place from the game's memory",
     L"Не удалось прочитать место игрока из памяти игры"},
};

// "The field «...»", as the error boxes begin.
std::wstring field_name(gamefiles::CarField field) {
    return Text{L"The field «", L"Поле «"}() + std::wstring(kFieldNames[static_cast<std::size_t>(field)]()) + L"»";
}

// "From ... to ...": the values that a field takes, none of them below 0.
std::wstring range(const gamefiles::Accepted& accepted) {
    return formatted(Text{L"from %lu to %lu", L"от %lu до %lu"}(), static_cast<unsigned long>(accepted.lowest),
                     static_cast<unsigned long>(accepted.highest));
}

constexpr Text kNotAdded{L"\n\nThe car was not added.", L"\n\nМашина не добавлена."};
constexpr Text kNotReplaced{L"\n\nThe car in the list was not replaced.", L"\n\nМашина в списке не заменена."};

const wchar_t* not_done(bool replacing) { return replacing ? kNotReplaced() : kNotAdded(); }

// The numbers of a car line, as the reasons name them.
constexpr Text kNumberNames[gamefiles::kCarNumbers] = {
    {L"X", L"X"},
    {L"Y", L"Y"},
    {L"Z", L"Z"},
    {L"angle", L"угол"},
    {L"ID", L"ID"},
    {L"colour 1", L"цвет 1"},
    {L"colour 2", L"цвет 2"},
    {L"flags", L"флаги"},
    {L"alarm", L"сигнализация"},
    {L"lock", L"замок"},
    {L"delay 1", L"задержка 1"},
    {L"delay 2", L"задержка 2"},
};

// Each reason in a few words, for the «Появится» column, and in full, for
// the row's tip; in the order of gamefiles::Hindrance.
struct ReasonTexts {
    Text cell;
    Text full;
};
constexpr ReasonTexts kReasons[] = {
    // %lu: the other car's row
    {{L"No. %lu in the way", L"мешает №%lu"},
     {L"No. %lu stands closer than the two cars' collision radii: the game makes only one of the two, never both.",
      L"№%lu стоит ближе, чем радиусы столкновения двух машин вместе: игра ставит только одну из двух, не обе."}},
    {{L"interior only", L"только в интерьере"},
     {L"At a height of 950 or more: the game makes the car only while the player is inside an interior.",
      L"На высоте 950 и выше: игра ставит машину, только пока игрок внутри интерьера."}},
    {{L"over 5 near", L"больше 5 рядом"},
     {L"More than 5 cars of the list stand within 160 m of one another without «Always»: by day the game shows "
      L"at most 5 parked cars at once (10 at night, 22:00 to 06:59), its own included. With «Always» the car "
      L"appears all the same, in the saves that «Saves…» writes.",
      L"Больше 5 машин списка стоят в пределах 160 м друг от друга без «Всегда»: днём игра показывает не больше 5 "
      L"припаркованных машин сразу (ночью, с 22:00 до 06:59, — 10), считая свои. С «Всегда» машина появится всё "
      L"равно — в сохранениях, в которые машины записывает «Сохранения…»."}},
    {{L"from afar", L"только издали"},
     {L"Without «Nearby»: the car appears only when the player comes towards it from further away (140 m or "
      L"more), or just after a save is loaded nearby.",
      L"Без «Вблизи»: машина появляется, только когда игрок приближается к ней издалека (от 140 м), или сразу "
      L"после загрузки сохранения рядом."}},
    {{L"random model", L"случайная модель"},
     {L"A random model: never a boat or a vehicle over 8 m, and its colours are the game's.",
      L"Случайная модель: никогда не лодка и не машина длиннее 8 м, а цвета выбирает игра."}},
    {{L"not in the game", L"нет в игре"},
     {L"The game has no vehicle of this ID: it makes no car of the line.",
      L"В игре нет машины с таким ID: машину по этой строке она не поставит."}},
};

static_assert(std::size(kReasons) == static_cast<std::size_t>(gamefiles::Hindrance::UnknownModel) + 1);

constexpr Text kRadiiReading{L"reading…", L"читается…"};

// The row's number as the list shows it.
unsigned long shown_row(std::size_t row) { return static_cast<unsigned long>(row + 1); }

bool radius_assumed(std::span<const gamefiles::CarBounds> bounds, std::size_t row) {
    return row >= bounds.size() || bounds[row].fallback;
}


}  // namespace

std::wstring place_failure_message(const running_game::PlaceFailure& failure) {
    std::wstring text = kPlaceFailures[static_cast<std::size_t>(failure.kind())]();
    if (failure.kind() == running_game::PlaceFailureKind::NotYetSupported) {
        text.replace(text.find(L"{}"), 2, failure.edition());
    }
    if (failure.kind() == running_game::PlaceFailureKind::Unreadable) {
        text += failure.code() != 0 ? windows_code(failure.code())
                                    : std::wstring(Text{L": there are no numbers of a place there.",
                                                        L": там нет чисел места."}());
    }
    return text + Text{L"\n\nThe fields were not changed.", L"\n\nПоля не изменены."}();
}

std::wstring invalid_field_message(gamefiles::CarField field, bool replacing) {
    std::wstring text = field_name(field);
    if (gamefiles::number_kind(field) == gamefiles::NumberKind::Decimal) {
        text += formatted(Text{L" must hold a number from about -3.4e38 to 3.4e38, at most %lu characters long; "
                               L"separate the fraction with a point, as in 1520.5 or -7.25.",
                               L" должно содержать число примерно от -3.4e38 до 3.4e38, не длиннее %lu знаков; "
                               L"дробную часть отделяйте точкой, например 1520.5 или -7.25."}(),
                          static_cast<unsigned long>(gamefiles::kDecimalLength));
    } else {
        text += formatted(Text{L" must hold a whole number from %s to %s, at most %lu characters long, as in 541 "
                               L"or -1.",
                               L" должно содержать целое число от %s до %s, не длиннее %lu знаков, например 541 "
                               L"или -1."}(),
                          widen(gamefiles::kSmallestWhole).c_str(), widen(gamefiles::kLargestWhole).c_str(),
                          static_cast<unsigned long>(gamefiles::kWholeLength));
    }
    return text + not_done(replacing);
}

std::wstring not_in_game_message(gamefiles::CarField field, const gamefiles::Accepted& accepted, bool replacing) {
    std::wstring text = field_name(field);
    switch (field) {
        case gamefiles::CarField::CarId:
            if (!accepted.from_game_files) {
                text += formatted(Text{L" must hold a vehicle ID %s, or -1 for a random car. The vehicle files of "
                                       L"this game could not be read, so the IDs of the unmodified game are taken.",
                                       L" должно содержать ID машины %s или -1 — случайная машина. Файлы машин этой "
                                       L"игры прочитать не удалось, поэтому взяты ID неизменённой игры."}(),
                                  range(accepted).c_str());
            } else {
                text += formatted(Text{L": this game has no vehicle of that ID. Its vehicles' IDs run %s (%lu "
                                       L"vehicles in all); -1 is a random car.",
                                       L": в этой игре нет машины с таким ID. У её машин ID %s (всего машин: %lu); "
                                       L"-1 — случайная машина."}(),
                                  range(accepted).c_str(), static_cast<unsigned long>(accepted.count));
            }
            break;
        case gamefiles::CarField::Color1:
        case gamefiles::CarField::Color2:
            if (!accepted.from_game_files) {
                text += formatted(Text{L" must hold a colour number %s, or -1 for a random colour. The file "
                                       L"data\\carcols.dat of this game could not be read, so the colours of the "
                                       L"unmodified game are taken.",
                                       L" должно содержать номер цвета %s или -1 — случайный цвет. Файл "
                                       L"data\\carcols.dat этой игры прочитать не удалось, поэтому взяты цвета "
                                       L"неизменённой игры."}(),
                                  range(accepted).c_str());
            } else {
                text += formatted(Text{L": this game has no colour of that number. Its colours run %s (by the file "
                                       L"data\\carcols.dat); -1 is a random colour.",
                                       L": в этой игре нет цвета с таким номером. Её цвета — %s (по файлу "
                                       L"data\\carcols.dat); -1 — случайный цвет."}(),
                                  range(accepted).c_str());
            }
            break;
        default:
            text += formatted(Text{L" must hold a chance %s (in per cent).", L" должно содержать шанс %s (в процентах)."}(),
                              range(accepted).c_str());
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
            return formatted(Text{L"%lu numbers where 12 are needed", L"чисел %lu, а нужно 12"}(),
                             static_cast<unsigned long>(car.words.size()));
        case Fault::NotANumber:
            return formatted(Text{L"not a number in the field «%s»", L"не число в поле «%s»"}(),
                             kNumberNames[car.field]());
        case Fault::Decimal:
            return formatted(Text{L"a fraction in the field «%s»", L"дробь в поле «%s»"}(), kNumberNames[car.field]());
        case Fault::TooLong:
            return Text{L"a line longer than 511 characters", L"строка длиннее 511 знаков"}();
    }
    return {};
}

std::wstring car_count_text(std::size_t cars, std::size_t passed_over, std::size_t generators) {
    std::wstring text = formatted(Text{L"Cars in the list: %lu", L"Машин в списке: %lu"}(),
                                  static_cast<unsigned long>(cars));
    if (passed_over > 0) {
        text += formatted(Text{L"; lines the game passes over (grey): %lu", L"; строк, которые игра пропустит (серые): %lu"}(),
                          static_cast<unsigned long>(passed_over));
    }
    // Of the game's places, its map files and the story take some.
    constexpr auto kRoomInANewGame =
        static_cast<std::size_t>(saves::kSlots - saves::kMapGenerators - saves::kStoryGenerators);
    if (generators > kRoomInANewGame) {
        text += formatted(Text{L"; that is more than the %lu places a new game leaves for your cars: the cars "
                               L"beyond them take the story's places or are passed over",
                               L"; это больше %lu мест, что новая игра оставляет вашим машинам: лишние займут места "
                               L"сюжета или будут пропущены"}(),
                          static_cast<unsigned long>(kRoomInANewGame));
    }
    return text;
}

std::wstring no_list_text(const std::wstring& why) {
    return Text{L"The car list was not read: ", L"Список машин не прочитан: "}() + why;
}

std::wstring registered_by_others_message(const std::wstring& path, bool ours_removed) {
    std::wstring text = ours_removed ? Text{L"The lines that «Prepare» added were removed from the file\n",
                                            L"Строки, которые дописала кнопка «Подготовить», убраны из файла\n"}()
                                     : Text{L"The file was not changed:\n", L"Файл не изменён:\n"}();
    text += path;
    text += Text{L"\n\nBut it still registers the car list in an IPL line that this program did not write. Remove "
                 L"that line from the file by hand if the game needs no list.",
                 L"\n\nНо список машин всё ещё подключён в нём строкой IPL, которую записала не эта программа. "
                 L"Уберите её из файла вручную, если список не нужен игре."}();
    return text;
}

std::wstring changed_since_shown_message(const std::wstring& path) {
    return Text{L"The car list file changed on disk after the list was shown:\n",
                L"Файл списка машин изменился на диске после того, как список был показан:\n"}() +
           path +
           Text{L"\n\nNothing was changed. The list was read again: check the selection and try again.",
                L"\n\nНичего не изменено. Список перечитан — проверьте выбор и повторите."}();
}

std::wstring list_failure_message(std::string_view failure_text, const std::wstring& path) {
    return error_box_text(failure_text) + Text{L"\n\nFile:\n", L"\n\nФайл:\n"}() + path +
           Text{L"\n\nNothing was changed.", L"\n\nНичего не изменено."}();
}

std::wstring unreadable_car_message(const gamefiles::PlacedCar& car) {
    return formatted(Text{L"The game does not read this line (%s): its values cannot be taken into the fields.",
                          L"Игра не читает эту строку (%s): взять её значения в поля нельзя."}(),
                     car_fault_text(car).c_str());
}

std::wstring appears_text(const gamefiles::PlacedCar& car, std::span<const gamefiles::Reason> reasons,
                          bool radii_read) {
    if (!car.readable()) return kNo();
    if (reasons.empty()) return radii_read ? kYes() : kRadiiReading();
    const gamefiles::Reason& first = reasons.front();
    return formatted(kReasons[static_cast<std::size_t>(first.hindrance)].cell(), shown_row(first.other));
}

std::wstring reason_text(const gamefiles::Reason& reason, std::size_t row, std::span<const gamefiles::CarBounds> bounds) {
    std::wstring text =
        formatted(kReasons[static_cast<std::size_t>(reason.hindrance)].full(), shown_row(reason.other));
    if (reason.hindrance != gamefiles::Hindrance::Blocked || !reason.estimated) return text;
    // Which of the two radii is the stand-in.
    const bool own = radius_assumed(bounds, row);
    const bool other = radius_assumed(bounds, reason.other);
    const std::wstring whose = own && other ? std::wstring(Text{L"both cars", L"обеих машин"}())
                               : own        ? std::wstring(Text{L"this car", L"этой машины"}())
                                            : formatted(Text{L"car No. %lu", L"машины №%lu"}(), shown_row(reason.other));
    return text + formatted(Text{L" The collision radius of %s is not known from the game's archives: 3.5 m assumed.",
                                 L" Радиус столкновения %s по архивам игры неизвестен: взято 3,5 м."}(),
                            whose.c_str());
}

std::wstring appears_tip(const gamefiles::PlacedCar& car, std::size_t row, std::span<const gamefiles::Reason> reasons,
                         std::span<const gamefiles::CarBounds> bounds, bool radii_read) {
    if (!car.readable()) {
        return formatted(Text{L"The game passes over this line: %s.", L"Игра пропустит эту строку: %s."}(),
                         car_fault_text(car).c_str());
    }
    std::wstring tip;
    for (const gamefiles::Reason& reason : reasons) {
        if (!tip.empty()) tip += L'\n';
        tip += reason_text(reason, row, bounds);
    }
    if (tip.empty() && radii_read) {
        tip = Text{L"Nothing the program knows of keeps the game from making this car.",
                   L"Ничто из известного программе не мешает игре поставить эту машину."}();
    }
    if (!radii_read) {
        if (!tip.empty()) tip += L'\n';
        tip += Text{L"The collision radii are still being read from the game's archives: which cars stand in each "
                    L"other's way is not shown yet.",
                    L"Радиусы столкновения ещё читаются из архивов игры: какие машины мешают друг другу, пока не "
                    L"показано."}();
    }
    return tip;
}

std::wstring car_name_text(std::wstring_view id_text, const gamefiles::GameData& game) {
    const std::optional<std::int32_t> id = gamefiles::whole_value(gamefiles::CarField::CarId, id_text);
    if (!id) return {};
    if (*id == -1) return Text{L"random", L"случайная"}();
    if (const gamefiles::Vehicle* vehicle = game.vehicle(*id)) {
        std::wstring name = widen(vehicle->model);
        if (!vehicle->type.empty() && vehicle->type != "car") name += L" (" + widen(vehicle->type) + L")";
        return name;
    }
    // Without the game's files, the unmodified game's IDs are taken, but not named.
    return game.has_vehicle(*id) ? Text{L"name unknown", L"имя неизвестно"}() : Text{L"not in the game", L"нет в игре"}();
}

std::wstring heading_text(std::optional<double> degrees) {
    if (!degrees) return {};
    // The game's steps are 1.4 degrees: the tenths would claim more than it keeps.
    return win32::decimal(static_cast<unsigned long long>(std::floor(*degrees + 0.5))) + L"\u00B0";
}

std::wstring no_place_for_car_message(const std::wstring& path, std::string_view open_section) {
    // A path may be longer than a pattern's text takes: it is joined, not formatted.
    return Text{L"The car was not added: the game would not read it from the file\n",
                L"Машина не добавлена: игра не прочтёт её из файла\n"}() +
           path + formatted(Text{L"\n\nIt has no section cars, and the section %s at its end is not closed by a line "
                                 L"end. Add a line end at the end of the file and press «Add» again.\n\nThe file was "
                                 L"not changed.",
                                 L"\n\nВ нём нет раздела cars, а раздел %s в его конце не закрыт строкой end. "
                                 L"Допишите в конец файла строку end и нажмите «Добавить» снова.\n\nФайл не изменён."}(),
                            widen(open_section).c_str());
}

std::wstring startup_failure_message(unsigned long code) {
    return could_not_open({L"the program's window", L"окно программы"}, code);
}

std::wstring picker_failure_message(unsigned long code) {
    return could_not_open({L"the window to choose a folder", L"окно выбора папки"}, code);
}

std::wstring list_window_failure_message(unsigned long code) {
    return could_not_open({L"the car list", L"список машин"}, code);
}

std::wstring map_tiles_text(int from_game, int all, std::span<const archives::ArchiveProblem> problems,
                            std::wstring_view folder) {
    std::wstring text = formatted(Text{L"Tiles from the game: %d of %d", L"Плиток из игры: %d из %d"}(), from_game, all);
    for (const archives::ArchiveProblem& problem : problems) {
        // The archive as the game folder names it, where it lies there.
        std::wstring_view file = problem.path;
        if (file.size() > folder.size() && file.starts_with(folder)) {
            file.remove_prefix(folder.size());
            while (file.starts_with(L'\\')) file.remove_prefix(1);
        }
        std::wstring why;
        switch (problem.kind) {
            case archives::ArchiveProblem::Kind::Unreadable:
                why = problem.failure ? error_box_text(problem.failure->what()) : error_box_text("Unknown error");
                break;
            case archives::ArchiveProblem::Kind::NotVersion2:
                why = Text{L"no IMG archive of the game's version 2.", L"не архив IMG версии 2, как у игры."}();
                break;
            case archives::ArchiveProblem::Kind::DirectoryPastEnd:
                why = Text{L"its list of entries runs past the file's end: the entries after it are missing.",
                           L"список записей выходит за конец файла: записей после него нет."}();
                break;
        }
        text += Text{L". Not read: ", L". Не прочитан: "}() + std::wstring(file) + L" — " + why;
    }
    return text;
}

std::wstring map_failure_text(const std::exception_ptr& failure) {
    std::wstring why;
    try {
        std::rethrow_exception(failure);
    } catch (const win32::WindowFailure& window) {
        why = Text{L"Windows gave no room for the map's picture", L"Windows не дала места для рисунка карты"}() +
              windows_code(window.code());
    } catch (const std::bad_alloc&) {
        why = Text{L"not enough memory.", L"не хватило памяти."}();
    } catch (const std::exception& other) {
        why = error_box_text(other.what());
    } catch (...) {
        why = error_box_text("Unknown error");
    }
    return Text{L"The map was not read: ", L"Карта не прочитана: "}() + why +
           Text{L" Open the map again to read it once more.", L" Откройте карту снова, чтобы прочитать её ещё раз."}();
}

std::wstring damaged_file_note(const std::wstring& path) {
    return Text{L"\n\nThe file could not be put back as it was; it may be damaged:\n",
                L"\n\nНе удалось вернуть файл в прежнее состояние, он может быть повреждён:\n"}() +
           path;
}

std::wstring error_box_text(std::string_view failure_text) {
    std::wstring text = widen(failure_text);
    if (!text.empty() && text.back() > L'.') text += L'.';
    return text;
}

}  // namespace texts
